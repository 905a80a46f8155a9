/*
 * Checks how InputFrontEnd keeps its list of input managers and passes calls on to them. The fake
 * managers append a tagged line to one shared journal, so a test sees both which managers were
 * reached and in what order. Their class names are registered by hand, because the front end tells
 * duplicates by the class name without its package. The fixture empties the journal and makes a
 * new front end for every test.
 */
#include "pxl/input/IPxInputManager.h"
#include "pxl/system/frontEnds/InputFrontEnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Outlives a single test, so the fixture has to clear it before each one.
std::vector<std::string> gCalls;

// Input managers that record their calls under a tag.
template <int N>
class Manager : public lang::Object, public IPxInputManager {
    LANG_CLASS(Manager, lang::Object)
public:
    std::string tag = "m";
    void destroy() override { gCalls.push_back(tag + " destroy"); }
    void reset() override { gCalls.push_back(tag + " reset"); }
    void update() override { gCalls.push_back(tag + " update"); }
    void onFocus() override { gCalls.push_back(tag + " focus"); }
    void onFocusLost() override { gCalls.push_back(tag + " focusLost"); }

protected:
    void init(std::string t = "m") {
        Super::init();
        tag = std::move(t);
    }
};

using Keys = Manager<0>;
using Mouse = Manager<1>;
using OtherPackageKeys = Manager<2>;

}  // namespace

// Each instantiation registers under its own name. The local static makes define run once, at the
// first call.
template <>
lang::ClassInfo& Keys::staticClass() {
    static auto& info = lang::ClassInfo::define<Keys>("test.input.Keys", &Super::staticClass(), nullptr);
    return info;
}
template <>
lang::ClassInfo& Mouse::staticClass() {
    static auto& info = lang::ClassInfo::define<Mouse>("test.input.Mouse", &Super::staticClass(), nullptr);
    return info;
}
// Shares the plain name Keys with test.input.Keys although it is a different C++ type.
template <>
lang::ClassInfo& OtherPackageKeys::staticClass() {
    static auto& info = lang::ClassInfo::define<OtherPackageKeys>("other.pkg.Keys", &Super::staticClass(), nullptr);
    return info;
}

class InputFrontEndTest : public ::testing::Test {
protected:
    void SetUp() override { gCalls.clear(); }
    std::shared_ptr<InputFrontEnd> inputs = lang::make<InputFrontEnd>();
};

TEST_F(InputFrontEndTest, RefusesSecondManagerOfSameClassName) {
    auto keys = lang::make<Keys>("keys");
    EXPECT_EQ(inputs->add(keys), keys);
    auto second = lang::make<Keys>("second");
    EXPECT_EQ(inputs->add(second), second) << "the argument comes back either way";
    auto samePlainName = lang::make<OtherPackageKeys>("other");
    EXPECT_EQ(inputs->add(samePlainName), samePlainName);
    // Only the first manager is listed: the second has the same class, and other.pkg.Keys matches
    // it by plain name.
    ASSERT_EQ(inputs->list.size(), 1u);
    EXPECT_EQ(inputs->list[0], keys);
}

TEST_F(InputFrontEndTest, CallsReachManagersInListOrder) {
    inputs->add(lang::make<Keys>("keys"));
    inputs->add(lang::make<Mouse>("mouse"));
    inputs->update();
    inputs->onFocusLost();
    inputs->onFocus();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"keys update", "mouse update", "keys focusLost", "mouse focusLost",
                                                 "keys focus", "mouse focus"}));
}

TEST_F(InputFrontEndTest, ReplaceKeepsPositionAndDestroysNothing) {
    auto keys = lang::make<Keys>("keys");
    auto mouse = lang::make<Mouse>("old");
    inputs->add(keys);
    inputs->add(mouse);
    auto newer = lang::make<Mouse>("new");
    EXPECT_EQ(inputs->replace(mouse, newer), newer);
    inputs->update();
    // The new manager takes slot 1, and no "old destroy" appears: the caller still has to destroy
    // the manager that was replaced.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"keys update", "new update"}));
    auto stranger = lang::make<Mouse>("stranger");
    // The stranger has the same class as the listed manager but is another object, so replace
    // finds no match, returns null and leaves the list as it was.
    EXPECT_EQ(inputs->replace(stranger, lang::make<Mouse>("x")), nullptr);
    EXPECT_EQ(inputs->list.size(), 2u);
    EXPECT_EQ(inputs->list[1], newer);
}

TEST_F(InputFrontEndTest, StateSwitchResetsOnlyWhenAsked) {
    inputs->add(lang::make<Keys>("keys"));
    inputs->onStateSwitch();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"keys reset"}));
    inputs->resetOnStateSwitch = false;
    inputs->onStateSwitch();
    EXPECT_EQ(gCalls.size(), 1u);
}
