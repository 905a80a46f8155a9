/*
 * Builds Font objects from font data and keeps a process-wide list of them by name. `fromFile`
 * reads the bytes and passes them to `fromBytes`, which has FreeType check them and read the names
 * before the object is made. The `registerFont` overloads all end in the one taking a Font, which
 * adds it or replaces the font of the same name; `find` and `enumerateFonts` read that list.
 */
#include "platform/text/Font.h"

#include "lang/ClassInfo.h"
#include "lang/Exception.h"
#include "platform/assets/DataFolder.h"
#include "platform/assets/FileInput.h"
#include "platform/text/GlyphCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>


namespace platform {
namespace {

// Two parallel vectors: `order[i]` is the name under which `fonts[i]` was registered, so both must
// change together. Registration order is kept.
struct Registry {
    std::vector<std::string> order;
    std::vector<std::shared_ptr<Font>> fonts;
};

Registry& fontRegistry() {
    static Registry r;
    return r;
}

// Family and style names stored in the font data.
std::pair<std::string, std::string> readNames(const lang::Bytes& bytes, const std::string& source) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) throw lang::Exception("fonts: FreeType could not start");
    FT_Face face = nullptr;
    // FreeType reads from `bytes` without copying them, so they must stay alive until the face is
    // done. Index 0 takes the first face of a collection.
    FT_Error err = FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face);
    if (err != 0) {
        FT_Done_FreeType(library);
        throw lang::DataError(source, "", "not a font file that can be read (" + std::to_string(bytes.size()) +
                                              " bytes, FreeType error " + std::to_string(err) + ")");
    }
    // These strings belong to the face and are copied before FT_Done_Face frees them; either may
    // be null.
    std::string family = face->family_name ? face->family_name : "";
    std::string style = face->style_name ? face->style_name : "";
    // The box the font states for all its glyphs, in em; a font that says
    // its glyphs reach further than a glyph may is refused here, before any
    // glyph is drawn (one that reaches further without saying so is drawn
    // empty).
    const double em = face->units_per_EM > 0 ? face->units_per_EM : 1;
    // With 1000 units per em, xMin -200 and xMax 1300 give a width of 1.5 em.
    const double width = (static_cast<double>(face->bbox.xMax) - static_cast<double>(face->bbox.xMin)) / em;
    const double height = (static_cast<double>(face->bbox.yMax) - static_cast<double>(face->bbox.yMin)) / em;
    // Everything needed has been copied out by now, so the face and library are released before
    // the checks below can throw.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (family.empty()) throw lang::DataError(source, "name table", "the font has no family name");
    if (width > GlyphCache::MAX_GLYPH_EMS || height > GlyphCache::MAX_GLYPH_EMS) {
        char span[64];
        std::snprintf(span, sizeof span, "%.4g x %.4g", width, height);
        throw lang::DataError(source, "head table",
                              std::string("the font's glyphs span up to ") + span + " em, more than the " +
                                  std::to_string(GlyphCache::MAX_GLYPH_EMS) + " x " +
                                  std::to_string(GlyphCache::MAX_GLYPH_EMS) + " em a glyph may span");
    }
    return {family, style};
}

}  // namespace

LANG_DEFINE_CLASS(Font, "platform.Font", [](lang::ClassInfo& c) {
    c.field("fontName", &Font::fontName);
    c.field("fontFamily", &Font::fontFamily);
    c.field("fontStyle", &Font::fontStyle);
})

void Font::init(std::shared_ptr<lang::Bytes> bytes, std::string family, std::string style) {
    Super::init();
    _data = std::move(bytes);
    fontFamily = std::move(family);
    fontStyle = std::move(style);
    // "Pxl Small" + "Regular" is "Pxl Small"; other styles are named: "Sans Bold".
    bool plain = fontStyle.empty() || fontStyle == "Regular";
    // This is the default registry name; the overload taking a name replaces it.
    fontName = plain ? fontFamily : fontFamily + " " + fontStyle;
}

std::shared_ptr<Font> Font::fromBytes(std::shared_ptr<lang::Bytes> bytes, const std::string& source) {
    if (!bytes || bytes->empty()) throw lang::DataError(source, "", "the font data is empty");
    // Must run before the move below, which empties `bytes`. It throws for unreadable data, so no
    // Font is made from it.
    auto [family, style] = readNames(*bytes, source);
    auto font = lang::make<Font>(std::move(bytes), family, style);
    font->_source = source;
    return font;
}

std::shared_ptr<Font> Font::fromFile(const std::string& path, const std::string& within) {
    const std::string file = DataFolder::resolve(path);
    auto bytes = FileInput::readBytesIfPresent(file, MAX_FILE_SIZE, "a font file",
                                               within.empty() ? within : DataFolder::resolve(within));
    // A missing file gives null here, while the `registerFont` taking a path turns that null into
    // an exception.
    if (!bytes) return nullptr;
    return fromBytes(std::move(bytes), file);
}

std::shared_ptr<Font> Font::registerFont(const std::shared_ptr<Font>& font) {
    if (!font) return nullptr;
    auto& r = fontRegistry();
    for (std::size_t i = 0; i < r.order.size(); ++i) {
        if (r.order[i] == font->fontName) {
            // Replacing in place keeps the font's position in the list. Holders of the old font
            // keep it alive; later `find` calls return the new one.
            r.fonts[i] = font;
            return font;
        }
    }
    // The name is copied as the key, so changing `fontName` afterwards does not change what `find`
    // matches.
    r.order.push_back(font->fontName);
    r.fonts.push_back(font);
    return font;
}

std::shared_ptr<Font> Font::registerFont(std::shared_ptr<lang::Bytes> bytes, const std::string& source) {
    return registerFont(fromBytes(std::move(bytes), source));
}

std::shared_ptr<Font> Font::registerFont(const std::string& path) {
    auto font = fromFile(path);
    if (!font) throw lang::Exception("fonts: cannot read the font file \"" + DataFolder::resolve(path) + "\"");
    return registerFont(font);
}

std::shared_ptr<Font> Font::registerFont(const std::string& name, std::shared_ptr<lang::Bytes> bytes,
                                         const std::string& source) {
    auto font = fromBytes(std::move(bytes), source);
    // Set before registering, because the registry takes its key from `fontName`. Family and style
    // stay as read from the data.
    font->fontName = name;
    return registerFont(font);
}

std::shared_ptr<Font> Font::find(const std::string& name) {
    auto& r = fontRegistry();
    for (std::size_t i = 0; i < r.order.size(); ++i)
        if (r.order[i] == name) return r.fonts[i];
    return nullptr;
}

// Returns a copy of the list, so callers may register fonts while walking it.
std::vector<std::shared_ptr<Font>> Font::enumerateFonts() { return fontRegistry().fonts; }

void Font::clearRegistry() {
    fontRegistry().order.clear();
    fontRegistry().fonts.clear();
}

}  // namespace platform
