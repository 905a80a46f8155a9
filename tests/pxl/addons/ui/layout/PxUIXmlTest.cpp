/*
 * Checks the XML handle type the layouts are read through: text is parsed into a tree of shared
 * handles, which can then be detached, copied and inserted. A handle keeps its document alive, and
 * inserting an element adds a copy, so changes to one handle do not reach the source it was copied
 * from. Malformed text raises an error that gives file, line and column.
 */
#include "pxl/addons/ui/layout/PxUIXml.h"

#include "lang/Exception.h"

#include <gtest/gtest.h>

namespace {

TEST(PxUIXml, MalformedTextNamesItsSourceAndLine) {
    struct Case {
        const char* label;
        const char* text;
        const char* place;
    };
    // Columns count from 1. In "  <a x=1/>" the unquoted 1 is the eighth character, and in
    // "</data>" the third is the first letter of the name.
    const Case cases[] = {
        {"unclosed", "<data>\n<a>\n", "line 2, column 4"},
        {"bad attribute", "<data>\n  <a x=1/>\n</data>", "line 2, column 8"},
        {"stray end", "</data>", "line 1, column 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            (void)PxUIXml::parse(c.text, "assets/xml/x.xml");
            FAIL() << "no error";
        } catch (const lang::DataError& e) {
            EXPECT_EQ(e.file(), "assets/xml/x.xml");
            EXPECT_EQ(e.place(), c.place);
        }
    }
    EXPECT_EQ(PxUIXml::parse("", "empty"), nullptr) << "no element is no error";
    EXPECT_EQ(PxUIXml::parse("<!-- only -->", "comment"), nullptr);
}

TEST(PxUIXml, DetachedElementsStayValidWhileHeld) {
    // This handle outlives the block, while root, the only other one held, is released at its end.
    PxUIXml::Ptr kept;
    {
        auto root = PxUIXml::parse("<data>\n<a x='1'><b/></a>\n<c/>\n</data>", "s");
        kept = root->element("a");
        EXPECT_EQ(kept->line(), 2);
        kept->detach();
        EXPECT_EQ(root->elements().size(), 1u);
        EXPECT_EQ(root->toString(), "<data><c/></data>");
    }
    EXPECT_EQ(kept->get("x"), "1") << "the document lives on with its handles";
    EXPECT_EQ(kept->parent(), nullptr);
    // Detaching takes the whole subtree along, so b still has a as its parent although a itself
    // has none.
    EXPECT_EQ(kept->element("b")->parent()->name(), "a");
    EXPECT_EQ(kept->source(), "s");
}

TEST(PxUIXml, CopiesAreIndependent) {
    auto root = PxUIXml::parse("<data><a x='1'>text</a></data>", "s");
    auto a = root->element("a");
    auto copy = a->copy();
    copy->set("x", "2");
    copy->set("y", "3");
    copy->setName("b");
    EXPECT_EQ(a->get("x"), "1");
    EXPECT_FALSE(a->has("y"));
    EXPECT_EQ(copy->attributes(), (std::vector<std::pair<std::string, std::string>>{{"x", "2"}, {"y", "3"}}));
    EXPECT_EQ(copy->line(), 0) << "a copy has no line of its own";
    EXPECT_TRUE(copy->hasChildNodes()) << "text counts as a child node";
    EXPECT_TRUE(copy->elements().empty());
    EXPECT_FALSE(PxUIXml::create("e")->hasChildNodes());

    // The insertion returns a handle to the new element in the tree. The copy passed in stays
    // separate, as the two isSame checks show.
    auto inserted = root->insertCopyBefore(*copy, *a);
    EXPECT_EQ(root->toString(), "<data><b x=\"2\" y=\"3\">text</b><a x=\"1\">text</a></data>");
    EXPECT_TRUE(inserted->isSame(*root->elements()[0]));
    EXPECT_FALSE(inserted->isSame(*copy));
    root->prependCopy(*PxUIXml::create("first"));
    root->appendCopy(*PxUIXml::create("last"));
    EXPECT_EQ(root->elements().front()->name(), "first");
    EXPECT_EQ(root->elements().back()->name(), "last");
    EXPECT_EQ(root->elements("a").size(), 1u);
    EXPECT_EQ(root->element("none"), nullptr);
}

}  // namespace
