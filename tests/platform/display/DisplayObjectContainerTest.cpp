/*
 * Builds small trees of sprites, some under a Stage and some not, and checks what tree changes do
 * to child order, parent and stage links, and event delivery. Listeners append strings to a local
 * log or set a local flag, and comparing the whole log checks both which events came and in what
 * order. Dispatch is synchronous, so results are read straight after the call that causes them.
 * Listeners must be attached before the tree change under test, or its events go unrecorded.
 */
#include "lang/Exception.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using platform::DisplayObject;
using platform::Event;
using platform::EventListener;
using platform::Sprite;
using platform::Stage;

namespace {

std::shared_ptr<Sprite> named(const std::string& name) {
    auto s = lang::make<Sprite>();
    s->setName(name);
    return s;
}

// Records "<name>:<type>" for each stage event an object receives.
void record(const std::shared_ptr<DisplayObject>& obj, std::vector<std::string>& log) {
    for (const char* type : {Event::ADDED_TO_STAGE, Event::REMOVED_FROM_STAGE}) {
        // The object holds its listener, so capturing a shared_ptr to that same object would form
        // a cycle and neither would be freed. The log is captured by reference and must outlive
        // any dispatch to the object.
        std::weak_ptr<DisplayObject> weak = obj;
        obj->addEventListener(type, EventListener([weak, &log](Event& e) {
            if (auto o = weak.lock()) log.push_back(o->name() + ":" + e.type);
        }));
    }
}

// Names come out in index order, so one vector comparison checks both membership and stacking
// order.
std::vector<std::string> names(const std::shared_ptr<platform::DisplayObjectContainer>& c) {
    std::vector<std::string> out;
    for (const auto& child : c->children()) out.push_back(child->name());
    return out;
}

}  // namespace

TEST(DisplayObjectContainer, AddedToStageRunsInsideAddChildForTheWholeSubtree) {
    auto stage = lang::make<Stage>(960, 540);
    auto parent = named("parent");
    auto child = named("child");
    auto grandchild = named("grandchild");
    // Joined while both are off stage, so the later parent->addChild(child) has to reach
    // grandchild by walking down the subtree.
    child->addChild(grandchild);
    std::vector<std::string> log;
    record(child, log);
    record(grandchild, log);
    stage->addChild(parent);

    // Set from inside the listener, because checking after addChild returns could not show that
    // the parent and stage links were already in place when the event ran.
    bool onStageDuringListener = false;
    child->addEventListener(Event::ADDED_TO_STAGE, EventListener([&](Event&) {
        onStageDuringListener = child->stage() == stage && child->parent() == parent;
    }));
    parent->addChild(child);
    // Already dispatched when addChild returns, parent before child.
    EXPECT_EQ(log, (std::vector<std::string>{"child:addedToStage", "grandchild:addedToStage"}));
    EXPECT_TRUE(onStageDuringListener);
}

TEST(DisplayObjectContainer, NoStageEventsOffStageUntilTheTreeJoinsIt) {
    auto stage = lang::make<Stage>(100, 100);
    auto offStage = named("container");
    auto child = named("child");
    std::vector<std::string> log;
    record(child, log);
    // Gaining a parent is not enough to raise the event: the container has no stage yet, so the
    // log stays empty until the container itself is added.
    offStage->addChild(child);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(child->stage(), nullptr);
    stage->addChild(offStage);
    EXPECT_EQ(log, (std::vector<std::string>{"child:addedToStage"}));
    EXPECT_EQ(child->stage(), stage);
}

TEST(DisplayObjectContainer, RemovedFromStageArrivesWhileStillOnStage) {
    auto stage = lang::make<Stage>(100, 100);
    auto child = named("child");
    auto grandchild = named("grandchild");
    child->addChild(grandchild);
    stage->addChild(child);
    std::vector<std::string> log;
    bool stillOnStage = false;
    // The listener sits on the grandchild although only child is removed, so this also shows that
    // the removal event goes down the subtree. It must be sent before the links are cut, or
    // stage() would already be null here.
    grandchild->addEventListener(Event::REMOVED_FROM_STAGE, EventListener([&](Event&) {
        stillOnStage = grandchild->stage() == stage;
        log.push_back("grandchild");
    }));
    stage->removeChild(child);
    EXPECT_TRUE(stillOnStage);
    EXPECT_EQ(log, (std::vector<std::string>{"grandchild"}));
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(grandchild->stage(), nullptr);
    // Removal cuts only the link between stage and child. The removed subtree stays whole and can
    // be added again as one piece.
    EXPECT_EQ(grandchild->parent(), child);
}

