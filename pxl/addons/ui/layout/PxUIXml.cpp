/*
 * Wraps a pugixml tree in handles that pair a raw node pointer with shared ownership of the
 * document holding it. `parse`, `create` and `copy` each start a new document, while navigation
 * and the insert methods go through `wrap`, so their handles share the existing one. Edits are
 * therefore seen through every handle to the same node. The kept source text serves error
 * positions, `line` and `textSize`, and does not follow edits to the tree.
 */
#include "pxl/addons/ui/layout/PxUIXml.h"

#include "lang/Exception.h"

#include <pugixml.hpp>

#include <algorithm>
#include <sstream>

LANG_DEFINE_CLASS(PxUIXml, "pxl.addons.ui.PxUIXml", nullptr)

struct PxUIXml::Document {
    pugi::xml_document document;
    std::string source;
    // The parsed text, kept to turn parser offsets into line numbers.
    std::string text;
};

namespace {

// Line and column (from 1) of a byte offset in `text`.
std::pair<int, int> lineAndColumn(const std::string& text, std::ptrdiff_t offset) {
    int line = 1;
    int column = 1;
    auto end = std::min<std::size_t>(static_cast<std::size_t>(std::max<std::ptrdiff_t>(offset, 0)), text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

}  // namespace

PxUIXml::Ptr PxUIXml::parse(std::string_view text, const std::string& source) {
    // The limit is checked before the text is copied or parsed; a text of exactly the limit
    // passes.
    if (text.size() > MAX_DOCUMENT_BYTES)
        throw lang::DataError(source, "",
                              "holds " + std::to_string(text.size()) + " bytes, more than the " +
                                  std::to_string(MAX_DOCUMENT_BYTES) + " a layout may hold");
    auto doc = std::make_shared<Document>();
    doc->source = source;
    doc->text.assign(text);
    // `load_buffer` parses a private copy, so `text` stays unmodified and the parser's offsets
    // still match it.
    pugi::xml_parse_result result = doc->document.load_buffer(doc->text.data(), doc->text.size(), pugi::parse_default,
                                                              pugi::encoding_utf8);
    // This must come before the general failure test: pugixml counts a missing element as a failed
    // parse, which would otherwise throw instead of returning null.
    if (result.status == pugi::status_no_document_element) return nullptr;
    if (!result) {
        auto [line, column] = lineAndColumn(doc->text, result.offset);
        throw lang::DataError(source, "line " + std::to_string(line) + ", column " + std::to_string(column),
                              std::string("not well-formed XML: ") + result.description());
    }
    pugi::xml_node root = doc->document.document_element();
    if (!root) return nullptr;
    return lang::make<PxUIXml>(std::move(doc), root.internal_object());
}

PxUIXml::Ptr PxUIXml::create(const std::string& name, const std::string& source) {
    // `text` stays empty here, which makes `line` and `textSize` return 0 for the new element.
    auto doc = std::make_shared<Document>();
    doc->source = source;
    pugi::xml_node root = doc->document.append_child(pugi::node_element);
    root.set_name(name.c_str());
    return lang::make<PxUIXml>(std::move(doc), root.internal_object());
}

void PxUIXml::init(std::shared_ptr<Document> document, pugi::xml_node_struct* node) {
    Super::init();
    _document = std::move(document);
    _node = node;
}

// Makes a new handle on every call, so two handles to one element differ as pointers; compare them
// with `isSame`. A null node gives a null handle, which passes on pugixml's failed lookups and
// inserts.
PxUIXml::Ptr PxUIXml::wrap(pugi::xml_node_struct* node) const {
    if (!node) return nullptr;
    return lang::make<PxUIXml>(_document, node);
}

const std::string& PxUIXml::source() const { return _document->source; }

int PxUIXml::line() const {
    std::ptrdiff_t offset = pugi::xml_node(_node).offset_debug();
    if (offset < 0 || _document->text.empty()) return 0;
    // Scans the text from its start on each call, so the cost grows with the element's position.
    return lineAndColumn(_document->text, offset).first;
}

std::string PxUIXml::name() const { return pugi::xml_node(_node).name(); }

void PxUIXml::setName(const std::string& name) { pugi::xml_node(_node).set_name(name.c_str()); }

bool PxUIXml::has(const std::string& attribute) const {
    return static_cast<bool>(pugi::xml_node(_node).attribute(attribute.c_str()));
}

std::optional<std::string> PxUIXml::get(const std::string& attribute) const {
    pugi::xml_attribute a = pugi::xml_node(_node).attribute(attribute.c_str());
    // An attribute that is present but empty gives an empty string, not null.
    if (!a) return std::nullopt;
    return std::string(a.value());
}

void PxUIXml::set(const std::string& attribute, const std::string& value) {
    pugi::xml_node node(_node);
    pugi::xml_attribute a = node.attribute(attribute.c_str());
    if (!a) a = node.append_attribute(attribute.c_str());
    a.set_value(value.c_str());
}

std::vector<std::pair<std::string, std::string>> PxUIXml::attributes() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (pugi::xml_attribute a : pugi::xml_node(_node).attributes()) out.emplace_back(a.name(), a.value());
    return out;
}

PxUIXml::Ptr PxUIXml::parent() const {
    pugi::xml_node p = pugi::xml_node(_node).parent();
    // A root's parent in pugixml is the document node, which is not an element and so counts as no
    // parent.
    if (!p || p.type() != pugi::node_element) return nullptr;
    return wrap(p.internal_object());
}

std::vector<PxUIXml::Ptr> PxUIXml::elements() const {
    std::vector<Ptr> out;
    // Text and other non-element children are skipped.
    for (pugi::xml_node c : pugi::xml_node(_node).children())
        if (c.type() == pugi::node_element) out.push_back(wrap(c.internal_object()));
    return out;
}

std::vector<PxUIXml::Ptr> PxUIXml::elements(const std::string& name) const {
    std::vector<Ptr> out;
    for (pugi::xml_node c : pugi::xml_node(_node).children(name.c_str()))
        if (c.type() == pugi::node_element) out.push_back(wrap(c.internal_object()));
    return out;
}

PxUIXml::Ptr PxUIXml::element(const std::string& name) const {
    for (pugi::xml_node c : pugi::xml_node(_node).children(name.c_str()))
        if (c.type() == pugi::node_element) return wrap(c.internal_object());
    return nullptr;
}

bool PxUIXml::hasChildNodes() const { return static_cast<bool>(pugi::xml_node(_node).first_child()); }

namespace {

// Calls `visit` on every node of the subtree of `root`, without recursion:
// documents may nest deeply.
template <class Visit>
void walk(pugi::xml_node root, Visit&& visit) {
    // Goes down to the first child when there is one, otherwise climbs until a next sibling
    // exists. For a root with children b and d, where b holds c, the order is root, b, c, d.
    pugi::xml_node node = root;
    for (;;) {
        visit(node);
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != root && !node.next_sibling()) node = node.parent();
        // Stopping at `root` keeps the walk from running on into the siblings of the subtree.
        if (node == root) return;
        node = node.next_sibling();
    }
}

}  // namespace

