/*
 * Wraps a pugixml document together with its text and gives the tileset code checked access to
 * both. parse fills the two, borrow makes an object with neither, and external loads further files
 * on demand, caching them by id and charging them to a byte budget. The required accessors and
 * dataText report through fail, which has place turn a node's byte offset into a line of `_text`;
 * the static attribute readers return none or a fallback for an absent attribute instead.
 */
#include "pxl/addons/editors/tiled/TiledXml.h"

#include "lang/Exception.h"
#include "lang/Std.h"
#include "platform/assets/Assets.h"

#include <algorithm>

LANG_DEFINE_CLASS(TiledXml, "pxl.addons.editors.tiled.TiledXml", nullptr)

namespace {

// The parser's settings: everything but end-of-line normalisation, so a
// "\r\n" in tile data reaches the reader as written.
constexpr unsigned PARSE_OPTIONS = pugi::parse_default & ~pugi::parse_eol;

}  // namespace

void TiledXml::init(const std::string& file_) {
    Super::init();
    file = file_;
}

std::shared_ptr<TiledXml> TiledXml::parse(const std::string& file, const std::string& text) {
    auto xml = lang::make<TiledXml>(file);
    // place counts newlines in this copy, so it must be the very text that is parsed. Loading it
    // as UTF-8 needs no conversion, which keeps the parser's byte offsets valid here.
    xml->_text = text;
    const pugi::xml_parse_result result =
        xml->_document.load_buffer(text.data(), text.size(), PARSE_OPTIONS, pugi::encoding_utf8);
    if (!result) {
        const auto offset = static_cast<std::size_t>(std::max<std::ptrdiff_t>(result.offset, 0));
        const auto line = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min(offset, text.size())), '\n') + 1;
        throw lang::DataError(file, "line " + std::to_string(line),
                              std::string("not well-formed XML: ") + result.description());
    }
    return xml;
}

std::shared_ptr<TiledXml> TiledXml::borrow(const std::string& file) { return lang::make<TiledXml>(file); }

std::shared_ptr<TiledXml> TiledXml::external(const std::string& id) {
    // A repeated id returns the same object and costs nothing from the budget.
    if (auto it = _externals.find(id); it != _externals.end()) return it->second;
    auto text = platform::Assets::getText(id, _externalBytes, "a tileset file (what the level's other texts leave)");
    if (!text) throw lang::DataError(id, "", "the tileset file cannot be read");
    // Unsigned, so this relies on getText returning no more than the limit it was given. With 1000
    // bytes allowed, files of 600 and 300 leave 100. The bytes are spent before parsing, so a file
    // that fails to parse still uses them and is not cached.
    _externalBytes -= text->size();
    auto xml = parse(id, *text);
    _externals[id] = xml;
    return xml;
}

std::string TiledXml::place(const pugi::xml_node& at) const {
    if (at.type() == pugi::node_document) return "document";
    std::string element = "<" + std::string(at.name()) + ">";
    const std::ptrdiff_t offset = at.offset_debug();
    // A negative offset means the parser knows no position, and a borrowed object has no text to
    // count in; both fall back to the element name.
    if (offset < 0 || _text.empty() || static_cast<std::size_t>(offset) > _text.size()) return element;
    const auto line = std::count(_text.begin(), _text.begin() + offset, '\n') + 1;
    return "line " + std::to_string(line) + ", " + element;
}

void TiledXml::fail(const pugi::xml_node& at, const std::string& problem) const {
    throw lang::DataError(file, place(at), problem);
}

std::optional<std::string> TiledXml::attribute(const pugi::xml_node& element, const char* name) {
    const pugi::xml_attribute a = element.attribute(name);
    if (!a) return std::nullopt;
    return std::string(a.value());
}

std::string TiledXml::requiredAttribute(const pugi::xml_node& element, const char* name) const {
    const pugi::xml_attribute a = element.attribute(name);
    // fail does not return, so the value below is read from an attribute that exists.
    if (!a) fail(element, std::string(element.name()) + " is missing attribute " + name);
    return a.value();
}

pugi::xml_node TiledXml::requiredChild(const pugi::xml_node& node, const char* name) const {
    const pugi::xml_node child = node.child(name);
    if (!child) {
        // A document node has no name of its own, so the message supplies one.
        const std::string owner = node.type() == pugi::node_document ? "Document" : node.name();
        fail(node, owner + " is missing element " + name);
    }
    return child;
}

std::string TiledXml::dataText(const pugi::xml_node& element) const {
    std::string text;
    bool any = false;
    bool cdata = false;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        switch (child.type()) {
            case pugi::node_element:
                fail(element, std::string(element.name()) + " does not only have data");
            case pugi::node_cdata:
                // A CDATA section wins over the white space around it.
                if (!cdata) text = child.value();
                // From here on later text and later CDATA sections are ignored: "ab", a CDATA
                // section "1,2" and then "cd" give "1,2".
                cdata = true;
                any = true;
                break;
            case pugi::node_pcdata:
                // Text can come as several nodes, so the pieces are joined in order.
                if (!cdata) text += child.value();
                any = true;
                break;
            default:
                break;
        }
    }
    // Tests for a text node, not for characters: an empty CDATA section passes and gives an empty
    // string.
    if (!any) fail(element, std::string(element.name()) + " does not have data");
    return text;
}

std::int32_t TiledXml::toInt(std::string_view text) { return lang::Std::parseInt(text).value_or(0); }

double TiledXml::toFloat(std::string_view text) { return lang::Std::parseFloat(text); }

std::int32_t TiledXml::intAttribute(const pugi::xml_node& element, const char* name, std::int32_t absent) {
    const pugi::xml_attribute a = element.attribute(name);
    // `absent` covers a missing attribute only. With `absent` 1, no attribute gives 1, but one
    // reading "x" gives 0.
    return a ? toInt(a.value()) : absent;
}

double TiledXml::floatAttribute(const pugi::xml_node& element, const char* name, double absent) {
    const pugi::xml_attribute a = element.attribute(name);
    return a ? toFloat(a.value()) : absent;
}
