/*
 * Checks which plugins PluginFrontEnd holds from the start, which ones it refuses and which it
 * updates or draws. The global timer and tween managers come first in every new front end, so the
 * counts here start at two. A recording plugin writes its calls to a journal shared by the
 * process.
 */
#include "pxl/PxBasic.h"
#include "pxl/system/frontEnds/PluginFrontEnd.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/PxTweenManager.h"
#include "pxl/util/PxTimer.h"
#include "pxl/util/PxTimerManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> gPluginCalls;

class Plugin : public PxBasic {
    LANG_CLASS(Plugin, PxBasic)
public:
    void update(double) override { gPluginCalls.push_back("update"); }
    void draw() override { gPluginCalls.push_back("draw"); }
};

}  // namespace

LANG_DEFINE_CLASS(Plugin, "test.plugins.Plugin", nullptr)

TEST(PluginFrontEnd, StartsWithGlobalTimerThenTweenManager) {
    auto plugins = lang::make<PluginFrontEnd>();
    ASSERT_EQ(plugins->list.size(), 2u);
    EXPECT_EQ(plugins->list[0], PxTimer::globalManager);
    EXPECT_EQ(plugins->list[1], PxTween::globalManager);
    EXPECT_FALSE(PxTimer::globalManager->visible) << "never drawn";
    EXPECT_FALSE(PxTween::globalManager->visible) << "never drawn";
}

TEST(PluginFrontEnd, RefusesSecondPluginOfSameClass) {
    auto plugins = lang::make<PluginFrontEnd>();
    auto a = lang::make<Plugin>();
    auto b = lang::make<Plugin>();
    EXPECT_EQ(plugins->add(a), a);
    EXPECT_EQ(plugins->add(b), b);
    // Two built-in managers plus a. The refused b is returned all the same, so the return value
    // does not tell whether it was added.
    EXPECT_EQ(plugins->list.size(), 3u);
    EXPECT_EQ(plugins->add(lang::make<PxTimerManager>())->classInfo().shortName(), "PxTimerManager");
    EXPECT_EQ(plugins->list.size(), 3u);
}

TEST(PluginFrontEnd, InactivePluginIsDrawnButNotUpdated) {
    // There is no fixture to empty the journal.
    gPluginCalls.clear();
    auto plugins = lang::make<PluginFrontEnd>();
    auto p = plugins->add(lang::make<Plugin>());
    p->active = false;
    plugins->update(0.1);
    plugins->draw();
    EXPECT_EQ(gPluginCalls, (std::vector<std::string>{"draw"}));
    p->active = true;
    // active is on again, so exists alone now holds back both the update and the draw.
    p->exists = false;
    plugins->update(0.1);
    plugins->draw();
    EXPECT_EQ(gPluginCalls.size(), 1u);
}
