// The check of a slot's progress record before any field of it is used, the
// level facts it checks against, and the checks of the two options that
// name files (the current slot and the player's sprite sheet).

#include "source/play/SaveRecordCheck.h"

#include "lang/Exception.h"
#include "lang/Serializer.h"
#include "platform/app/Log.h"
#include "pxl/addons/editors/tiled/TiledMap.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using lang::Dynamic;

// This name is handed to check() and read() as the slot, and the tests expect to get it back from
// DataError::file(). It differs from player_data_1, which saveSlot() falls back to.
constexpr const char* SLOT = "player_data_2";

// A 16 x 8 tile level with two regions: tiles (0-7, 0-7) and (8-11, 0-3).
// Tiles (12-15, 0-7) and (8-11, 4-7) are on the map but in no region.
SaveRecordCheck::Level fixtureLevel() {
    // Columns and rows are counted in tiles, while the region rectangles are in pixels, with 8
    // pixels to a tile. The map is thus 128 x 64 pixels, and {64, 0, 32, 32} covers columns 8 to
    // 11 and rows 0 to 3. The expected positions in the cases below depend on these numbers.
    SaveRecordCheck::Level level;
    level.columns = 16;
    level.rows = 8;
    level.regions = {{0, 0, 64, 64}, {64, 0, 32, 32}};
    return level;
}

Dynamic texts(std::vector<std::string> values) {
    lang::Array items;
    for (auto& v : values) items.emplace_back(v);
    return Dynamic::array(std::move(items));
}

// Only x and y are set. The smashed, stomped and broken lists accept such an entry, so the id that
// goodRecord() gives its smashed block is optional.
Dynamic point(double x, double y) { return Dynamic::object({{"x", x}, {"y", y}}); }

// A grid of `columns` columns of `rows` cells holding `value`.
Dynamic grid(int columns, int rows, Dynamic value = 1) {
    // The outer array runs over columns and the inner ones over rows, so a cell is solids[x][y]
    // and the error places read the same way.
    lang::Array outer;
    for (int x = 0; x < columns; ++x) {
        // A new column is built on each pass instead of one being shared. The wall grid cases
        // change a single column in place and expect the error to name that column alone.
        lang::Array column(static_cast<std::size_t>(rows), value);
        outer.push_back(Dynamic::array(std::move(column)));
    }
    return Dynamic::array(std::move(outer));
}

// A record as the play state writes it, inside the first region.
Dynamic goodRecord() {
    // The pushable blocks go into a StringMap and not into a record made with Dynamic::object,
    // because the check asks for a map with text keys. The keys are object ids written in decimal,
    // here "7".
    auto pushable = std::make_shared<lang::StringMap>();
    pushable->set("7", Dynamic::object({{"x", 16.0}, {"y", 24.0}, {"angle", -90.0}, {"turn", -1}}));
    // Each call builds a separate record, so a case may alter its own freely. The values agree
    // with fixtureLevel(): the position (40.05, 32) is in column 5, row 4 of the first region, the
    // grid is 16 x 8, and total_solids is 128, exactly the number of tiles on the map. Field order
    // counts too, since the round-trip test compares serialized text.
    return Dynamic::object({
        {"songs", texts({"mothlight of freedom"})},
        {"escaped_dungeon", false},
        {"items", texts({"JumpyBoots", "Map 1"})},
        {"x", 400.5 / 10},
        {"y", 32.0},
        {"angle", 90.0},
        {"solids", grid(16, 8)},
        {"showed_compass", false},
        {"stomped", Dynamic::array({point(8, 16)})},
        {"song", "mothlight of freedom"},
        {"turn", 1},
        {"explored", 12},
        {"showed_exit", false},
        {"smashed", Dynamic::array({Dynamic::object({{"x", 24.0}, {"y", 8.0}, {"id", 31}})})},
        {"showed_map", true},
        {"level", "dungeon_0,0"},
        {"total_solids", 128},
        {"pushable", Dynamic(pushable)},
        {"clock", 126},
    });
}

// The const reference protects only the handle: asObject() reaches the shared object behind it, so
// the caller's record changes. A field that is not there yet is added, which is how the cases
// bring in "won" and "broken".
void set(const Dynamic& record, const char* field, Dynamic value) { record.asObject()->set(field, std::move(value)); }

// What checking `record` raises: "place: problem" of the DataError (whose
// file must be the slot), "accepted", or the text of another error.
std::string outcome(const Dynamic& record) {
    // An exception of another type becomes text starting with "other error: ". No case expects
    // that start, so the wrong kind of exception fails a case instead of passing for a refusal.
    try {
        SaveRecordCheck::check(SLOT, record, fixtureLevel());
        return "accepted";
    } catch (const lang::DataError& e) {
        EXPECT_EQ(e.file(), SLOT);
        return e.place() + ": " + e.problem();
    } catch (const std::exception& e) {
        return std::string("other error: ") + e.what();
    }
}

// One alteration of a good record and what must come of it. Because change receives a record that
// would be accepted, the outcome can be put down to that alteration alone.
struct Case {
    const char* label;
    std::function<void(const Dynamic&)> change;
    std::string expected;  // the start of outcome()
};

void runCases(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The record is rebuilt inside the loop so that no case sees the changes of the one
        // before.
        Dynamic record = goodRecord();
        c.change(record);
        const std::string got = outcome(record);
        // Only the start is compared, so a case can stop before the part it does not care about,
        // such as how a NaN is printed. When the outcome is shorter than the expected text,
        // substr() returns all of it and the comparison fails. The full outcome is printed on
        // failure.
        EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << got;
    }
}

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

}  // namespace

// The record is first checked as an object, then serialized, read back and serialized again. Equal
// texts show that read() neither drops, reorders nor converts a field on the way.
TEST(SaveRecordCheck, AcceptsTheRecordTheGameWrites) {
    EXPECT_EQ(outcome(goodRecord()), "accepted");
    const Dynamic stored = lang::Serializer::run(goodRecord());
    const Dynamic read = SaveRecordCheck::read(SLOT, stored, fixtureLevel());
    EXPECT_EQ(lang::Serializer::run(read), stored.asString());
}

