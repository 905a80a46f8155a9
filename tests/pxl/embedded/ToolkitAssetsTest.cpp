// The layout toolkit's built-in images and layouts (pxl/embedded/pxl-ui/),
// read through the asset library of the program's manifest as the toolkit
// reads them: each image has the size and frames its users cut it into, each
// nine-slice grid they cut it with fits its art, and the layouts use only the
// layout format's elements and name only widgets they define.

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using platform::AssetType;
using platform::Assets;
using platform::BitmapData;

namespace {

const std::string IMG = "pxl/pxl-ui/img/";
const std::string XML = "pxl/pxl-ui/xml/";

// x1, y1, x2, y2: the inner corners of the middle piece, as the nine-slice
// sprite reads a slice list.
struct Grid {
    int x1, y1, x2, y2;
};
// The nine-slice sprite's grid when none is given.
const Grid DEFAULT_GRID{4, 4, 7, 7};

struct ImageCase {
    const char* name;
    int width, height;
    int frames;
    bool across;              // frames side by side (else stacked from the top)
    std::vector<Grid> grids;  // grids the toolkit cuts every frame with
};

// Sizes and frames as the controls load them; grids as the controls, the
// default skins and the built-in layouts cut them.
const ImageCase IMAGES[] = {
    {"box", 16, 16, 1, false, {{1, 1, 14, 14}}},
    {"button", 18, 54, 3, false, {{6, 6, 11, 11}}},
    {"button_arrow_down", 18, 54, 3, false, {}},
    {"button_arrow_left", 18, 54, 3, false, {}},
    {"button_arrow_right", 18, 54, 3, false, {}},
    {"button_arrow_up", 18, 54, 3, false, {}},
    {"button_thin", 18, 54, 3, false, {{6, 6, 11, 11}, {2, 2, 15, 15}}},
    {"button_toggle", 18, 108, 6, false, {{6, 6, 11, 11}}},
    {"check_box", 16, 16, 1, false, {}},
    {"check_mark", 16, 16, 1, false, {}},
    {"chrome", 18, 18, 1, false, {DEFAULT_GRID}},
    {"chrome_flat", 12, 12, 1, false, {DEFAULT_GRID}},
    {"chrome_inset", 18, 18, 1, false, {DEFAULT_GRID}},
    {"chrome_light", 18, 18, 1, false, {DEFAULT_GRID}},
    {"dropdown_mark", 10, 6, 1, false, {}},
    {"finger_big", 24, 18, 1, false, {}},
    {"finger_small", 12, 9, 1, false, {}},
    {"hilight", 5, 5, 1, false, {{1, 1, 3, 3}}},
    {"invis", 5, 5, 1, false, {}},
    {"minus_mark", 6, 6, 1, false, {}},
    {"plus_mark", 6, 6, 1, false, {}},
    {"radio", 11, 11, 1, false, {}},
    {"radio_dot", 11, 11, 1, false, {}},
    {"swatch", 16, 16, 1, false, {DEFAULT_GRID}},
    {"tab", 18, 18, 1, false, {{6, 6, 11, 11}}},
    {"tab_back", 18, 18, 1, false, {{6, 6, 11, 11}}},
    {"tooltip_arrow", 60, 15, 4, true, {}},
};

const char* const LAYOUTS[] = {"defaults", "default_loading_screen", "default_popup"};

// Tags the nine-slice builder handles.
const std::set<std::string> NINE_SLICE_TAGS = {"chrome", "nine_slice", "nine_slice_sprite", "nineslice",
                                               "nineslicesprite"};

// Every element name the layout format reads: structural elements, widget
// tags, and the child elements of modes, widgets and conditions.
const std::set<std::string> LAYOUT_VOCABULARY = {
    "data", "screen_override", "inject", "include", "point_size", "definition", "default", "variable", "mode",
    "group", "load_if", "align", "bar", "box", "button", "button_toggle", "change", "checkbox", "failure",
    "input_text", "line", "chrome", "nine_slice", "nine_slice_sprite", "nineslice", "nineslicesprite",
    "num_stepper", "numeric_stepper", "numstepper", "position", "dropdown", "dropdown_menu", "pulldown",
    "pulldown_menu", "radio_group", "region", "sprite", "tab_menu", "text", "tile_test", "layout", "ui", "cursor",
    "tooltip", "anchor", "param", "bounds", "objects", "show", "hide", "exact_size", "min_size", "max_size",
    "scale", "scale_src", "graphic", "color", "radio", "dot", "check", "tab", "stacking", "plus", "minus",
    "asset", "locale", "trelkdef", "window", "title", "body", "list"};

// Widget measures a size or anchor expression may take.
const std::set<std::string> PROPERTIES = {"left",   "right",  "top",     "bottom",     "up",        "down", "x",
                                          "y",      "width",  "height",  "center",     "centerx",   "centery",
                                          "halfwidth", "halfheight"};

class ToolkitAssetsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Assets::unloadLibraries();
        Assets::libraryPaths()["default"] = testsupport::sourceDir() + "/manifest/default.json";
        ASSERT_NE(Assets::loadLibrary("default"), nullptr);
    }
    static void TearDownTestSuite() { Assets::unloadLibraries(); }

    static std::shared_ptr<BitmapData> image(const std::string& name) {
        std::string id = IMG + name + ".png";
        EXPECT_TRUE(Assets::exists(id, AssetType::IMAGE)) << id;
        if (!Assets::exists(id, AssetType::IMAGE)) return nullptr;
        return Assets::getImage(id);
    }

    static pugi::xml_document layout(const std::string& name) {
        pugi::xml_document doc;
        std::string id = XML + name + ".xml";
        EXPECT_TRUE(Assets::exists(id, AssetType::TEXT)) << id;
        auto text = Assets::getText(id);
        EXPECT_TRUE(text.has_value()) << id;
        if (!text) return doc;
        auto result = doc.load_string(text->c_str());
        EXPECT_TRUE(result) << id << ": " << result.description() << " at " << result.offset;
        return doc;
    }
};