std::size_t PxUIXml::countBytes() const {
    std::size_t bytes = 0;
    walk(pugi::xml_node(_node), [&](pugi::xml_node node) {
        // pugixml returns an empty string for a missing name or value, so each node type can add
        // both. `<a b="cd">ef</a>` counts 1 + 3 + 2 = 6; brackets, quotes and the closing tag are
        // not counted.
        bytes += std::char_traits<char>::length(node.name()) + std::char_traits<char>::length(node.value());
        for (pugi::xml_attribute a : node.attributes())
            bytes += std::char_traits<char>::length(a.name()) + std::char_traits<char>::length(a.value());
    });
    return bytes;
}

// Covers the whole document's text, whichever element is asked.
std::size_t PxUIXml::textSize() const { return _document->text.size(); }

std::size_t PxUIXml::countElements() const {
    // Walks the subtree without recursion: documents may nest deeply.
    std::size_t count = 0;
    pugi::xml_node root(_node);
    pugi::xml_node node = root;
    for (;;) {
        // Text nodes are walked but not counted, so `<a>hi<b/></a>` gives 2.
        if (node.type() == pugi::node_element) ++count;
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != root && !node.next_sibling()) node = node.parent();
        if (node == root) return count;
        node = node.next_sibling();
    }
}

void PxUIXml::detach() {
    // Parked as a top-level node of its own document, after the root: the
    // node keeps its memory and its handles, and has no parent element.
    pugi::xml_node node(_node);
    pugi::xml_node p = node.parent();
    // A root or an element already detached has the document node as parent, so a repeated call
    // changes nothing.
    if (!p || p.type() != pugi::node_element) return;
    // A move works only within one document, which holds here because `_node` belongs to
    // `_document`.
    _document->document.append_move(node);
}

PxUIXml::Ptr PxUIXml::prependCopy(const PxUIXml& child) {
    return wrap(pugi::xml_node(_node).prepend_copy(pugi::xml_node(child._node)).internal_object());
}

PxUIXml::Ptr PxUIXml::appendCopy(const PxUIXml& child) {
    return wrap(pugi::xml_node(_node).append_copy(pugi::xml_node(child._node)).internal_object());
}

// If `sibling` is not a child of this element, pugixml inserts nothing and the result is null.
PxUIXml::Ptr PxUIXml::insertCopyBefore(const PxUIXml& child, const PxUIXml& sibling) {
    return wrap(pugi::xml_node(_node)
                    .insert_copy_before(pugi::xml_node(child._node), pugi::xml_node(sibling._node))
                    .internal_object());
}

PxUIXml::Ptr PxUIXml::copy() const {
    auto doc = std::make_shared<Document>();
    doc->source = _document->source;
    // Only the tree and the source name are carried over, not the text, so `line` gives 0
    // throughout the copy.
    pugi::xml_node root = doc->document.append_copy(pugi::xml_node(_node));
    return lang::make<PxUIXml>(std::move(doc), root.internal_object());
}

std::string PxUIXml::toString() const {
    std::ostringstream out;
    // Raw format adds no indentation or line breaks between elements.
    pugi::xml_node(_node).print(out, "", pugi::format_raw);
    return out.str();
}