// A null stored value is the one input here that is neither a record nor an error: read() answers
// null, and the caller has to test for it before using any field.
TEST(SaveRecordCheck, AnEmptySlotHoldsNoRecord) {
    EXPECT_TRUE(SaveRecordCheck::read(SLOT, Dynamic(), fixtureLevel()).isNull());
}

TEST(SaveRecordCheck, StoredValuesThatAreNoRecordText) {
    struct StoredCase {
        const char* label;
        Dynamic stored;
        std::string expected;
    };
    // The errors are placed at "player" with no field after it, because the value fails before
    // there is a record to look into. The text "oy5:hello" opens an object and gives a field name,
    // but ends before a value and the closing "g". The last two texts do read, yet yield an array
    // and a plain text.
    const std::vector<StoredCase> cases = {
        {"a number in place of the text", 5, "player: found 5, allowed a record written as save text"},
        {"a record in place of the text", goodRecord(), "player: found a record, allowed a record written as save text"},
        {"text that does not read", "oy5:hello", "player: the save text does not read"},
        {"text of an array", lang::Serializer::run(Dynamic::array({1, 2})), "player: found an array of 2 values"},
        {"text of a plain text", lang::Serializer::run(Dynamic("x")), "player: found the text \"x\", allowed a record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            SaveRecordCheck::read(SLOT, c.stored, fixtureLevel());
            // Reaching this line means read() returned. Without the explicit failure a wrongly
            // accepted value would go unnoticed, since the other expectations sit in the handler.
            ADD_FAILURE() << "accepted";
        } catch (const lang::DataError& e) {
            EXPECT_EQ(e.file(), SLOT);
            const std::string got = e.place() + ": " + e.problem();
            EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << got;
        }
    }
}

TEST(SaveRecordCheck, NumbersAndPositionsOfThePlayer) {
    // A position is checked as a pair, and its error is placed at x even when y is at fault: y =
    // 64 is reported under player.x. The limits are half open, so 128 is already off a map of 16
    // tiles of 8 pixels. On the map, x = 100 falls in column 12, past both regions, and (70, 32)
    // in column 8, row 4, just under the second one. (95.9, 31.9) is still in column 11, row 3.
    // The count 4294967296 is 2 to the 32nd, which would wrap to 0 if narrowed before the
    // comparison.
    runCases({
        {"x not a number", [](const Dynamic& r) { set(r, "x", "40"); },
         "player.x: found the text \"40\", allowed a finite number"},
        {"x missing", [](const Dynamic& r) { r.asObject()->remove("x"); },
         "player.x: found nothing, allowed a finite number"},
        {"y not a number value", [](const Dynamic& r) { set(r, "y", NaN); }, "player.y: found "},
        {"y infinite", [](const Dynamic& r) { set(r, "y", INF); }, "player.y: found "},
        {"x left of the map", [](const Dynamic& r) { set(r, "x", -0.5); },
         "player.x: found the position (-0.5, 32), allowed a position on the 16 x 8 tile map"},
        {"x right of the map", [](const Dynamic& r) { set(r, "x", 128.0); }, "player.x: found the position (128, 32)"},
        {"y below the map", [](const Dynamic& r) { set(r, "y", 64.0); }, "player.x: found the position (40.05, 64)"},
        {"on the map in no region", [](const Dynamic& r) { set(r, "x", 100.0); },
         "player.x: found the position (100, 32), allowed a position inside a region of the level"},
        {"below the second region", [](const Dynamic& r) { set(r, "x", 70.0), set(r, "y", 32.0); },
         "player.x: found the position (70, 32), allowed a position inside a region"},
        {"in the second region", [](const Dynamic& r) { set(r, "x", 95.9), set(r, "y", 31.9); }, "accepted"},
        {"clock infinite", [](const Dynamic& r) { set(r, "clock", INF); }, "player.clock: found "},
        {"clock a text", [](const Dynamic& r) { set(r, "clock", "1"); }, "player.clock: found the text"},
        {"clock fractional", [](const Dynamic& r) { set(r, "clock", 12.5); }, "accepted"},
        {"total_solids negative", [](const Dynamic& r) { set(r, "total_solids", -1); },
         "player.total_solids: found -1, allowed a whole number from 0"},
        {"explored fractional", [](const Dynamic& r) { set(r, "explored", 2.5); },
         "player.explored: found 2.5, allowed a whole number"},
        // Counts of the map's tiles and the play time are bounded by what
        // the level and the clock can hold, so that adding to them later
        // stays in range.
        {"explored 0 and as many walls as the map has tiles", [](const Dynamic& r) {
             set(r, "explored", 0);
             set(r, "total_solids", 128);
         }, "accepted"},
        {"explored every tile", [](const Dynamic& r) { set(r, "explored", 128); }, "accepted"},
        {"more walls than the map has tiles", [](const Dynamic& r) { set(r, "total_solids", 129); },
         "player.total_solids: found 129, allowed a whole number from 0 to 128, the tiles of the 16 x 8 tile map"},
        {"the largest 32-bit count of walls", [](const Dynamic& r) { set(r, "total_solids", 2147483647.0); },
         "player.total_solids: found 2147483647, allowed a whole number from 0 to 128"},
        {"more explored than the map has tiles", [](const Dynamic& r) { set(r, "explored", 129); },
         "player.explored: found 129, allowed a whole number from 0 to 128, the tiles of the 16 x 8 tile map"},
        {"explored past 32 bits", [](const Dynamic& r) { set(r, "explored", 4294967296.0); },
         "player.explored: found 4294967296, allowed a whole number from 0 to 128"},
        {"the longest play time", [](const Dynamic& r) { set(r, "clock", 1e9); }, "accepted"},
        {"a play time past the longest", [](const Dynamic& r) { set(r, "clock", 1e9 + 1); },
         "player.clock: found 1000000001, allowed a play time from 0 to 1000000000 seconds"},
        {"a play time of 1e300", [](const Dynamic& r) { set(r, "clock", 1e300); },
         "player.clock: found 1e+300, allowed a play time from 0 to 1000000000 seconds"},
        {"a negative play time", [](const Dynamic& r) { set(r, "clock", -0.5); },
         "player.clock: found -0.5, allowed a play time from 0"},
        {"counts and clock missing", [](const Dynamic& r) {
             // These three may be absent, unlike x, whose removal is an error. When they are
             // present, their ranges still apply.
             for (const char* f : {"clock", "total_solids", "explored"}) r.asObject()->remove(f);
         }, "accepted"},
        {"a hint flag that is text", [](const Dynamic& r) { set(r, "showed_map", "yes"); },
         "player.showed_map: found the text \"yes\", allowed true, false or nothing"},
        {"won a number", [](const Dynamic& r) { set(r, "won", 1); }, "player.won: found 1"},
        {"hint flags missing", [](const Dynamic& r) {
             // A missing flag counts as "nothing" and passes. The good record has no "won" at all,
             // so that flag is covered by the same rule in the other cases.
             for (const char* f : {"showed_map", "showed_exit", "showed_compass", "escaped_dungeon"})
                 r.asObject()->remove(f);
         }, "accepted"},
    });
}

