#pragma once

#include "lang/ClassInfo.h"
#include "lang/Object.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// One XML text of a level (a map file or an external tileset file) as the
// Tiled reader reads it: the parsed document, kept alive for every node the
// reader's objects keep, and the accessor the reader reads it through. Every
// failure is a lang::DataError naming the file, the line and element, and
// the reader's own text ("layer is missing attribute name").
class TiledXml : public lang::Object {
    LANG_CLASS(TiledXml, lang::Object)

public:
    // Parses `text`, read from `file`. Carriage returns are kept as written.
    // A text that is not well-formed XML is a DataError.
    static std::shared_ptr<TiledXml> parse(const std::string& file, const std::string& text);
    // Stands for nodes of a document the caller owns and keeps alive;
    // `file` names it in errors.
    static std::shared_ptr<TiledXml> borrow(const std::string& file);

    // The parsed text of the asset `id` (an external tileset file this text
    // names), read through the asset library. Each id is read and parsed
    // once per text: the tilesets of a map that name one file share it.
    // An id the library does not know is the library's error; a file that
    // cannot be read or parsed, or is larger than the bytes left for
    // external texts, is a DataError naming it.
    std::shared_ptr<TiledXml> external(const std::string& id);
    // Bounds the bytes the external texts this text names may hold
    // together (unbounded until set).
    void limitExternalText(std::size_t bytes) { _externalBytes = bytes; }

    // The name errors give for the text.
    std::string file;

    // The parsed document; empty for a borrowed one.
    pugi::xml_node document() const { return _document; }

    // Throws DataError(file, where `at` is, problem).
    [[noreturn]] void fail(const pugi::xml_node& at, const std::string& problem) const;
    // "line 12, <layer>" when known; the element alone otherwise.
    std::string place(const pugi::xml_node& at) const;

    // The attribute's text, or none when absent.
    static std::optional<std::string> attribute(const pugi::xml_node& element, const char* name);
    // The attribute's text; "<element> is missing attribute <name>" when
    // absent.
    std::string requiredAttribute(const pugi::xml_node& element, const char* name) const;
    // The first child element of that name; "<element> is missing element
    // <name>" ("Document is missing element <name>" for a document) when
    // there is none.
    pugi::xml_node requiredChild(const pugi::xml_node& node, const char* name) const;
    // The text content of an element whose only child is a text or a CDATA
    // section: "<element> does not have data" without one, "<element> does
    // not only have data" when it has child elements.
    std::string dataText(const pugi::xml_node& element) const;

    // Leading integer: white space, sign, decimal digits or "0x" and hex
    // digits; trailing text ignored; 0 when there is no number.
    static std::int32_t toInt(std::string_view text);
    // The longest leading decimal number; NaN when there is none.
    static double toFloat(std::string_view text);
    // The integer value of an attribute, `absent` when it is missing.
    static std::int32_t intAttribute(const pugi::xml_node& element, const char* name, std::int32_t absent);
    static double floatAttribute(const pugi::xml_node& element, const char* name, double absent);

protected:
    TiledXml() = default;
    void init(const std::string& file);

private:
    pugi::xml_document _document;
    // The parsed text, for line numbers.
    std::string _text;
    // External texts read so far, by asset id, and the bytes left for more.
    std::map<std::string, std::shared_ptr<TiledXml>> _externals;
    std::size_t _externalBytes = static_cast<std::size_t>(-1);
};
