// The validator on the game's level: the committed map keeps every rule,
// and each change in the table breaks the rule it names, reported with the
// object and the tile it concerns.

#include "lang/Exception.h"
#include "tests/source/content/LevelModel.h"
#include "tests/source/content/MapTestSupport.h"
#include "tests/source/content/MapValidator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using maptest::MapText;

using maptest::listed;

// The first test loads the map by its asset id; the others edit `committed`, which the base
// fixture holds, through a MapText of their own.
class MapValidatorTest : public maptest::CommittedMapTest {};

// Serves both as the text to find and as the start of what replaces it, so a gate added after it
// lands just inside the layer, ahead of the layer's other objects. It has to match the map letter
// for letter, attribute order included.
const std::string DESIGN_LAYER = "<objectgroup id=\"5\" name=\"Design\" visible=\"0\">";

// A gate over the start corridor's bomb asking for `needs`.
std::string gate(const std::string& needs) {
    // At 8 pixels a tile, x 696 and y 1200 give tile (87, 150), and the height of 16 reaches down
    // over (87, 151), where the bomb, object 5, stands. The table expects this id and tile, so
    // they change together. `needs` goes into the attribute as it is and must hold no quote,
    // ampersand or less-than sign.
    return "\n  <object id=\"9100\" type=\"Gate\" x=\"696\" y=\"1200\" width=\"8\" height=\"16\">\n   <properties>\n"
           "    <property name=\"requires\" value=\"" +
           needs + "\"/>\n   </properties>\n  </object>";
}

}  // namespace

// The other tests rest on this one: a violation found after an edit can be laid to that edit only
// while the unedited map has none.
TEST_F(MapValidatorTest, TheCommittedMapKeepsEveryRule) {
    // Read as the game reads it: from the manifest's asset library.
    const auto level = LevelModel::load(maptest::MAP_ID);
    // Exact figures, so that an empty list of violations cannot come from an empty or different
    // level. A map that grows or gains a region needs them updated.
    EXPECT_EQ(level.width, 196);
    EXPECT_EQ(level.height, 208);
    EXPECT_EQ(level.regions.size(), 33u);
    const auto violations = MapValidator::check(level);
    EXPECT_TRUE(violations.empty()) << listed(violations);
}