// Transparent pixels are equal whatever their colour bits.
std::uint32_t pixel(const BitmapData& b, int x, int y) {
    std::uint32_t p = b.getPixel32(x, y);
    return (p >> 24) == 0 ? 0 : p;
}

struct Frame {
    const BitmapData* bitmap;
    int x0, y0, w, h;
    std::uint32_t at(int x, int y) const { return pixel(*bitmap, x0 + x, y0 + y); }
    bool empty() const {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (at(x, y) != 0) return false;
        return true;
    }
    bool operator==(const Frame& o) const {
        if (w != o.w || h != o.h) return false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (at(x, y) != o.at(x, y)) return false;
        return true;
    }
};

std::vector<Frame> framesOf(const BitmapData& b, int count, bool across) {
    std::vector<Frame> out;
    int w = across ? b.width() / count : b.width();
    int h = across ? b.height() : b.height() / count;
    for (int i = 0; i < count; ++i) out.push_back({&b, across ? i * w : 0, across ? 0 : i * h, w, h});
    return out;
}

std::string describe(const Grid& g) {
    std::ostringstream s;
    s << g.x1 << "," << g.y1 << "," << g.x2 << "," << g.y2;
    return s.str();
}

// A grid fits a frame when its middle piece lies inside the frame and is not
// empty, and every row crossed by the middle columns and every column crossed
// by the middle rows is uniform there: the edges and the middle then repeat
// the art exactly when they are stretched, at any size.
void expectGridFits(const Frame& f, const Grid& g) {
    SCOPED_TRACE("grid " + describe(g));
    ASSERT_TRUE(0 <= g.x1 && g.x1 < g.x2 && g.x2 <= f.w) << "frame width " << f.w;
    ASSERT_TRUE(0 <= g.y1 && g.y1 < g.y2 && g.y2 <= f.h) << "frame height " << f.h;
    for (int y = 0; y < f.h; ++y)
        for (int x = g.x1 + 1; x < g.x2; ++x)
            if (f.at(x, y) != f.at(g.x1, y)) {
                ADD_FAILURE() << "row " << y << " changes at x " << x << " inside the stretched columns";
                return;
            }
    for (int x = 0; x < f.w; ++x)
        for (int y = g.y1 + 1; y < g.y2; ++y)
            if (f.at(x, y) != f.at(x, g.y1)) {
                ADD_FAILURE() << "column " << x << " changes at y " << y << " inside the stretched rows";
                return;
            }
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string part;
    while (std::getline(in, part, ',')) out.push_back(part);
    return out;
}

// The element's name as the layout reads it: `name`, else `id`, lower-cased.
std::string nameOf(const pugi::xml_node& e) {
    std::string n = e.attribute("name").value();
    if (n.empty()) n = e.attribute("id").value();
    return lower(n);
}

void collect(const pugi::xml_node& e, std::vector<pugi::xml_node>& out) {
    for (auto c : e.children())
        if (c.type() == pugi::node_element) {
            out.push_back(c);
            collect(c, out);
        }
}