TEST(SaveRecordCheck, AnglesAndTurnsAfterRounding) {
    // Halves round upwards, towards positive infinity: 90.5 becomes 91 and is refused, while -1.5
    // becomes -1 and is a valid turn. The message shows the value as stored, not as rounded. An
    // angle of 90 times 2 to the 32nd is a true multiple of 90 but does not fit 32 bits, so it is
    // refused. Angles need not lie within one half turn, as 270 passes.
    runCases({
        {"angle 45", [](const Dynamic& r) { set(r, "angle", 45.0); },
         "player.angle: found 45, allowed a whole multiple of 90 degrees after rounding"},
        {"angle 89.6 rounds to 90", [](const Dynamic& r) { set(r, "angle", 89.6); }, "accepted"},
        {"angle -90.4 rounds to -90", [](const Dynamic& r) { set(r, "angle", -90.4); }, "accepted"},
        {"angle 90.5 rounds to 91", [](const Dynamic& r) { set(r, "angle", 90.5); }, "player.angle: found 90.5"},
        {"angle 270", [](const Dynamic& r) { set(r, "angle", 270); }, "accepted"},
        {"angle past 32 bits", [](const Dynamic& r) { set(r, "angle", 90.0 * 4294967296.0); }, "player.angle: found"},
        {"angle not a number", [](const Dynamic& r) { set(r, "angle", NaN); }, "player.angle: found"},
        {"turn 0", [](const Dynamic& r) { set(r, "turn", 0); }, "player.turn: found 0, allowed 1 or -1 after rounding"},
        {"turn 2", [](const Dynamic& r) { set(r, "turn", 2); }, "player.turn: found 2"},
        {"turn -1", [](const Dynamic& r) { set(r, "turn", -1); }, "accepted"},
        {"turn 0.6 rounds to 1", [](const Dynamic& r) { set(r, "turn", 0.6); }, "accepted"},
        {"turn -1.5 rounds to -1", [](const Dynamic& r) { set(r, "turn", -1.5); }, "accepted"},
        {"turn a text", [](const Dynamic& r) { set(r, "turn", "1"); }, "player.turn: found the text"},
    });
}

TEST(SaveRecordCheck, TheWallGrid) {
    // The map's size is an upper limit only, so a 3 x 2 grid passes. An unset cell is allowed but
    // an unset column is not, because each column has to be an array. Numbers are judged by value
    // and not by type: 4.0 counts as whole, 1.5 does not.
    runCases({
        {"more columns than the map", [](const Dynamic& r) { set(r, "solids", grid(17, 8)); },
         "player.solids: found an array of 17 values, allowed at most 16 columns"},
        {"a column longer than the map", [](const Dynamic& r) {
             // One cell is appended to column 3, making it 9 long on a map of 8 rows. The number
             // of columns stays valid, so the error has to come from the column's own length.
             r.field("solids").asArray()->at(3).asArray()->push_back(1);
         }, "player.solids[3]: found an array of 9 values, allowed at most 8 cells"},
        {"a negative cell", [](const Dynamic& r) { r.field("solids").asArray()->at(1).asArray()->at(2) = -1; },
         "player.solids[1][2]: found -1, allowed a whole number from 0"},
        {"a fractional cell", [](const Dynamic& r) { r.field("solids").asArray()->at(0).asArray()->at(0) = 1.5; },
         "player.solids[0][0]: found 1.5"},
        {"a text cell", [](const Dynamic& r) { r.field("solids").asArray()->at(0).asArray()->at(7) = "1"; },
         "player.solids[0][7]: found the text"},
        {"a column that is no array", [](const Dynamic& r) { r.field("solids").asArray()->at(4) = Dynamic(); },
         "player.solids[4]: found nothing, allowed an array"},
        {"not an array", [](const Dynamic& r) { set(r, "solids", 3); }, "player.solids: found 3, allowed an array"},
        {"unset cells and a smaller grid", [](const Dynamic& r) { set(r, "solids", grid(3, 2, Dynamic())); },
         "accepted"},
        {"a whole float cell", [](const Dynamic& r) { r.field("solids").asArray()->at(0).asArray()->at(0) = 4.0; },
         "accepted"},
    });
}

