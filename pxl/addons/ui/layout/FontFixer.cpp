/*
 * Keeps one map for the whole program from font names to asset ids; add fills it and fix reads it.
 * Both create it on first use, so no init call is needed before them. With an empty name, a later
 * file whose font reports the same name replaces the earlier entry.
 */
#include "pxl/addons/ui/layout/FontFixer.h"

#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/text/Font.h"

std::optional<std::map<std::string, std::string>> FontFixer::name2File;

void FontFixer::init() {
    if (!name2File) name2File.emplace();
}

std::string FontFixer::fix(const std::string& text) {
    init();
    if (text.find(".ttf") != std::string::npos) return text;
    auto it = name2File->find(text);
    return it != name2File->end() ? it->second : text;
}

std::string FontFixer::add(const std::string& file, const std::string& name) {
    init();
    if (!name.empty()) {
        auto it = name2File->find(name);
        if (it != name2File->end()) return it->second;
    }
    if (platform::Assets::exists(file, platform::AssetType::FONT)) {
        if (auto font = platform::Assets::getFont(file)) {
            (*name2File)[name.empty() ? font->fontName : name] = file;
            return fix(file);
        }
    }
    return file;
}
