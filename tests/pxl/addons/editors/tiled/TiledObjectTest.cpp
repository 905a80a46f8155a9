// Objects, object layers and image layers.

#include "tests/pxl/addons/editors/tiled/TiledTestEnv.h"

#include "pxl/addons/editors/tiled/TiledImageLayer.h"
#include "pxl/addons/editors/tiled/TiledObject.h"
#include "pxl/addons/editors/tiled/TiledObjectLayer.h"
#include "pxl/addons/editors/tiled/TiledPropertySet.h"
#include "pxl/math/PxPoint.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Reads small maps and checks the objects, shapes and image layers they give. Most tests wrap an
// object group in mapWith, fetch the layer by name, cast it and look at its objects in file order;
// one builds a TiledObject straight from a node. The table tests cover how a gid is split into
// tile number and flip flags, which gid texts are refused, and how point lists are cut up. The map
// has to stay in a variable during the checks, because it owns the layers and they own the
// objects.
const std::string TILESET = R"(<tileset firstgid="1" name="t" tilewidth="8" tileheight="8">
  <image source="a.png" width="64" height="8"/>
  <tile id="4"><properties><property name="solid" value="yes"/></properties></tile></tileset>)";

}  // namespace

TEST_F(TiledTest, ObjectPositionSizeAndTexts) {
    // The first object has no type and takes the layer's defaultType, "Enemy". The second has an
    // empty type, which counts as given and stays empty. The third names its own.
    auto map = mapWith(R"(<objectgroup name="o"><properties><property name="defaultType" value="Enemy"/></properties>
        <object name="a" x="12.75" y="-3.5" rotation="45.5"/>
        <object type="" x="0" y="0" width="8" height="16"/>
        <object type="Door" x="0" y="0"><properties><property name="to" value="hall"/></properties></object>
      </objectgroup>)");
    auto layer = as<TiledObjectLayer>(map->getLayer("o"));
    ASSERT_TRUE(layer);
    ASSERT_EQ(layer->objects.size(), 3u);
    const auto& a = *layer->objects[0];
    EXPECT_EQ(a.name, "a");
    // Positions are cut towards zero, not rounded down: 12.75 gives 12 and -3.5 gives -3. The
    // rotation keeps its fraction.
    EXPECT_EQ(a.x, 12);
    EXPECT_EQ(a.y, -3);
    EXPECT_EQ(a.width, 0);
    EXPECT_EQ(a.height, 0);
    EXPECT_EQ(a.angle, 45.5);
    EXPECT_EQ(a.type, "Enemy");
    EXPECT_EQ(a.objectType, TiledObject::RECTANGLE);
    EXPECT_EQ(a.layer.lock(), layer);
    EXPECT_EQ(layer->objects[1]->type, "");
    EXPECT_EQ(layer->objects[1]->name, "");
    EXPECT_EQ(layer->objects[1]->height, 16);
    EXPECT_EQ(layer->objects[2]->type, "Door");
    EXPECT_EQ(layer->objects[2]->properties->keys.at("to"), "hall");
    // What the reader does not store stays readable.
    EXPECT_STREQ(layer->objects[2]->xmlData.attribute("type").value(), "Door");

    // Built without a layer: no default type.
    auto& document = parse("<object x='1' y='2'/>");
    auto loose = lang::make<TiledObject>(document.first_child(), nullptr);
    EXPECT_EQ(loose->type, "");
    EXPECT_EQ(loose->y, 2);
}

