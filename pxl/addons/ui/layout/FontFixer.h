#pragma once

#include <map>
#include <optional>
#include <string>

// Maps a font's own name (what text fields report) back to the font asset
// it was loaded from, so that a style copied from one text can be applied
// to another. Entries live for the whole run.
class FontFixer {
public:
    FontFixer() = delete;

    // Font name -> font asset id; none before the first `init`.
    static std::optional<std::map<std::string, std::string>> name2File;

    static void init();
    // A text containing ".ttf" is returned as it is; otherwise the asset id
    // registered under it as a name, else the text itself.
    static std::string fix(const std::string& text);
    // A name already registered gives its asset id and changes nothing.
    // Otherwise, when `file` is a known font asset, registers it under
    // `name` (empty: the font's own name) and returns fix(file); any other
    // file is returned as it is.
    static std::string add(const std::string& file, const std::string& name = "");
};
