#pragma once

#include "lang/Dynamic.h"
#include "lang/Object.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A TrueType font: its name (the family stored in the font data, followed
// by the style unless that is "Regular") and its bytes. The registry maps names to fonts so that
// text objects can ask for a font by name.
class Font : public lang::Object {
    LANG_CLASS(Font, lang::Object)
public:
    std::string fontName;
    std::string fontFamily;
    std::string fontStyle;

    const std::shared_ptr<lang::Bytes>& data() const { return _data; }
    // Where the data came from (a file or an asset id), for messages.
    const std::string& source() const { return _source; }

    // Reads a font from TTF/OTF bytes; `source` names where they came from
    // in errors. Throws lang::DataError when the bytes are not a font, or
    // when the font's box (the one it states for all its glyphs) spans more
    // than GlyphCache::MAX_GLYPH_EMS em on either axis.
    static std::shared_ptr<Font> fromBytes(std::shared_ptr<lang::Bytes> bytes, const std::string& source);
    // The most bytes a font file may hold.
    static constexpr std::size_t MAX_FILE_SIZE = std::size_t(64) << 20;

    // Reads a font file (a relative path is found in the data folder,
    // DataFolder); null when nothing exists at the path; throws
    // lang::DataError when it cannot be read, is not a regular file, is
    // larger than MAX_FILE_SIZE or is not a font, and, with a folder given
    // as `within` (a relative one also found in the data folder), when the
    // file, links followed, lies outside that folder.
    static std::shared_ptr<Font> fromFile(const std::string& path, const std::string& within = "");

    // Registers a font under its name (replacing a font of the same name)
    // and returns it.
    static std::shared_ptr<Font> registerFont(const std::shared_ptr<Font>& font);
    // Registers the font read from bytes, under the name inside the data.
    static std::shared_ptr<Font> registerFont(std::shared_ptr<lang::Bytes> bytes, const std::string& source);
    // Registers the font of a file. Throws lang::Exception when the file is
    // missing, lang::DataError when it is not a font.
    static std::shared_ptr<Font> registerFont(const std::string& path);
    // Registers under a given name instead of the one inside the data.
    static std::shared_ptr<Font> registerFont(const std::string& name, std::shared_ptr<lang::Bytes> bytes,
                                              const std::string& source);

    // The registered font of that name; null when none.
    static std::shared_ptr<Font> find(const std::string& name);
    // Registered fonts in the order they were first registered.
    static std::vector<std::shared_ptr<Font>> enumerateFonts();
    // Forgets every registered font (tests).
    static void clearRegistry();

protected:
    void init() {}
    void init(std::shared_ptr<lang::Bytes> bytes, std::string family, std::string style);

private:
    std::shared_ptr<lang::Bytes> _data;
    std::string _source;
};

}  // namespace platform