// A case passes when at least one violation agrees in rule, object id and both tile coordinates.
// Further violations are allowed, since one edit can break several rules, and messages are not
// compared.
TEST_F(MapValidatorTest, EachBrokenRuleIsReportedWithItsObjectAndTile) {
    // The -1 values are compared like any others, not skipped, so they match only a violation that
    // carries -1 there too. Id and tile are independent: object 412 without its id is expected as
    // objectId -1, yet still at tile (52, 72).
    struct Case {
        const char* label;
        std::function<void(MapText&)> change;
        const char* rule;
        int objectId;  // -1: none expected
        int x, y;      // -1: none expected
    };
    // Edits give positions in pixels, expectations in tiles of 8 pixels: the copy of object 20 put
    // at (832, 1272) is expected at (104, 159). The object reported need not be the one edited:
    // moving bird 1062 is reported for checkpoint 311, and removing 427 for spawner 421, at (97,
    // 81) and not at (97, 55), where its missing interval is reported. The gid 0x80000001 is gid 1
    // with the horizontal flip bit set.
    const std::vector<Case> cases = {
        {"a second JumpyBoots", [](MapText& m) { m.copyObject(20, 9001, 832, 1272); }, MapValidator::BOOTS, 9001, 104, 159},
        {"an object without an id", [](MapText& m) { m.removeAttribute(412, "id"); }, MapValidator::OBJECT_IDS, -1, 52, 72},
        {"class for type",
         [](MapText& m) { m.replace("<object id=\"412\" type=\"Checkpoint\"", "<object id=\"412\" class=\"Checkpoint\""); },
         MapValidator::TYPE_ATTRIBUTE, 412, 52, 72},
        {"overlapping regions", [](MapText& m) { m.setAttribute(90000, "width", "360"); }, MapValidator::REGIONS, 90000, 0, 0},
        {"an item in mid-air", [](MapText& m) { m.setAttribute(20, "y", "1256"); }, MapValidator::SURFACE, 20, 102, 157},
        {"a checkpoint on a Face's run", [](MapText& m) { m.setAttribute(412, "x", "528"), m.setAttribute(412, "y", "408"); },
         MapValidator::SAFETY, 412, 66, 51},
        {"a checkpoint on spikes", [](MapText& m) { m.setAttribute(603, "x", "1096"), m.setAttribute(603, "y", "1096"); },
         MapValidator::SAFETY, 603, 137, 137},
        {"a checkpoint in a shot line", [](MapText& m) { m.setAttribute(430, "x", "776"), m.setAttribute(430, "y", "456"); },
         MapValidator::SAFETY, 430, 97, 57},
        {"a shot line without a Barrier", [](MapText& m) { m.removeObject(427); }, MapValidator::SHOT_LINES, 421, 97, 81},
        {"a wall under a crate", [](MapText& m) { m.setCell("WALLS", 36, 137, 1); }, MapValidator::CRATE_GROUND, 202, 36, 137},
        {"a flipped gid", [](MapText& m) { m.setCell("Breakable", 5, 5, 0x80000001u); }, MapValidator::FLIP_BITS, -1, 5, 5},
        {"a gid past the tileset", [](MapText& m) { m.setCell("WALLS", 0, 0, 481); }, MapValidator::GID_RANGE, -1, 0, 0},
        // The other rules.
        {"a wall that is no skin", [](MapText& m) { m.setCell("WALLS", 1, 1, 1); }, MapValidator::SKIN, -1, 1, 1},
        {"a skin cell left out", [](MapText& m) { m.setCell("WALLS", 74, 152, 0); }, MapValidator::SKIN, -1, 74, 152},
        {"an open tile on the left border", [](MapText& m) { m.setCell("Breakable", 0, 100, 0); }, MapValidator::BORDER, -1, 0,
         100},
        {"an open tile on the right border", [](MapText& m) { m.setCell("Breakable", 195, 100, 0); }, MapValidator::BORDER, -1,
         195, 100},
        {"an item less than 3 tiles inside its region", [](MapText& m) { m.setAttribute(22, "y", "1144"); },
         MapValidator::PLACEMENT, 22, 106, 143},
        {"a missing map", [](MapText& m) { m.removeObject(22); }, MapValidator::AREA_ITEMS, -1, -1, -1},
        {"a note renamed", [](MapText& m) { m.setAttribute(4, "name", "How To Halt"); }, MapValidator::NOTES, -1, -1, -1},
        {"a key renamed", [](MapText& m) { m.setAttribute(501, "name", "Front Door Latch"); }, MapValidator::KEY, -1, -1, -1},
        {"a song naming a map", [](MapText& m) { m.setAttribute(181, "name", "rust on the Map"); }, MapValidator::RESERVED, 181, 79, 194},
        {"a song owned from the start", [](MapText& m) { m.setAttribute(181, "name", "mothlight of freedom"); },
         MapValidator::SONGS, 181, 79, 194},
        // A name that is only "Compass" is in every region's name.
        {"a pickup revealing every region", [](MapText& m) { m.setAttribute(22, "name", "Compass"); }, MapValidator::REVEAL,
         22, 106, 151},
        {"a spawner without its interval", [](MapText& m) { m.editObject(421, "<property name=\"interval\" value=\"1\"/>", ""); },
         MapValidator::PROPERTIES, 421, 97, 55},
        {"a bird without its speed", [](MapText& m) { m.editObject(1062, "<property name=\"speed\" value=\"40\"/>", ""); },
         MapValidator::PROPERTIES, 1062, 72, 86},
        {"a ghost off an island",
         [](MapText& m) { m.setAttribute(442, "y", "288"), m.editObject(442, "value=\"180\"", "value=\"0\""); },
         MapValidator::GHOSTS, 442, 16, 36},
        {"a checkpoint near a bird", [](MapText& m) { m.setAttribute(1062, "x", "480"), m.setAttribute(1062, "y", "840"); },
         MapValidator::SAFETY, 311, 58, 107},
        {"a fader in mid-air", [](MapText& m) { m.setAttribute(1201, "y", "1192"); }, MapValidator::FADERS, 1201, 104, 149},
        {"an overlay of another region's boots", [](MapText& m) { m.setAttribute(1200, "name", "PushyBoots"); },
         MapValidator::FADERS, 1200, 101, 145},
        {"an overlay frame past its sheet", [](MapText& m) { m.editObject(1200, "value=\"0\"", "value=\"8\""); },
         MapValidator::FRAMES, 1200, 101, 145},
        {"a sprite of no decor picture", [](MapText& m) { m.editObject(1000, "value=\"decor_", "value=\"castle_"); },
         MapValidator::SPRITES, 1000, 6, 90},
        {"the exit off the door", [](MapText& m) { m.setAttribute(602, "x", "1504"); }, MapValidator::EXIT, 602, 188, 134},
        {"the start off the Player's tile",
         [](MapText& m) { m.replace("name=\"player_x\" value=\"74\"", "name=\"player_x\" value=\"75\""); }, MapValidator::START,
         1, 74, 151},
        {"a crate kind the game does not use", [](MapText& m) { m.setAttribute(202, "name", "OneWay"); },
         MapValidator::KNOWN_TYPES, 202, 36, 137},
        {"a breakable block on an undamaged tile", [](MapText& m) { m.setCell("Breakable", 66, 73, 352); },
         MapValidator::BREAKABLE, 114374, 66, 73},
        {"two notes of one name", [](MapText& m) { m.copyObject(4, 9002, 664, 1208); }, MapValidator::UNIQUE_NAMES,
         9002, 83, 151},
        {"WALLS shown in the editor",
         [](MapText& m) {
             // Leaving the attribute out shows the layer, since the map format takes a missing
             // `visible` as 1. The width and height in this text tie the case to the map's size,
             // as the checks in the first test are.
             m.replace("name=\"WALLS\" width=\"196\" height=\"208\" visible=\"0\"",
                       "name=\"WALLS\" width=\"196\" height=\"208\"");
         },
         MapValidator::LAYERS, -1, -1, -1},
        {"the tileset's first id moved", [](MapText& m) { m.replace("firstgid=\"1\"", "firstgid=\"2\""); },
         MapValidator::TILESET, -1, -1, -1},
        {"another tileset picture",
         [](MapText& m) { m.replace("source=\"../images/tileset3.png\"", "source=\"../images/tileset2.png\""); },
         MapValidator::TILESET, -1, -1, -1},
        // Gates never waive an enemy; one asking for no boots stands for
        // nothing and is refused, as is one asking for boots that do not
        // exist.
        {"a gate that requires nothing", [](MapText& m) { m.replace(DESIGN_LAYER, DESIGN_LAYER + gate("")); },
         MapValidator::DESIGN, 9100, 87, 150},
        {"a gate that requires no boots", [](MapText& m) { m.replace(DESIGN_LAYER, DESIGN_LAYER + gate(" , ")); },
         MapValidator::DESIGN, 9100, 87, 150},
        {"a gate that requires unknown boots",
         [](MapText& m) { m.replace(DESIGN_LAYER, DESIGN_LAYER + gate("SpeedyBoots,FlyingBoots")); }, MapValidator::DESIGN,
         9100, 87, 150},
        // The proof follows every enemy by what it does.
        {"a bomb whose countdown is no number",
         [](MapText& m) { m.editObject(5, "name=\"interval\" value=\"3\"", "name=\"interval\" value=\"soon\""); },
         MapValidator::FOLLOWED, 5, 87, 151},
        {"a bird that wakes when a crawler walks by", [](MapText& m) { m.setAttribute(1062, "y", "712"); },
         MapValidator::FOLLOWED, 1062, 70, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MapText text(*committed);
        c.change(text);
        // A fatal failure inside `change` returns only from the function it occurs in, so it has
        // to be looked for here before the map is checked. The return ends the whole test, and
        // later cases do not run.
        if (HasFatalFailure()) return;
        const auto violations = MapValidator::check(maptest::read(text.xml()));
        bool named = false;
        // The violation's rule is a std::string, so == compares the rule's text and not the
        // address of the case's pointer.
        for (const auto& v : violations)
            named |= v.rule == c.rule && v.objectId == c.objectId && v.x == c.x && v.y == c.y;
        // Not fatal, so the loop goes on and one run can report several failing cases.
        EXPECT_TRUE(named) << "wanted rule \"" << c.rule << "\" for object " << c.objectId << " at (" << c.x << ", "
                           << c.y << "); got:\n"
                           << listed(violations);
    }
}

// A gate's list is read name by name, spaces around each name aside: one
// asking for known boots, written with spaces, is no broken rule.
TEST_F(MapValidatorTest, AGateAskingForKnownBootsIsAccepted) {
    // The second value has spaces at both ends and around its comma. The table's " , " differs in
    // that no name is left once the spaces are dropped, and it is refused.
    for (const char* needs : {"JumpyBoots", " JumpyBoots , GravityBoots "}) {
        SCOPED_TRACE(needs);
        MapText text(*committed);
        text.replace(DESIGN_LAYER, DESIGN_LAYER + gate(needs));
        const auto violations = MapValidator::check(maptest::read(text.xml()));
        // Stricter than the table: the gate may add no violation of any rule.
        EXPECT_TRUE(violations.empty()) << listed(violations);
    }
}

// The value stays 0.3 and only its form changes, from an attribute to the element's text. The
// error has to come from reading the map, as the validator is not called here; no exception, or
// one of an unrelated type, fails the test.
TEST_F(MapValidatorTest, APropertyWrittenAsElementTextFailsTheLoad) {
    MapText text(*committed);
    text.replace("<property name=\"interval\" value=\"0.3\"/>", "<property name=\"interval\">0.3</property>");
    EXPECT_THROW(maptest::read(text.xml()), lang::DataError);
}