std::vector<pugi::xml_node> elementsOf(const pugi::xml_document& doc) {
    std::vector<pugi::xml_node> out;
    collect(doc.document_element(), out);
    return out;
}

}  // namespace

TEST_F(ToolkitAssetsTest, ImagesHaveTheirSizeAndFrames) {
    for (const auto& c : IMAGES) {
        SCOPED_TRACE(c.name);
        auto b = image(c.name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->width(), c.width);
        EXPECT_EQ(b->height(), c.height);
        auto frames = framesOf(*b, c.frames, c.across);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            // only the drop-down's "no background" image shows nothing
            EXPECT_EQ(frames[i].empty(), std::string(c.name) == "invis") << "frame " << i;
            for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(frames[i] == frames[j]) << "frames " << j << " and " << i;
        }
    }
}

TEST_F(ToolkitAssetsTest, NineSliceGridsFitEveryFrame) {
    for (const auto& c : IMAGES) {
        SCOPED_TRACE(c.name);
        auto b = image(c.name);
        ASSERT_NE(b, nullptr);
        for (const auto& f : framesOf(*b, c.frames, c.across))
            for (const auto& g : c.grids) expectGridFits(f, g);
    }
}

// The drop-down cuts the 5x5 "invis" image with the box's grid 1,1,14,14,
// which reaches past it; only a fully transparent picture paints nothing
// whatever the grid, and `ImagesHaveTheirSizeAndFrames` holds it to that.

TEST_F(ToolkitAssetsTest, NineSlicePanelsOfTheLayoutsFitTheirImages) {
    for (const char* name : LAYOUTS) {
        SCOPED_TRACE(name);
        auto doc = layout(name);
        for (const auto& e : elementsOf(doc)) {
            if (!NINE_SLICE_TAGS.count(lower(e.name()))) continue;
            std::string src = e.attribute("src").value();
            SCOPED_TRACE(nameOf(e) + " src \"" + src + "\" slice9 \"" + e.attribute("slice9").value() + "\"");
            std::string imageName = "chrome";
            if (!src.empty()) {
                // built-in images are named by their whole path after "raw:"
                ASSERT_EQ(src.rfind("raw:" + IMG, 0), 0u);
                imageName = src.substr(4 + IMG.size());
                if (imageName.size() > 4 && imageName.substr(imageName.size() - 4) == ".png")
                    imageName.resize(imageName.size() - 4);
            }
            Grid g = DEFAULT_GRID;
            if (auto s = split(e.attribute("slice9").value()); !s.empty()) {
                ASSERT_EQ(s.size(), 4u);
                g = {std::stoi(s[0]), std::stoi(s[1]), std::stoi(s[2]), std::stoi(s[3])};
            }
            auto b = image(imageName);
            ASSERT_NE(b, nullptr);
            expectGridFits(framesOf(*b, 1, false)[0], g);
        }
    }
}

TEST_F(ToolkitAssetsTest, TooltipArrowsAreWhiteTrianglesPointingRightDownLeftUp) {
    auto b = image("tooltip_arrow");
    ASSERT_NE(b, nullptr);
    auto frames = framesOf(*b, 4, true);
    const Frame& right = frames[0];
    const int n = right.w;
    ASSERT_EQ(right.h, n);
    // white, so that the tooltip's tint is the colour shown; fully opaque or clear
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            std::uint32_t p = right.at(x, y);
            EXPECT_TRUE(p == 0 || p == 0xFFFFFFFFu) << x << "," << y;
        }
    // base on the left edge, tip alone in the middle of the right edge
    for (int y = 0; y < n; ++y) {
        EXPECT_NE(right.at(0, y), 0u) << "base row " << y;
        EXPECT_EQ(right.at(n - 1, y) != 0, y == n / 2) << "tip row " << y;
    }
    // each next frame is the one before turned a quarter clockwise
    for (int k = 1; k < 4; ++k) {
        SCOPED_TRACE(k);
        const Frame& prev = frames[k - 1];
        const Frame& next = frames[k];
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) ASSERT_EQ(next.at(x, y), prev.at(y, n - 1 - x)) << x << "," << y;
    }
}

TEST_F(ToolkitAssetsTest, MarksLieOnTheirBoxes) {
    // the mark is drawn at the box's top-left corner, over it
    const std::pair<const char*, const char*> pairs[] = {{"check_mark", "check_box"}, {"radio_dot", "radio"}};
    for (const auto& [markName, boxName] : pairs) {
        SCOPED_TRACE(markName);
        auto mark = image(markName);
        auto box = image(boxName);
        ASSERT_TRUE(mark && box);
        for (int y = 0; y < mark->height(); ++y)
            for (int x = 0; x < mark->width(); ++x)
                if (pixel(*mark, x, y) != 0) {
                    EXPECT_NE(pixel(*box, x, y) >> 24, 0u) << x << "," << y;
                }
    }
}