TEST(SaveRecordCheck, ListsAndNames) {
    // The list of songs needs at least one entry, whereas the list of items may be empty. Indexes
    // in the places count from 0: the good record has one song and two items, so the values
    // appended here are songs[1] and items[2].
    runCases({
        {"no songs", [](const Dynamic& r) { set(r, "songs", Dynamic::array()); },
         "player.songs: found an array of 0 values, allowed an array of at least one text"},
        {"a song that is no text", [](const Dynamic& r) { r.field("songs").asArray()->push_back(3); },
         "player.songs[1]: found 3, allowed a text"},
        {"song a number", [](const Dynamic& r) { set(r, "song", 3); }, "player.song: found 3, allowed a text"},
        {"items a text", [](const Dynamic& r) { set(r, "items", "Map"); }, "player.items: found the text"},
        {"an item that is no text", [](const Dynamic& r) { r.field("items").asArray()->push_back(Dynamic()); },
         "player.items[2]: found nothing, allowed a text"},
        {"level missing", [](const Dynamic& r) { r.asObject()->remove("level"); }, "player.level: found nothing"},
        // Names only compared or used as asset ids are taken as they are.
        {"names of nothing known", [](const Dynamic& r) {
             set(r, "items", texts({"../../x", "", "Front Door Key"}));
             set(r, "level", "nowhere_9,9");
             set(r, "song", "no such song");
             set(r, "songs", texts({"\"quoted\""}));
         }, "accepted"},
        {"no items", [](const Dynamic& r) { set(r, "items", Dynamic::array()); }, "accepted"},
    });
}

TEST(SaveRecordCheck, SmashedStompedAndPushableEntries) {
    // Makes a map with a single entry under the given key, so that an error about the map can only
    // concern that entry.
    auto pushableWith = [](const std::string& key, Dynamic entry) {
        auto map = std::make_shared<lang::StringMap>();
        map->set(key, std::move(entry));
        return Dynamic(map);
    };
    // Angle and turn are taken as Dynamic and passed on unconverted, so the check sees whatever
    // kind of value the case supplies.
    auto block = [](double x, double y, Dynamic angle, Dynamic turn) {
        return Dynamic::object({{"x", x}, {"y", y}, {"angle", angle}, {"turn", turn}});
    };
    // Blocks have to be on the map but, unlike the player, not in a region: a smashed block at
    // (100, 0) passes although column 12 belongs to none. Keys may carry a minus sign but no plus
    // sign, so "-4" is an id and "+3" is not. A missing pushable map is accepted, while a missing
    // smashed list is refused unless the record has the old form with "broken".
    runCases({
        {"a smashed block off the map", [](const Dynamic& r) { set(r, "smashed", Dynamic::array({point(1e9, 0)})); },
         "player.smashed[0].x: found the position (1000000000, 0), allowed a position on the 16 x 8 tile map"},
        {"a smashed block in no region", [](const Dynamic& r) { set(r, "smashed", Dynamic::array({point(100, 0)})); },
         "accepted"},
        {"a smashed id fractional", [](const Dynamic& r) {
             set(r, "smashed", Dynamic::array({Dynamic::object({{"x", 8}, {"y", 8}, {"id", 1.5}})}));
         }, "player.smashed[0].id: found 1.5"},
        {"a stomped entry that is no record", [](const Dynamic& r) { set(r, "stomped", Dynamic::array({8})); },
         "player.stomped[0]: found 8, allowed a record with x and y"},
        {"a stomped y not finite", [](const Dynamic& r) { set(r, "stomped", Dynamic::array({point(8, NaN)})); },
         "player.stomped[0].y: found"},
        {"smashed missing from a new record", [](const Dynamic& r) { r.asObject()->remove("smashed"); },
         "player.smashed: found nothing, allowed an array"},
        {"a pushable key that is no id", [&](const Dynamic& r) {
             set(r, "pushable", pushableWith("abc", block(8, 8, 0, 1)));
         }, "player.pushable[\"abc\"]: found the key \"abc\", allowed an object id in decimal"},
        {"a pushable key with a sign", [&](const Dynamic& r) {
             set(r, "pushable", pushableWith("+3", block(8, 8, 0, 1)));
         }, "player.pushable[\"+3\"]: found the key"},
        {"a pushable block off the map", [&](const Dynamic& r) {
             set(r, "pushable", pushableWith("3", block(-9, 8, 0, 1)));
         }, "player.pushable[\"3\"].x: found the position (-9, 8)"},
        {"a pushable angle of 10", [&](const Dynamic& r) {
             set(r, "pushable", pushableWith("3", block(8, 8, 10, 1)));
         }, "player.pushable[\"3\"].angle: found 10"},
        {"a pushable turn of 0", [&](const Dynamic& r) {
             set(r, "pushable", pushableWith("3", block(8, 8, 180, 0)));
         }, "player.pushable[\"3\"].turn: found 0"},
        {"a pushable entry that is no record", [&](const Dynamic& r) {
             set(r, "pushable", pushableWith("3", "x"));
         }, "player.pushable[\"3\"]: found the text \"x\", allowed a record"},
        {"pushable an array", [](const Dynamic& r) { set(r, "pushable", Dynamic::array()); },
         "player.pushable: found an array of 0 values, allowed a map with text keys or nothing"},
        {"no pushable map", [](const Dynamic& r) { r.asObject()->remove("pushable"); }, "accepted"},
        {"a negative pushable id", [&](const Dynamic& r) {
             set(r, "pushable", pushableWith("-4", block(8, 8, -180, -1)));
         }, "accepted"},
    });
}

TEST(SaveRecordCheck, AnOldRecordIsCheckedInItsOldForm) {
    // Takes away the two lists of the current form. Each case then adds "broken" in their place,
    // which completes a record of the old form.
    auto old = [](const Dynamic& r) {
        r.asObject()->remove("smashed");
        r.asObject()->remove("stomped");
    };
    // Entries of the old list follow the same position rule as the new ones. A y of 99 lies below
    // the map's 64 pixels and is again reported under x.
    runCases({
        {"broken in place of smashed and stomped", [&](const Dynamic& r) {
             old(r);
             set(r, "broken", Dynamic::array({point(8, 16)}));
         }, "accepted"},
        {"a broken entry off the map", [&](const Dynamic& r) {
             old(r);
             set(r, "broken", Dynamic::array({point(8, 99)}));
         }, "player.broken[0].x: found the position (8, 99)"},
        {"broken not an array", [&](const Dynamic& r) {
             old(r);
             set(r, "broken", true);
         }, "player.broken: found true, allowed an array"},
    });
}