TEST(DisplayObjectContainer, ChildAddedByAnAddedToStageListenerGetsOneEvent) {
    auto stage = lang::make<Stage>(100, 100);
    auto game = named("game");
    auto overlay = named("overlay");
    int overlayEvents = 0;
    overlay->addEventListener(Event::ADDED_TO_STAGE, EventListener([&](Event&) { ++overlayEvents; }));
    // This adds overlay while the stage event for game is still being dispatched. The nested
    // addChild already notifies overlay, as game is on stage by then, so the outer walk over the
    // children of game must not notify it again. The count would be 2 if it did.
    game->addEventListener(Event::ADDED_TO_STAGE, EventListener([&](Event&) { game->addChild(overlay); }));
    stage->addChild(game);
    EXPECT_EQ(overlayEvents, 1);
    EXPECT_EQ(game->numChildren(), 1);
}

TEST(DisplayObjectContainer, IndexOperations) {
    auto c = lang::make<Sprite>();
    auto a = named("a"), b = named("b"), d = named("d");
    c->addChild(a);
    c->addChild(b);
    // Inserting at 0 shifts the others up: [a, b] becomes [d, a, b].
    c->addChildAt(d, 0);
    EXPECT_EQ(names(c), (std::vector<std::string>{"d", "a", "b"}));
    EXPECT_EQ(c->getChildIndex(b), 2);
    EXPECT_EQ(c->getChildAt(1), a);
    // Reading one past the end gives null, whereas removeChildAt and addChildAt throw on a bad
    // index.
    EXPECT_EQ(c->getChildAt(3), nullptr);
    EXPECT_EQ(c->getChildByName("b"), b);

    // The index is the final position after the move: d leaves slot 0, a and b slide down, and d
    // lands at 2.
    c->setChildIndex(d, 2);
    EXPECT_EQ(names(c), (std::vector<std::string>{"a", "b", "d"}));
    c->swapChildren(a, d);
    EXPECT_EQ(names(c), (std::vector<std::string>{"d", "b", "a"}));
    c->swapChildrenAt(0, 1);
    EXPECT_EQ(names(c), (std::vector<std::string>{"b", "d", "a"}));

    // Adding a child that is already there moves it to the top.
    c->addChild(b);
    EXPECT_EQ(names(c), (std::vector<std::string>{"d", "a", "b"}));
    EXPECT_EQ(c->numChildren(), 3);

    // Removal by index hands back the removed child, and the ones above it close the gap, so b
    // drops from 2 to 1.
    EXPECT_EQ(c->removeChildAt(1), a);
    EXPECT_EQ(names(c), (std::vector<std::string>{"d", "b"}));
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(c->getChildIndex(a), -1);
    c->removeChildren();
    EXPECT_EQ(c->numChildren(), 0);
}

TEST(DisplayObjectContainer, AddingToAnotherParentTakesTheChildAway) {
    auto first = named("first"), second = named("second"), child = named("child");
    first->addChild(child);
    // No explicit removeChild is needed: adding to a second parent detaches the child from the
    // first, so a child is never listed under two parents.
    second->addChild(child);
    EXPECT_EQ(first->numChildren(), 0);
    EXPECT_EQ(child->parent(), second);
    EXPECT_TRUE(second->contains(child));
    EXPECT_FALSE(first->contains(child));
    // A container counts as containing itself, which matters to callers that use contains to test
    // for a strict descendant.
    EXPECT_TRUE(second->contains(second));
}