TEST_F(ToolkitAssetsTest, LayoutsUseOnlyTheLayoutFormatsElements) {
    for (const char* name : LAYOUTS) {
        SCOPED_TRACE(name);
        auto doc = layout(name);
        auto root = doc.document_element();
        EXPECT_STREQ(root.name(), "data");
        for (const auto& e : elementsOf(doc)) EXPECT_TRUE(LAYOUT_VOCABULARY.count(e.name())) << "<" << e.name() << ">";
    }
}

TEST_F(ToolkitAssetsTest, LayoutsNameOnlyWidgetsTheyDefine) {
    // widget.property in sizes, positions and bounds; the names that show,
    // hide, change, position and align elements act on
    const std::set<std::string> expressionAttributes = {"x", "y", "width", "height", "left", "right", "top",
                                                          "bottom", "spacing"};
    const std::set<std::string> namingTags = {"show", "hide", "change", "position"};
    const std::regex reference(R"(([A-Za-z_]\w*)\.([A-Za-z]\w*))");
    for (const char* name : LAYOUTS) {
        SCOPED_TRACE(name);
        auto doc = layout(name);
        auto elements = elementsOf(doc);
        std::set<std::string> defined = {"screen"};
        for (const auto& e : elements)
            if (!namingTags.count(e.name()) && !nameOf(e).empty()) defined.insert(nameOf(e));
        for (const auto& e : elements) {
            for (const auto& a : e.attributes()) {
                if (!expressionAttributes.count(a.name())) continue;
                std::string value = lower(a.value());
                for (std::sregex_iterator m(value.begin(), value.end(), reference), end; m != end; ++m) {
                    EXPECT_TRUE(defined.count((*m)[1])) << "<" << e.name() << " " << a.name() << "=\"" << value << "\">";
                    EXPECT_TRUE(PROPERTIES.count((*m)[2])) << "<" << e.name() << " " << a.name() << "=\"" << value << "\">";
                }
            }
            std::string names;
            if (namingTags.count(e.name())) names = nameOf(e);
            if (e.name() == std::string("objects")) names = lower(e.attribute("value").value());
            for (const auto& n : split(names)) EXPECT_TRUE(defined.count(n)) << "<" << e.name() << "> names \"" << n << "\"";
        }
    }
}

TEST_F(ToolkitAssetsTest, PopupLayoutHasTheWidgetsAndModesPopupsUse) {
    auto doc = layout("default_popup");
    struct Top {
        const char* tag;
        const char* id;
        int param;  // the int parameter of a button, -1 for none
    };
    const Top expected[] = {
        {"sprite", "black", -1}, {"chrome", "back", -1},  {"text", "title", -1}, {"text", "body", -1},
        {"button", "btn0", 0},   {"button", "btn1", 1},   {"button", "btn2", 2}, {"mode", "1btn", -1},
        {"mode", "2btn", -1},    {"mode", "3btn", -1},
    };
    std::vector<pugi::xml_node> top;
    for (auto c : doc.document_element().children())
        if (c.type() == pugi::node_element) top.push_back(c);
    ASSERT_EQ(top.size(), std::size(expected));
    for (std::size_t i = 0; i < top.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_STREQ(top[i].name(), expected[i].tag);
        EXPECT_STREQ(top[i].attribute("id").value(), expected[i].id);
        auto param = top[i].child("param");
        if (expected[i].param < 0) {
            EXPECT_FALSE(param);
        } else {
            EXPECT_STREQ(param.attribute("type").value(), "int");
            EXPECT_EQ(param.attribute("value").as_int(-1), expected[i].param);
        }
    }
    // the one-button mode is the default; each mode shows its buttons
    struct ModeCase {
        const char* id;
        bool isDefault;
        const char* shown;
    };
    const ModeCase modes[] = {{"1btn", true, "btn0"}, {"2btn", false, "btn0,btn1"}, {"3btn", false, "btn0,btn1,btn2"}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.id);
        auto mode = doc.document_element().find_child_by_attribute("mode", "id", m.id);
        ASSERT_TRUE(mode);
        EXPECT_EQ(mode.attribute("is_default").as_bool(), m.isDefault);
        EXPECT_STREQ(mode.child("show").attribute("name").value(), m.shown);
    }
}