TEST(SaveRecordCheck, LongTextsAreCutInTheError) {
    const std::string got = [] {
        // The lambda is called on the spot, which keeps this record apart from the one declared
        // below under the same name.
        Dynamic record = goodRecord();
        set(record, "x", std::string(100, 'a'));
        return outcome(record);
    }();
    // The whole text is compared here and not just its start, so that anything left over after the
    // 40 kept characters and the dots would show.
    EXPECT_EQ(got, "player.x: found the text \"" + std::string(40, 'a') + "...\", allowed a finite number");

    // A mebibyte key of the pushable map, in the place and in the problem.
    Dynamic record = goodRecord();
    auto map = std::make_shared<lang::StringMap>();
    // The entry itself is valid, with a position on the map, angle 0 and turn 1, so the key is the
    // only thing to refuse. It has 1048576 characters and appears twice in the error, hence the
    // cut has to be made in both the place and the problem.
    map->set(std::string(1 << 20, 'k'), Dynamic::object({{"x", 8}, {"y", 8}, {"angle", 0}, {"turn", 1}}));
    set(record, "pushable", Dynamic(map));
    const std::string cut = std::string(40, 'k') + "...";
    EXPECT_EQ(outcome(record),
              "player.pushable[\"" + cut + "\"]: found the key \"" + cut + "\", allowed an object id in decimal");
}

