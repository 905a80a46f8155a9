#include "pxl/system/debug/interaction/tools/Eraser.h"

#include "pxl/PxGame.h"
#include "pxl/PxSprite.h"
#include "pxl/PxState.h"
#include "pxl/input/gamepad/PxGamepadManager.h"
#include "pxl/input/keyboard/PxKeyboard.h"
#include "pxl/input/touch/PxTouchManager.h"
#include "pxl/system/frontEnds/InputFrontEnd.h"
#include "tests/pxl/system/debug/interaction/InteractionEnv.h"

namespace {

using Group = PxTypedGroup<PxBasic>;

// A game object whose current state is rebuilt by `build`.
class EraserTest : public debugtest::InteractionTest {
protected:
    void SetUp() override {
        InteractionTest::SetUp();
        _savedGame = PxG::game;
        _savedKeys = PxG::keys;
        _savedTouches = PxG::touches;
        _savedGamepads = PxG::gamepads;
        auto mouse = PxG::mouse;
        game = lang::make<PxGame>(240, 135, nullptr, 1.0, 60, 60, true);
        PxG::mouse = mouse;
        build();
    }
    void TearDown() override {
        PxG::inputs->list.clear();
        if (PxG::keys != _savedKeys) PxG::keys->destroy();
        if (PxG::touches != _savedTouches) PxG::touches->destroy();
        if (PxG::gamepads != _savedGamepads) PxG::gamepads->destroy();
        PxG::keys = _savedKeys;
        PxG::touches = _savedTouches;
        PxG::gamepads = _savedGamepads;
        game->_state = nullptr;
        PxG::game = _savedGame;
        InteractionTest::TearDown();
    }

    // The state holds `a`, the group `outer` with `b` and the group
    // `inner` with `c` and `b` again; `a`, `b`, `c` and `outer` are selected.
    void build() {
        a = lang::make<PxSprite>();
        b = lang::make<PxSprite>();
        c = lang::make<PxSprite>();
        outer = lang::make<Group>();
        inner = lang::make<Group>();
        state = lang::make<PxState>();
        game->_state = state;
        state->add(a);
        state->add(outer);
        outer->add(b);
        outer->add(inner);
        inner->add(c);
        inner->add(b);
        brain->selectedItems->clear();
        for (const auto& member : std::vector<std::shared_ptr<PxBasic>>{a, b, c, outer})
            static_cast<Group&>(*brain->selectedItems).add(member);
    }

    static bool holds(const Group& group, const std::shared_ptr<PxBasic>& object) {
        for (const auto& m : *group.members)
            if (m == object) return true;
        return false;
    }

    std::shared_ptr<PxGame> game;
    std::shared_ptr<PxState> state;
    std::shared_ptr<PxSprite> a, b, c;
    std::shared_ptr<Group> outer, inner;

private:
    std::shared_ptr<PxGame> _savedGame;
    std::shared_ptr<PxKeyboard> _savedKeys;
    std::shared_ptr<PxTouchManager> _savedTouches;
    std::shared_ptr<PxGamepadManager> _savedGamepads;
};

}  // namespace

// Activated, the eraser kills every selected object that is no group (with
// Shift held also emptying each one's slots in the state and in every group
// below it), empties the selection and leaves no tool active.
TEST_F(EraserTest, KillsTheSelectionAndWithShiftTakesItOutOfTheState) {
    for (bool shift : {false, true}) {
        SCOPED_TRACE(shift ? "Shift held" : "Shift up");
        build();
        if (shift) keyDown(16);
        brain->setActiveTool(tool("Eraser"));
        if (shift) keyUp(16);
        EXPECT_FALSE(a->alive);
        EXPECT_FALSE(b->alive);
        EXPECT_FALSE(c->alive);
        EXPECT_TRUE(outer->alive) << "groups are not killed";
        EXPECT_EQ(brain->selectedItems->length, 0);
        EXPECT_EQ(brain->activeTool, nullptr);
        EXPECT_TRUE(PxG::mouse->useSystemCursor);
        EXPECT_TRUE(PxG::mouse->enabled);
        EXPECT_EQ(holds(*state, a), !shift);
        EXPECT_EQ(holds(*outer, b), !shift);
        EXPECT_EQ(holds(*inner, b), !shift) << "every slot of it, at any depth";
        EXPECT_EQ(holds(*inner, c), !shift);
        EXPECT_TRUE(holds(*state, outer)) << "a selected group stays where it is";
        EXPECT_TRUE(holds(*outer, inner));
        EXPECT_EQ(state->length, 2) << "slots are emptied, not spliced out";
    }
}

TEST_F(EraserTest, AnEmptySelectionChangesNothingButEndsTheTool) {
    brain->selectedItems->clear();
    brain->setActiveTool(tool("Eraser"));
    EXPECT_TRUE(a->alive);
    EXPECT_TRUE(holds(*state, a));
    EXPECT_EQ(brain->activeTool, nullptr);
}

TEST_F(EraserTest, WithoutACurrentStateOnlyKills) {
    game->_state = nullptr;
    keyDown(16);
    brain->setActiveTool(tool("Eraser"));
    EXPECT_FALSE(a->alive);
    EXPECT_TRUE(holds(*state, a));
}

// The state holds a free slot and a destroyed group (no member list) in
// front of the groups that hold `c`: the search passes both and still
// empties c's slot; a destroyed group in the selection is passed over as
// any group is, and erasing a destroyed or missing group does nothing.
TEST_F(EraserTest, RemoveFromMemorySkipsFreeSlotsAndGroupsWithoutMembers) {
    auto eraser = std::static_pointer_cast<Eraser>(tool("Eraser"));
    auto dead = lang::make<Group>();
    dead->destroy();
    auto filler = lang::make<PxSprite>();
    state->remove(outer);  // [a, free]
    state->add(filler);    // [a, filler]
    state->add(dead);      // [a, filler, dead]
    state->add(outer);     // [a, filler, dead, outer]
    state->remove(filler);  // [a, free, dead, outer]
    ASSERT_EQ(state->length, 4);
    ASSERT_EQ((*state->members)[1], nullptr);

    auto selection = lang::make<Group>();
    selection->add(dead);
    selection->add(c);
    eraser->findAndDelete(selection, true);
    EXPECT_FALSE(c->alive);
    EXPECT_FALSE(holds(*inner, c)) << "found behind the free slot and the destroyed group";
    EXPECT_TRUE(holds(*state, dead));
    EXPECT_TRUE(holds(*state, a));
    EXPECT_TRUE(holds(*inner, b));

    eraser->removeFromMemory(a, nullptr);
    eraser->findAndDelete(dead, true);
    eraser->findAndDelete(nullptr);
    EXPECT_TRUE(a->alive);
    EXPECT_TRUE(b->alive);
    EXPECT_TRUE(holds(*state, a));
}