TEST(DisplayObjectContainer, MisuseThrowsAndChangesNothing) {
    // The tree is c > a > inner, with stranger outside it. As c has exactly one child, index 1 is
    // already out of range for removal and for setChildIndex.
    auto c = named("c"), a = named("a"), inner = named("inner"), stranger = named("stranger");
    c->addChild(a);
    a->addChild(inner);
    struct Case {
        const char* label;
        std::function<void()> call;
    } cases[] = {
        {"index past the end", [&] { c->addChildAt(stranger, 5); }},
        {"negative index", [&] { c->addChildAt(stranger, -1); }},
        {"itself", [&] { c->addChild(c); }},
        {"an ancestor into its descendant", [&] { inner->addChild(c); }},
        {"removing a stranger", [&] { c->removeChild(stranger); }},
        {"removing past the end", [&] { c->removeChildAt(1); }},
        {"setChildIndex out of range", [&] { c->setChildIndex(a, 1); }},
        {"setChildIndex of a stranger", [&] { c->setChildIndex(stranger, 0); }},
    };
    // The cases share one tree and run in sequence, so a call that altered anything before
    // throwing would also upset the cases after it. Checks must therefore come before the first
    // change.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.label);
        EXPECT_THROW(k.call(), lang::Exception);
        EXPECT_EQ(names(c), (std::vector<std::string>{"a"}));
        EXPECT_EQ(stranger->parent(), nullptr);
        EXPECT_EQ(inner->parent(), a);
        EXPECT_EQ(c->parent(), nullptr);
    }
}

TEST(DisplayObjectContainer, EventsCaptureAndBubbleThroughAncestors) {
    auto stage = lang::make<Stage>(100, 100);
    auto mid = named("mid"), leaf = named("leaf");
    stage->addChild(mid);
    mid->addChild(leaf);
    std::vector<std::string> log;
    // Entries read "<tag>@<phase>", where phase is 1 while capturing, 2 at the target and 3 while
    // bubbling.
    auto on = [&](const std::shared_ptr<DisplayObject>& o, const std::string& tag, bool capture) {
        o->addEventListener("poke", EventListener([&log, tag](Event& e) {
            log.push_back(tag + "@" + std::to_string(static_cast<int>(e.eventPhase())));
        }), capture);
    };
    on(stage, "stage-capture", true);
    on(mid, "mid-capture", true);
    on(leaf, "leaf", false);
    on(mid, "mid-bubble", false);
    on(stage, "stage-bubble", false);

    leaf->dispatchEvent(lang::make<Event>("poke", true, false));
    EXPECT_EQ(log, (std::vector<std::string>{"stage-capture@1", "mid-capture@1", "leaf@2", "mid-bubble@3",
                                             "stage-bubble@3"}));

    log.clear();
    // Switching bubbling off drops only the way back up. The capture listeners on the ancestors
    // still run.
    leaf->dispatchEvent(lang::make<Event>("poke", false, false));  // no bubbling
    EXPECT_EQ(log, (std::vector<std::string>{"stage-capture@1", "mid-capture@1", "leaf@2"}));

    log.clear();
    // Priority 10 puts this ahead of the mid-capture listener, which has the default priority.
    // That one is still logged, because stopPropagation lets the current object finish its
    // listeners and only keeps the event from reaching further objects, here leaf.
    mid->addEventListener("poke", EventListener([](Event& e) { e.stopPropagation(); }), true, 10);
    leaf->dispatchEvent(lang::make<Event>("poke", true, false));
    EXPECT_EQ(log, (std::vector<std::string>{"stage-capture@1", "mid-capture@1"}));
}

TEST(DisplayObjectContainer, ChildrenDoNotKeepTheirParentAlive) {
    std::weak_ptr<Sprite> weakParent;
    auto child = named("child");
    {
        auto parent = named("parent");
        parent->addChild(child);
        weakParent = parent;
    }
    // The only strong reference to the parent was the local one, so the child's link back must be
    // non-owning. It also has to read as null afterwards instead of dangling.
    EXPECT_TRUE(weakParent.expired());
    EXPECT_EQ(child->parent(), nullptr);
}