TEST(SaveRecordCheck, AnOldRecordIsUpgradedToTheCurrentForm) {
    struct UpgradeCase {
        const char* label;
        std::vector<std::string> items;
        std::vector<std::string> upgradedItems;
    };
    // The first entry of each boots name is taken out and the other name is added at the end. Both
    // names have to be looked up before either is added: otherwise the SmashyBoots put in for
    // StompyBoots would be found and turned back. With both present, SmashyBoots is added before
    // StompyBoots. With StompyBoots twice, the second one stays and SmashyBoots follows it.
    const std::vector<UpgradeCase> cases = {
        {"stompy boots become smashy", {"JumpyBoots", "StompyBoots"}, {"JumpyBoots", "SmashyBoots"}},
        {"smashy boots become stompy", {"SmashyBoots", "Map 1"}, {"Map 1", "StompyBoots"}},
        {"both keep both names, moved to the end", {"StompyBoots", "Map 1", "SmashyBoots"},
         {"Map 1", "SmashyBoots", "StompyBoots"}},
        {"only the first of each", {"StompyBoots", "StompyBoots"}, {"StompyBoots", "SmashyBoots"}},
        {"no boots", {"Map 1"}, {"Map 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Dynamic record = goodRecord();
        record.asObject()->remove("smashed");
        record.asObject()->remove("stomped");
        set(record, "broken", Dynamic::array({point(8, 16)}));
        set(record, "items", texts(c.items));
        // The record has to pass in its old form first. If it did not, the expectations after the
        // upgrade would rest on a bad starting point, so the test stops here.
        ASSERT_EQ(outcome(record), "accepted");
        EXPECT_TRUE(SaveRecordCheck::upgrade(record));
        EXPECT_TRUE(record.field("broken").isNull());
        // A missing field also reads as null, so the line above cannot tell a removed field from
        // one set to null. Asking has() can.
        EXPECT_FALSE(record.asObject()->has("broken"));
        EXPECT_EQ(lang::Serializer::run(record.field("smashed")), lang::Serializer::run(Dynamic::array({point(8, 16)})));
        // "ah" is the serialized form of an empty array. The old list goes to smashed as a whole,
        // and stomped starts out empty instead of missing, since the current form requires both
        // lists.
        EXPECT_EQ(lang::Serializer::run(record.field("stomped")), "ah");
        EXPECT_EQ(lang::Serializer::run(record.field("items")), lang::Serializer::run(texts(c.upgradedItems)));
        EXPECT_EQ(outcome(record), "accepted") << "the upgraded record passes in its new form";
    }
    // Without a list of items there are no boots to swap.
    Dynamic noItems = Dynamic::object({{"broken", Dynamic::array({point(8, 16)})}});
    EXPECT_TRUE(SaveRecordCheck::upgrade(noItems));
    // The text shows the complete result: smashed with the one point (8, 16), then an empty
    // stomped, with "broken" gone and no items field made up. The whole doubles of point() are
    // written as the integers i8 and i16.
    EXPECT_EQ(lang::Serializer::run(noItems), "oy7:smashedaoy1:xi8y1:yi16ghy7:stompedahg");

    Dynamic current = goodRecord();
    const std::string before = lang::Serializer::run(current);
    // The return value tells whether anything was upgraded. A current record gives false and keeps
    // its text, so calling upgrade() on one again does no harm.
    EXPECT_FALSE(SaveRecordCheck::upgrade(current));
    EXPECT_EQ(lang::Serializer::run(current), before);
}

TEST(SaveRecordCheckLevel, ARegionHoldsTheTilesOfItsTileBox) {
    struct TileCase {
        const char* label;
        SaveRecordCheck::Region region;
        int column, row;
        bool held;
    };
    // A region starts at the floor of x / 8 and spans the floor of width / 8 columns, with the two
    // floored separately. For x 64 and width 31 these are tiles 8, 9 and 10, so 11 is outside. An
    // x of 70 starts at tile 8, as 8.75 is floored. An x of -4 starts at tile -1, where cutting
    // off the fraction would give 0.
    const std::vector<TileCase> cases = {
        {"top-left tile", {64, 0, 32, 32}, 8, 0, true},
        {"last column", {64, 0, 32, 32}, 11, 3, true},
        {"column + width is outside", {64, 0, 32, 32}, 12, 0, false},
        {"row + height is outside", {64, 0, 32, 32}, 8, 4, false},
        {"left of it", {64, 0, 32, 32}, 7, 0, false},
        {"width floored: 31 pixels are 3 tiles", {64, 0, 31, 32}, 11, 0, false},
        {"x floored: 70 starts at tile 8", {70, 0, 32, 32}, 8, 0, true},
        {"negative x floors down", {-4, 0, 16, 8}, -1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.region.holdsTile(c.column, c.row), c.held);
    }
    auto level = fixtureLevel();
    EXPECT_TRUE(level.onMap(0, 0));
    EXPECT_TRUE(level.onMap(127.9, 63.9));
    EXPECT_FALSE(level.onMap(128, 0));
    EXPECT_FALSE(level.onMap(0, -0.1));
    EXPECT_FALSE(level.inRegion(100, 8));
    // A region reaching past the map holds no tile outside it.
    level.regions.push_back({96, 0, 64, 16});
    // The added region spans columns 12 to 19, but the map ends with column 15. Pixel 127 is in
    // column 15 and is held; 128 is in column 16, inside the region's box yet off the map. Pixel
    // 90 is in column 11 and still found through the second region, so the regions are searched as
    // a group.
    EXPECT_TRUE(level.inRegion(127, 8));
    EXPECT_FALSE(level.inRegion(128, 8));
    EXPECT_TRUE(level.inRegion(90, 8));
}

TEST(SaveRecordCheckLevel, ReadFromTheMapsBoundaries) {
    // Builds a map of 20 x 10 tiles, which is 160 x 80 pixels, around the given layers. The
    // document and the map end with the call, so the returned Level has to stand on its own.
    auto read = [](const std::string& body) {
        pugi::xml_document document;
        const std::string text = "<map width='20' height='10' tilewidth='8' tileheight='8'>" + body + "</map>";
        EXPECT_TRUE(document.load_string(text.c_str()));
        auto map = lang::make<TiledMap>(static_cast<pugi::xml_node>(document));
        return SaveRecordCheck::Level::fromMap(*map);
    };
    const auto level = read(
        "<objectgroup name='Boundaries'><object name='dungeon' x='8' y='16' width='64' height='32'/>"
        "<object name='cave' x='72' y='0' width='40' height='80'/></objectgroup>");
    EXPECT_EQ(level.columns, 20);
    EXPECT_EQ(level.rows, 10);
    ASSERT_EQ(level.regions.size(), 2u);
    // Regions keep the order of the objects in the layer, so index 1 is the cave. Its height of 80
    // fills the map from top to bottom, which the bounds still allow.
    EXPECT_EQ(level.regions[1].x, 72);
    EXPECT_EQ(level.regions[1].height, 80);
    EXPECT_EQ(level.regions[0].width, 64);
    EXPECT_EQ(level.regions[0].y, 16);

    // The largest map a save can hold whole, and one tile more.
    struct SizeCase {
        const char* label;
        // The sizes are kept as text because the same characters go into the map and into the
        // expected message. Only the accepted sizes are turned into numbers, for the product of
        // cells.
        std::string width, height;
        bool accepted;
    };
    // Two limits apply together. 2048 x 256 is exactly 524288 tiles, and one more row makes
    // 526336, which breaks the total although both sides are allowed. 2049 x 1 has few tiles but
    // breaks the limit for a side.
    const std::vector<SizeCase> sizes = {
        {"one tile", "1", "1", true},
        {"the most tiles, the widest", "2048", "256", true},
        {"the most tiles, the tallest", "256", "2048", true},
        {"one row more than the most tiles", "2048", "257", false},
        {"wider than 2048", "2049", "1", false},
        {"a million columns of one row", "1048576", "1", false},
        {"no columns", "0", "10", false},
        {"a negative width", "-196", "208", false},
        {"a negative height", "196", "-208", false},
        {"both at the 32-bit limit", "2147483647", "2147483647", false},
    };
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.label);
        pugi::xml_document document;
        const std::string text = "<map width='" + c.width + "' height='" + c.height +
                                 "' tilewidth='8' tileheight='8'><objectgroup name='Boundaries'/></map>";
        ASSERT_TRUE(document.load_string(text.c_str()));
        auto map = lang::make<TiledMap>(static_cast<pugi::xml_node>(document));
        try {
            const auto level = SaveRecordCheck::Level::fromMap(*map);
            // This line is reached only if fromMap() returned, so it fails for a size that should
            // have been refused. The handler below makes the opposite check.
            EXPECT_TRUE(c.accepted);
            EXPECT_EQ(level.cells(), std::stoll(c.width) * std::stoll(c.height));
        } catch (const lang::DataError& e) {
            EXPECT_FALSE(c.accepted) << e.what();
            EXPECT_EQ(e.place(), "map");
            EXPECT_EQ(e.problem(), "found " + c.width + " x " + c.height +
                                       " tiles, allowed 1 to 2048 tiles a side and at most 524288 in all (a save "
                                       "holds the whole wall grid)");
        }
    }

    // A tile layer of 20 x 10 needs 200 values: the first zero is set here and the loop appends
    // 199 more. The layer is thereby complete, and the only thing wrong with it is that it is not
    // an object layer.
    std::string zeros = "0";
    for (int i = 1; i < 200; ++i) zeros += ",0";
    // Each pair holds a piece of the expected problem and the layers that cause it. The first has
    // no layer at all, the second one of the right name but the wrong kind.
    const std::vector<std::pair<std::string, std::string>> broken = {
        {"no such layer", ""},
        {"a tile layer", "<layer name='Boundaries' width='20' height='10'><data encoding='csv'>" + zeros +
                             "</data></layer>"},
    };
    for (const auto& [problem, body] : broken) {
        SCOPED_TRACE(problem);
        try {
            read(body);
            ADD_FAILURE() << "read a level without regions";
        } catch (const lang::DataError& e) {
            EXPECT_EQ(e.place(), "layer \"Boundaries\"");
            EXPECT_NE(e.problem().find(problem), std::string::npos) << e.problem();
        }
    }
}