TEST_F(TiledTest, ObjectGidsAndTheirFlags) {
    // Bit 31 means flipped horizontally and bit 30 vertically, and both are removed from the
    // stored gid: 0x80000005 is written as 2147483653 and gives gid 5. Bit 29 is no flag here, so
    // that number stays whole and matches no tile. An empty gid counts as absent, giving -1 and a
    // rectangle, but one of blanks reads as 0 and still makes a tile object.
    struct Case {
        const char* label;
        std::string gid;
        std::int32_t expected;
        bool horizontal, vertical;
        std::int32_t objectType;
        bool shared;
    } cases[] = {
        {"plain", "5", 5, false, false, TiledObject::TILE, true},
        {"bit 31", std::to_string(0x80000005u), 5, true, false, TiledObject::TILE, true},
        {"bit 30", std::to_string(0x40000005u), 5, false, true, TiledObject::TILE, true},
        {"both", std::to_string(0xC0000005u), 5, true, true, TiledObject::TILE, true},
        {"bit 29 stays in the gid", std::to_string(0x20000005u), 0x20000005, false, false, TiledObject::TILE, false},
        {"blanks around", "  5 ", 5, false, false, TiledObject::TILE, true},
        {"empty counts as absent", "", -1, false, false, TiledObject::RECTANGLE, false},
        {"only blanks read 0", "   ", 0, false, false, TiledObject::TILE, false},
        {"a tile without data", "2", 2, false, false, TiledObject::TILE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto map = mapWith(TILESET + "<objectgroup name='o'><object gid='" + c.gid + "' x='0' y='0'/></objectgroup>");
        auto layer = as<TiledObjectLayer>(map->getLayer("o"));
        ASSERT_TRUE(layer);
        const auto& object = *layer->objects.at(0);
        EXPECT_EQ(object.gid, c.expected);
        EXPECT_EQ(object.flippedHorizontally, c.horizontal);
        EXPECT_EQ(object.flippedVertically, c.vertical);
        EXPECT_EQ(object.objectType, c.objectType);
        EXPECT_EQ(object.shared != nullptr, c.shared);
        if (c.shared) {
            EXPECT_EQ(object.shared->keys.at("solid"), "yes");
            // Besides its properties, the shared set holds the tile's id within the tileset: gid 5
            // less firstgid 1 is 4.
            EXPECT_EQ(object.shared->keys.at("id"), "4");
        }
    }
}

TEST_F(TiledTest, UnreadableGidsRaiseNumberFormatErrors) {
    // Gids are read strictly, unlike a map's width: trailing letters, a plus sign or a blank
    // between digits raise an error. The limits are those of a signed 64-bit number, and both ends
    // are still accepted, although the stored gid is narrower.
    struct Case {
        std::string gid;
        std::string problem;
    } cases[] = {
        {"12a", "NumberFormatError"},
        {"+5", "NumberFormatError"},
        {"1 2", "NumberFormatError"},
        {"99999999999999999999", "NumberFormatError: Overflow"},
        {"-99999999999999999999", "NumberFormatError: Underflow"},
        {"9223372036854775807", "no error"},
        {"-9223372036854775808", "no error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gid);
        EXPECT_EQ(problemOf([&] { mapWith("<objectgroup name='o'><object gid='" + c.gid + "' x='0' y='0'/></objectgroup>"); }),
                  c.problem);
    }
}

TEST_F(TiledTest, ShapesAndPoints) {
    const double nan = std::nan("");
    // Points are split at each single blank, so two blanks in a row leave an empty piece that
    // becomes a point of two NaNs. A piece without a comma has NaN as y, and parts after the
    // second are ignored. With several shapes the kind decides, not the order in the file: the
    // polyline comes first in its row, yet the polygon wins.
    struct Case {
        const char* label;
        std::string body;
        std::int32_t objectType;
        std::vector<std::pair<double, double>> points;  // none: no point list
        bool hasPoints;
    } cases[] = {
        {"polygon", "<polygon points='0,0 16,0 16,16'/>", TiledObject::POLYGON, {{0, 0}, {16, 0}, {16, 16}}, true},
        {"two blanks give an empty piece", "<polyline points='0,0  16,0 16,16'/>", TiledObject::POLYLINE,
         {{0, 0}, {nan, nan}, {16, 0}, {16, 16}}, true},
        {"a lone number", "<polygon points='5'/>", TiledObject::POLYGON, {{5, nan}}, true},
        {"fractions and extra parts", "<polygon points='1.5,-2e1,9'/>", TiledObject::POLYGON, {{1.5, -20}}, true},
        {"an ellipse wins over a polygon", "<polygon points='0,0'/><ellipse/>", TiledObject::ELLIPSE, {}, false},
        {"a polygon wins over a polyline", "<polyline points='1,1'/><polygon points='2,2'/>", TiledObject::POLYGON,
         {{2, 2}}, true},
        {"any other shape is a rectangle", "<point/>", TiledObject::RECTANGLE, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto map = mapWith("<objectgroup name='o'><object x='0' y='0'>" + c.body + "</object></objectgroup>");
        auto layer = as<TiledObjectLayer>(map->getLayer("o"));
        ASSERT_TRUE(layer);
        const auto& object = *layer->objects.at(0);
        EXPECT_EQ(object.objectType, c.objectType);
        // An object without a point list has no value at all, which differs from an empty list, so
        // this is checked before the list is opened.
        ASSERT_EQ(object.points.has_value(), c.hasPoints);
        if (!c.hasPoints) continue;
        ASSERT_EQ(object.points->size(), c.points.size());
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            const auto& p = *(*object.points)[i];
            const auto& [wx, wy] = c.points[i];
            // NaN never compares equal, so expected NaNs need a check of their own.
            if (std::isnan(wx)) EXPECT_TRUE(std::isnan(p.x)); else EXPECT_EQ(p.x, wx);
            if (std::isnan(wy)) EXPECT_TRUE(std::isnan(p.y)); else EXPECT_EQ(p.y, wy);
        }
    }
}

TEST_F(TiledTest, ATileObjectWithAShapeKeepsItsGid) {
    // The gid is 0x80000005: tile 5, flipped horizontally. The polyline changes the object's type
    // from TILE to POLYLINE but leaves the gid, the flag and the shared properties in place.
    auto map = mapWith(TILESET + "<objectgroup name='o'><object gid='2147483653' x='0' y='0'><polyline points='0,0 1,1'/></object></objectgroup>");
    // The cast pointer is gone after this line; the reference stays valid because map still owns
    // the layer and its object.
    const auto& object = *as<TiledObjectLayer>(map->getLayer("o"))->objects.at(0);
    EXPECT_EQ(object.objectType, TiledObject::POLYLINE);
    EXPECT_EQ(object.gid, 5);
    EXPECT_TRUE(object.flippedHorizontally);
    EXPECT_NE(object.shared, nullptr);
}

TEST_F(TiledTest, ObjectLayerAndImageLayerFields) {
    // A colour of eight digits has its alpha first, so #80ff8000 gives 0x80FF8000. A missing
    // colour and an unknown one both read as 0 and cannot be told apart afterwards.
    auto map = mapWith(R"(<objectgroup name="empty"/><objectgroup name="tinted" color="#80ff8000"/>
        <objectgroup name="odd" color="chartreuse-ish"/>
        <imagelayer name="img" x="0x10"><image source="../x/./bg.png"/></imagelayer>
        <imagelayer name="plain"><image source="bg.png"/></imagelayer>)");
    auto empty = as<TiledObjectLayer>(map->getLayer("empty"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->objects.empty());
    EXPECT_EQ(empty->color, 0u);
    EXPECT_EQ(empty->type, TiledLayerType::OBJECT);
    EXPECT_EQ(as<TiledObjectLayer>(map->getLayer("tinted"))->color, 0x80FF8000u);
    EXPECT_EQ(as<TiledObjectLayer>(map->getLayer("odd"))->color, 0u);
    auto image = as<TiledImageLayer>(map->getLayer("img"));
    ASSERT_TRUE(image);
    // The path is kept as written, with its dots not resolved.
    EXPECT_EQ(image->imagePath, "../x/./bg.png");
    EXPECT_EQ(image->x, 16);
    EXPECT_EQ(image->y, 0);
    EXPECT_EQ(image->type, TiledLayerType::IMAGE);
    EXPECT_EQ(as<TiledImageLayer>(map->getLayer("plain"))->x, 0);
}

TEST_F(TiledTest, ObjectsNeedAPositionAndShapesTheirPoints) {
    // Only x is left out here, so the message can be about nothing else. Unlike the size, which
    // falls back to 0, the position has no default.
    EXPECT_EQ(problemOf([&] { mapWith("<objectgroup name='o'><object y='0'/></objectgroup>"); }),
              "object is missing attribute x");
    // A polygon without points is refused, not read as an empty list, and the message names the
    // shape element instead of the object.
    EXPECT_EQ(problemOf([&] { mapWith("<objectgroup name='o'><object x='0' y='0'><polygon/></object></objectgroup>"); }),
              "polygon is missing attribute points");
}
