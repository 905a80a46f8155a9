#include "pxl/input/PxInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A new input after a script: 'p' press, 'r' release, 'R' a platform
// event's release (releaseKeepingPress), 'u' update, 'x' reset.
std::shared_ptr<PxInput> after(const std::string& script) {
    auto input = lang::make<PxInput>(65);
    for (char op : script) {
        switch (op) {
            case 'p': input->press(); break;
            case 'r': input->release(); break;
            case 'R': input->releaseKeepingPress(); break;
            case 'u': input->update(); break;
            case 'x': input->reset(); break;
        }
    }
    return input;
}

}  // namespace

TEST(PxInput, NewInputReadsReleased) {
    auto input = lang::make<PxInput>(7);
    EXPECT_EQ(input->ID, lang::Dynamic(7));
    EXPECT_TRUE(input->get_released());
    EXPECT_FALSE(input->get_pressed());
    EXPECT_FALSE(input->get_justPressed());
    EXPECT_FALSE(input->get_justReleased());
}

TEST(PxInput, EachStateLastsExactlyOneUpdate) {
    // One press and one release with an update per step between them.
    auto input = lang::make<PxInput>(65);
    struct Reading {
        bool justPressed, pressed, justReleased, released;
    };
    std::vector<Reading> seen;
    auto read = [&] {
        seen.push_back({input->get_justPressed(), input->get_pressed(), input->get_justReleased(),
                        input->get_released()});
    };
    input->press();
    for (int i = 0; i < 3; ++i) {
        input->update();
        read();
        input->press();  // auto-repeat while held
    }
    input->release();
    for (int i = 0; i < 3; ++i) {
        input->update();
        read();
    }
    const Reading expected[] = {
        {true, true, false, false},  {false, true, false, false}, {false, true, false, false},
        {false, false, true, true}, {false, false, false, true},  {false, false, false, true},
    };
    ASSERT_EQ(seen.size(), std::size(expected));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        EXPECT_EQ(seen[i].justPressed, expected[i].justPressed);
        EXPECT_EQ(seen[i].pressed, expected[i].pressed);
        EXPECT_EQ(seen[i].justReleased, expected[i].justReleased);
        EXPECT_EQ(seen[i].released, expected[i].released);
    }
}

TEST(PxInput, EventsBetweenUpdates) {
    struct Case {
        const char* script;
        std::int32_t status;
    };
    const Case cases[] = {
        {"pu", 2},     // seen just pressed in the first step
        {"puu", 1},    // then pressed
        {"ppu", 1},    // a second down before any step: never just pressed
        {"r", 0},      // releasing a released input keeps it released
        {"rru", 0},
        {"pru", -1},   // a tap between two steps reads just released only
        {"pruu", 0},
        {"px", 0},     // reset: released at once, no just-released step
        {"puux", 0},
        {"puuxu", 0},
        {"puurup", 2}, // pressed again after a step seen released
        {"prp", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(after(c.script)->current, c.status);
    }
}

// A platform event's release of a press that no update has seen yet waits
// a step: the tap reads just pressed, then just released, then released.
TEST(PxInput, ATapReleasedBeforeAnyUpdateIsSeenPressedThenReleased) {
    struct Case {
        const char* script;
        std::int32_t status;
    };
    const Case cases[] = {
        {"pR", 2},        // nothing seen yet: still just pressed
        {"pRu", 2},       // the first step sees the press
        {"pRuu", -1},     // the next one the release
        {"pRuuu", 0},
        {"pRuuuu", 0},
        {"pRuuupu", 2},   // a later press is fresh
        {"puR", -1},      // a press already seen: released at once
        {"puRu", -1},
        {"puRuu", 0},
        {"puuRu", -1},    // held, then let go
        {"pRp", 2},       // down again before any step: held
        {"pRpuuu", 1},
        {"pRuRu", -1},    // a second release of the seen tap changes nothing
        {"pRuRuu", 0},
        {"pRRuu", -1},
        {"pRx", 0},       // reset drops the tap
        {"pRxuu", 0},
        {"pRr", -1},      // a plain release does not wait
        {"pRruu", 0},
        {"pRrpu", 2},     // and a later press is fresh, not held
        {"R", 0},         // nothing to keep
        {"puuruupRu", 2},   // a later tap, after a hold and its release
        {"puuruupRuu", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(after(c.script)->current, c.status);
    }
}

TEST(PxInput, HasStateAnswersOnlyTheFourStatuses) {
    struct Case {
        const char* script;
        bool justReleased, released, pressed, justPressed;
    };
    const Case cases[] = {
        {"", false, true, false, false},
        {"p", false, false, true, true},
        {"puu", false, false, true, false},
        {"pr", true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        auto input = after(c.script);
        EXPECT_EQ(input->hasState(-1), c.justReleased);
        EXPECT_EQ(input->hasState(0), c.released);
        EXPECT_EQ(input->hasState(1), c.pressed);
        EXPECT_EQ(input->hasState(2), c.justPressed);
        EXPECT_FALSE(input->hasState(3));
        EXPECT_FALSE(input->hasState(-2));
    }
}