// Hostile "Boundaries" rectangles: each one the play state would have
// built a tilemap for (of billions of tiles, or with a sum past the 32-bit
// range) is refused by the reader, which names the object by its id; the
// largest that stay inside the bounds are read.
TEST(SaveRecordCheckLevel, RegionsAreBoundedAndARefusedOneIsNamed) {
    using Level = SaveRecordCheck::Level;
    // One region: its attributes and its overlap properties.
    struct Rect {
        // Numbers are held as text so that a case can write any value into the map, including the
        // limits of 32 bits, without arithmetic on them here.
        std::string x, y, width, height;
        std::vector<std::pair<std::string, std::string>> overlaps;
    };
    auto objects = [](const std::vector<Rect>& rects) {
        std::string body;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const auto& r = rects[i];
            // Ids count from 1 in the order of the list, which lets Case::refused name an object
            // by its position and keep 0 for "none refused".
            body += "<object id='" + std::to_string(i + 1) + "' name='caves' x='" + r.x + "' y='" + r.y + "' width='" +
                    r.width + "' height='" + r.height + "'>";
            if (!r.overlaps.empty()) {
                body += "<properties>";
                for (const auto& [name, value] : r.overlaps)
                    body += "<property name='" + name + "' value='" + value + "'/>";
                body += "</properties>";
            }
            body += "</object>";
        }
        return body;
    };
    // The largest map (2048 x 256 tiles: 16384 x 2048 pixels).
    const Rect whole{"0", "0", "16384", "2048", {}};
    // A valid region placed ahead of a bad one. The bad one then has id 2, which shows that the
    // error names the object at fault and not simply the first.
    const Rect small{"8", "16", "64", "32", {}};
    struct Case {
        const char* label;
        std::vector<Rect> rects;
        // Refused: the object named (its id), and a piece of the problem.
        int refused = 0;
        std::string problem;
    };
    // An edge may touch the map's border but not cross it: 8 + 16377 is 16385, one past 16384, and
    // 8 + 2041 is 2049, one past 2048. An empty rectangle at (16384, 2048) therefore passes.
    // Tilemap tiles are summed over the regions: four whole maps make 4 x 524288 = 2097152, just
    // the limit, and the fifth brings the sum to 2621440 and is the one named.
    const std::vector<Case> cases = {
        {"the whole map", {whole}, 0, ""},
        {"overlaps of 64 tiles all round", {{"0", "0", "16384", "2048",
                                              {{"overlap_left", "64"}, {"overlap_top", "64"},
                                               {"overlap_right", "64"}, {"overlap_down", "64"}}}}, 0, ""},
        {"overlaps of -64 tiles", {{"0", "0", "16384", "2048", {{"overlap_left", "-64"}, {"overlap_down", "-64"}}}}, 0, ""},
        {"an empty rectangle in the map's far corner", {{"16384", "2048", "0", "0", {}}}, 0, ""},
        {"131072 pixels a side", {small, {"0", "0", "131072", "131072", {}}}, 2,
         "found a rectangle at (0, 0) of 131072 x 131072 pixels, allowed one inside the map's 16384 x 2048 pixels"},
        {"the widest 32-bit width", {{"0", "0", "2147483647", "8", {}}}, 1, "of 2147483647 x 8 pixels"},
        {"x past the 32-bit range with its width", {{"2147483647", "0", "2147483647", "8", {}}}, 1,
         "at (2147483647, 0)"},
        {"one pixel past the right edge", {{"8", "0", "16377", "8", {}}}, 1, "of 16377 x 8 pixels"},
        {"one pixel past the bottom edge", {{"0", "8", "8", "2041", {}}}, 1, "of 8 x 2041 pixels"},
        {"left of the map", {{"-8", "0", "16", "8", {}}}, 1, "at (-8, 0)"},
        {"above the map", {{"0", "-1", "16", "8", {}}}, 1, "at (0, -1)"},
        {"a negative width", {{"64", "0", "-64", "8", {}}}, 1, "of -64 x 8 pixels"},
        {"overlap_right at the 32-bit top", {small, {"0", "0", "8", "8", {{"overlap_right", "2147483647"}}}}, 2,
         "found overlap_right 2147483647, allowed -64 to 64 tiles"},
        {"overlap_right at the 32-bit bottom", {{"0", "0", "8", "8", {{"overlap_right", "-2147483648"}}}}, 1,
         "found overlap_right -2147483648, allowed -64 to 64 tiles"},
        {"overlap_left of 65 tiles", {{"0", "0", "8", "8", {{"overlap_left", "65"}}}}, 1, "found overlap_left 65"},
        {"overlap_top of -65 tiles", {{"0", "0", "8", "8", {{"overlap_top", "-65"}}}}, 1, "found overlap_top -65"},
        {"overlap_down of 65 tiles", {{"0", "0", "8", "8", {{"overlap_down", "65"}}}}, 1, "found overlap_down 65"},
        {"four whole maps: the most tilemap tiles", {whole, whole, whole, whole}, 0, ""},
        {"a fifth whole map", {whole, whole, whole, whole, whole}, 5,
         "found region tilemaps of 2621440 tiles up to this one, allowed at most 2097152 tiles in all"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        pugi::xml_document document;
        const std::string text = "<map width='2048' height='256' tilewidth='8' tileheight='8'>"
                                 "<objectgroup name='Boundaries'>" + objects(c.rects) + "</objectgroup></map>";
        ASSERT_TRUE(document.load_string(text.c_str()));
        auto map = lang::make<TiledMap>(static_cast<pugi::xml_node>(document));
        try {
            const auto level = Level::fromMap(*map);
            EXPECT_EQ(c.refused, 0) << "read";
            EXPECT_EQ(level.regions.size(), c.rects.size());
        } catch (const lang::DataError& e) {
            ASSERT_NE(c.refused, 0) << e.what();
            // Calling rfind() with position 0 can match only at the very start, so this tests for
            // a prefix. The " (" after the id keeps object 1 from matching 10 or higher.
            EXPECT_EQ(e.place().rfind("layer \"Boundaries\", object " + std::to_string(c.refused) + " (", 0), 0u)
                << e.place();
            EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.problem();
        }
    }

    // The count of regions: as many as MAX_REGIONS of one tile each, and one
    // more.
    for (const std::size_t count : {Level::MAX_REGIONS, Level::MAX_REGIONS + 1}) {
        SCOPED_TRACE(count);
        pugi::xml_document document;
        // The regions are identical and one tile each, so 1025 of them stay far below the limit on
        // tilemap tiles. Only their count can be the reason for a refusal.
        const std::string text = "<map width='2048' height='256' tilewidth='8' tileheight='8'>"
                                 "<objectgroup name='Boundaries'>" +
                                 objects(std::vector<Rect>(count, Rect{"0", "0", "8", "8", {}})) + "</objectgroup></map>";
        ASSERT_TRUE(document.load_string(text.c_str()));
        auto map = lang::make<TiledMap>(static_cast<pugi::xml_node>(document));
        try {
            // If one region too many were read, the size would be 1025 and this would fail, so the
            // comparison serves both counts.
            EXPECT_EQ(Level::fromMap(*map).regions.size(), Level::MAX_REGIONS);
        } catch (const lang::DataError& e) {
            EXPECT_EQ(count, Level::MAX_REGIONS + 1);
            // Too many regions is a fault of the layer, so the place names no object, unlike the
            // refusals of a single rectangle.
            EXPECT_EQ(e.place(), "layer \"Boundaries\"");
            EXPECT_EQ(e.problem(), "found 1025 objects, allowed at most 1024 regions");
        }
    }
}

