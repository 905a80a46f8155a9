#pragma once

#include "lang/ClassInfo.h"
#include "lang/Object.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pugi {
struct xml_node_struct;
}

// One element of a layout document. A handle keeps its whole document
// alive: an element taken out of its parent stays valid, and the elements
// of a document are freed only when the last handle into it goes. Element
// and attribute names are matched exactly as written.
//
// Copies (`copy`) are deep and live in a document of their own, so changing
// a copy never touches the document it came from.
class PxUIXml : public lang::Object {
    LANG_CLASS(PxUIXml, lang::Object)

public:
    using Ptr = std::shared_ptr<PxUIXml>;

    // Most bytes of one layout document's text: ten times a large layout.
    static constexpr std::size_t MAX_DOCUMENT_BYTES = std::size_t(1) << 20;

    // Parses `text`; `source` (the asset the text came from) is kept with
    // the document and named in errors. Returns the document's first
    // element, or null when it has none. Text that is not well-formed XML,
    // or longer than MAX_DOCUMENT_BYTES, throws lang::DataError naming the
    // source (the line and column, and what the parser met there).
    static Ptr parse(std::string_view text, const std::string& source);
    // A new element without attributes or children, alone in a new document.
    static Ptr create(const std::string& name, const std::string& source = "");

    // The asset the document was read from (empty when made in code).
    const std::string& source() const;
    // The element's line in the text it was parsed from; 0 for an element
    // that was made or copied in code.
    int line() const;

    std::string name() const;
    void setName(const std::string& name);

    bool has(const std::string& attribute) const;
    // Null when the attribute is absent.
    std::optional<std::string> get(const std::string& attribute) const;
    // Replaces the attribute's value, or appends the attribute.
    void set(const std::string& attribute, const std::string& value);
    // Every attribute, in document order.
    std::vector<std::pair<std::string, std::string>> attributes() const;

    // The parent element; null for a document's root and for an element
    // that was detached.
    Ptr parent() const;
    // The child elements in document order (all, or those of one name).
    std::vector<Ptr> elements() const;
    std::vector<Ptr> elements(const std::string& name) const;
    // The first child element of that name, or null.
    Ptr element(const std::string& name) const;
    // Whether the element has any child node at all, text included.
    bool hasChildNodes() const;
    // The number of elements in the subtree, this one included.
    std::size_t countElements() const;
    // The bytes of the subtree's names, attribute names and values and
    // texts: what a copy of it holds.
    std::size_t countBytes() const;
    // Bytes of the text the element's document was parsed from (0 for one
    // made in code).
    std::size_t textSize() const;

    // Takes the element out of its parent; nothing when it has none. The
    // element stays valid (and can be filed elsewhere).
    void detach();
    // Inserts a deep copy of `child` (from any document) as the first child,
    // as the last child, or just before `sibling` (a child of this
    // element); returns the inserted copy.
    Ptr prependCopy(const PxUIXml& child);
    Ptr appendCopy(const PxUIXml& child);
    Ptr insertCopyBefore(const PxUIXml& child, const PxUIXml& sibling);
    // A deep copy, the root of a new document with the same source.
    Ptr copy() const;

    // The element printed as XML text.
    std::string toString() const override;
    // Whether both handles name the very same element.
    bool isSame(const PxUIXml& other) const { return _node == other._node; }

    // The parser's node, for code of this module that works on the tree.
    pugi::xml_node_struct* nodeStruct() const { return _node; }

    struct Document;

protected:
    PxUIXml() = default;
    void init(std::shared_ptr<Document> document, pugi::xml_node_struct* node);

private:
    Ptr wrap(pugi::xml_node_struct* node) const;

    std::shared_ptr<Document> _document;
    pugi::xml_node_struct* _node = nullptr;
};