// The tiles of a region's drawn tilemap: its rectangle's tile box widened
// by its overlaps, as the play state cuts it.
TEST(SaveRecordCheckLevel, ARegionsTilemapIsItsTileBoxWidenedByItsOverlaps) {
    SaveRecordCheck::Region region{1024, 2048, 256, 128};
    region.overlapLeft = 2;
    region.overlapDown = 1;
    const auto box = region.drawn();
    // Overlaps are in tiles and the rectangle in pixels. The box starts at 1024 / 8 - 2 = 126 and
    // ends at 1024 / 8 + 256 / 8 = 160; downwards it runs from 256 to 256 + 16 + 1 = 273. Right
    // and bottom are exclusive, which gives 34 x 17 tiles.
    EXPECT_EQ(box.left, 126);
    EXPECT_EQ(box.top, 256);
    EXPECT_EQ(box.right, 160);
    EXPECT_EQ(box.bottom, 273);
    EXPECT_EQ(box.tiles(), 34 * 17);
    // The right edge moves to 160 - 40 = 120, left of the left edge at 126. The width would be -6,
    // and tiles() has to give 0 for it instead of a negative count that would lower a sum over
    // regions.
    region.overlapRight = -40;
    EXPECT_EQ(region.drawn().tiles(), 0) << "overlaps past each other leave no tiles";
}

TEST(SaveRecordCheckOptions, TheSlotAndTheSpriteSheetAreOneOfTheirLists) {
    std::vector<std::string> lines;
    // The log lines are collected so that the test can count them: a fallback to the default shows
    // in the return value, but whether it was reported shows only here.
    platform::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    // Allowed values are themselves, without a log line.
    for (const auto& slot : SaveRecordCheck::SLOTS)
        EXPECT_EQ(SaveRecordCheck::saveSlot(Dynamic::object({{"save_slot", slot}})), slot);
    for (const auto& sprite : SaveRecordCheck::PLAYER_SPRITES)
        EXPECT_EQ(SaveRecordCheck::playerSprite(Dynamic::object({{"player_sprite", sprite}})), sprite);
    // Fixes the place of one sheet in the list, so that reordering PLAYER_SPRITES is noticed even
    // though every entry would still be accepted.
    EXPECT_EQ(SaveRecordCheck::PLAYER_SPRITES[7], "small_wizard.png");
    EXPECT_TRUE(lines.empty());

    // Anything else is the default; only a value that is present is logged.
    struct OptionCase {
        const char* label;
        Dynamic value;
        bool logged;
    };
    // Values are compared whole and as text: "../player_data_2" contains an allowed name and is
    // still turned down, and the number 2 does not stand for the second slot. An empty text counts
    // as present and is logged, while null is not.
    const std::vector<OptionCase> cases = {
        {"absent", Dynamic(), false},
        {"a fourth slot", "player_data_4", true},
        {"a path", "../player_data_2", true},
        {"a number", 2, true},
        {"an empty text", "", true},
        {"a sheet of another game", "large.png", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Both options get the same value, as none of these is allowed for either. In the absent
        // case the fields exist but hold null.
        auto options = Dynamic::object({{"save_slot", c.value}, {"player_sprite", c.value}});
        lines.clear();
        EXPECT_EQ(SaveRecordCheck::saveSlot(options), "player_data_1");
        // An assertion and not an expectation, because lines[0] is read next and must exist.
        ASSERT_EQ(lines.size(), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_NE(lines[0].find("save_slot"), std::string::npos) << lines[0];
        }
        // Cleared between the two calls so that the count that follows belongs to playerSprite()
        // alone.
        lines.clear();
        EXPECT_EQ(SaveRecordCheck::playerSprite(options), "small.png");
        ASSERT_EQ(lines.size(), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_NE(lines[0].find("player_sprite"), std::string::npos) << lines[0];
        }
    }
    platform::Log::setSink({});
}
