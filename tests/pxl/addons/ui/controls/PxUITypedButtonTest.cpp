/*
 * Covers a button from its skin to its events. A skin is built by cutting a strip or taking one
 * image per state, stretching the pieces by their slices and stacking them into one tall bitmap,
 * which the cache shares under a key that spells out the request. Plain skins normally have three
 * frames (normal, over, pressed), and toggle skins have six, the last three for the toggled
 * states. The pointer, or a forced handler name, changes the state, and from there the animation,
 * the label and the reported events follow. Skin tests compare single pixels, while input tests
 * collect the events in order.
 */
#include "pxl/addons/ui/controls/PxUITypedButton.h"

#include "lang/Exception.h"
#include "platform/display/BitmapData.h"
#include "pxl/PxG.h"
#include "pxl/addons/ui/controls/PxUI9SliceSprite.h"
#include "pxl/addons/ui/text/PxUIText.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/input/PxInput.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "pxl/ui/PxButtonEvent.h"
#include "tests/pxl/addons/ui/ControlTestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Assets = std::vector<lang::Dynamic>;
using Slices = std::vector<std::optional<std::vector<std::int32_t>>>;

// Both helpers return shared lists because the loader pads the lists in place and the button may
// keep them. Tests can then look at their own copy of the pointer afterwards.
IPxUIButton::AssetList assets(Assets list) { return std::make_shared<Assets>(std::move(list)); }
IPxUIButton::SliceLists slices(Slices list) { return std::make_shared<Slices>(std::move(list)); }

// Opaque colours, one per source frame, so a single pixel tells which source frame a state shows.
constexpr std::uint32_t RED = 0xFFFF0000u, GREEN = 0xFF00FF00u, BLUE = 0xFF0000FFu, YELLOW = 0xFFFFFF00u;
constexpr std::uint32_t WHITE = 0xFFFFFFFFu;

class PxUITypedButtonTest : public controltest::ControlTest {
protected:
    std::shared_ptr<PxUITypedButton> button(double x = 0, double y = 0) {
        // No skin is loaded here. Each test chooses its own loader, and some rely on a resize to
        // load the built-in skin.
        return keep(lang::make<PxUITypedButton>(x, y));
    }
    std::string animationName(const PxUITypedButton& b) {
        // A button without an animation controller, or one with no animation name, gives an empty
        // string.
        return b.madeAnimation() ? b.madeAnimation()->get_name().value_or("") : "";
    }
};

TEST_F(PxUITypedButtonTest, DefaultSkinsAreCutStretchedAndShared) {
    auto plain = button();
    plain->loadGraphicSlice9();
    // The key names the asset, the slices, the source frame, the final size and the frame indices.
    // Anything that changes the picture has to be part of it, or two different skins would share
    // one graphic.
    const std::string key = "[pxl/pxl-ui/img/button.png]_slice9=[[6,6,11,11]]_src=18x18_final=80x20_fi=[0,1,2]"
                            "_all_multiframe";
    ASSERT_TRUE(PxG::bitmap->getByKey(key));
    EXPECT_EQ(plain->graphic, PxG::bitmap->getByKey(key));
    EXPECT_EQ(plain->graphic->bitmap->width(), 80);
    // The frames lie below each other: 3 frames of 20 make 60. The toggle skin further down has 6
    // * 20 = 120.
    EXPECT_EQ(plain->graphic->bitmap->height(), 60);
    EXPECT_EQ(plain->numFrames, 3);
    EXPECT_EQ(plain->get_width(), 80);
    EXPECT_EQ(plain->get_height(), 20);
    EXPECT_FALSE(plain->_slice9_assets) << "the built-in skin is not kept as the caller's assets";
    EXPECT_EQ(plain->_src_w, 18);
    EXPECT_EQ(plain->_src_h, 18);
    EXPECT_FALSE(cacheHasKeyWith("{x:")) << "the cut frames left the cache with the skin loaded";
    EXPECT_TRUE(PxUI9SliceSprite::cacheCounter.empty()) << "the stretching sprites are gone";

    // Counted before the second button exists, to show that its skin does not add a whole new set
    // of cache entries.
    const std::size_t cached = PxG::bitmap->_cache.size();
    auto second = button();
    second->loadGraphicSlice9();
    EXPECT_EQ(second->graphic, plain->graphic) << "a second button finds the skin under its key";
    EXPECT_LE(PxG::bitmap->_cache.size(), cached + 1);

    auto toggle = button();
    toggle->loadGraphicSlice9(nullptr, 80, 20, nullptr, 0, -1, true);
    const std::string toggleKey = "[pxl/pxl-ui/img/button_toggle.png]_slice9=[[6,6,11,11]]_src=18x18_final=80x20"
                                  "_fi=[0,1,2,3,4,5]_all_multiframe";
    ASSERT_TRUE(PxG::bitmap->getByKey(toggleKey));
    EXPECT_EQ(toggle->graphic->bitmap->width(), 80);
    EXPECT_EQ(toggle->graphic->bitmap->height(), 120);
    EXPECT_EQ(toggle->numFrames, 6);
    EXPECT_TRUE(toggle->has_toggle);

    // The frames are the stretched states: the middle of each is the
    // middle of its 18 x 18 source frame.
    auto source = platform::BitmapData::loadPNG(testsupport::sourceDir() + "/pxl/embedded/pxl-ui/img/button.png");
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(skinPixel(*plain, frame, 40, 10, 20), source->getPixel32(9, frame * 18 + 9)) << "frame " << frame;
}

TEST_F(PxUITypedButtonTest, FrameIndexListsArePaddedAndClamped) {
    // Missing entries are filled with their position less one, but not below 0. For {3} the second
    // entry becomes 0 and the third 1. For an empty list the first becomes 0 too, which gives 0,
    // 0, 1. Given entries are limited to 0 to 5, so 7 turns into 5 and -2 into 0.
    struct Case {
        const char* label;
        std::vector<std::int32_t> given;
        bool toggle;
        std::vector<std::int32_t> expected;
    } cases[] = {
        {"one entry on a plain button", {3}, false, {3, 0, 1}},
        {"entries clamped into 0..5", {7, -2}, false, {5, 0, 1}},
        {"an empty list", {}, false, {0, 0, 1}},
        {"a toggle button takes six", {1}, true, {1, 0, 1, 2, 3, 4}},
        {"a full list is kept", {2, 1, 0}, false, {2, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto b = button();
        // The list is held by a shared pointer, and the button keeps that very list. A later
        // change by the caller would therefore be seen by the button.
        auto indices = std::make_shared<std::vector<std::int32_t>>(c.given);
        b->loadGraphicSlice9(nullptr, 80, 20, nullptr, 0, -1, c.toggle, 0, 0, indices);
        EXPECT_EQ(*indices, c.expected) << "the caller's list is lengthened in place";
        EXPECT_EQ(b->_frame_indeces, indices);
    }
}

TEST_F(PxUITypedButtonTest, FrameIndicesPickTheFramesOfEachState) {
    addStrip("strip", 4, 4, {RED, GREEN, BLUE});
    // Each position in the list is a state and each value a source frame. With 2, 0, 1 the normal
    // state shows the third frame of the strip, which is blue.
    auto b = button();
    b->loadGraphicSlice9(assets({lang::Dynamic("strip")}), 4, 4, nullptr, 0, -1, false, 4, 4,
                         std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{2, 0, 1}));
    EXPECT_EQ(skinPixel(*b, 0, 1, 1, 4), BLUE);
    EXPECT_EQ(skinPixel(*b, 1, 1, 1, 4), RED);
    EXPECT_EQ(skinPixel(*b, 2, 1, 1, 4), GREEN);

    // An index with no frame of its own (3 on a plain button) shows nothing.
    auto missing = button();
    // The single entry is first padded to 3, 0, 1. The normal state thus points past the three
    // source frames, while over and pressed show the first and second.
    missing->loadGraphicSlice9(assets({lang::Dynamic("strip")}), 4, 4, nullptr, 0, -1, false, 4, 4,
                               std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{3}));
    EXPECT_EQ(skinPixel(*missing, 0, 1, 1, 4), 0u);
    EXPECT_EQ(skinPixel(*missing, 1, 1, 1, 4), RED);
    EXPECT_EQ(skinPixel(*missing, 2, 1, 1, 4), GREEN);
}

TEST_F(PxUITypedButtonTest, StripsOfThreeAndFourFramesOnToggleButtons) {
    // Three frames: the toggled ones lie below the image and are white.
    addStrip("three", 6, 6, {RED, GREEN, BLUE});
    auto three = button();
    three->loadGraphicSlice9(assets({lang::Dynamic("three")}), 6, 6, nullptr, 0, -1, true, 6, 6);
    ASSERT_EQ(three->numFrames, 6);
    // The image is 3 * 6 = 18 high, so the toggled frames would start at 18, 24 and 30, all past
    // its lower edge.
    const std::uint32_t threeExpected[] = {RED, GREEN, BLUE, WHITE, WHITE, WHITE};
    for (int f = 0; f < 6; ++f) EXPECT_EQ(skinPixel(*three, f, 2, 2, 6), threeExpected[f]) << "frame " << f;

    // Four frames: the fourth for toggled normal and over, the pressed one
    // for toggled pressed.
    addStrip("four", 6, 6, {RED, GREEN, BLUE, YELLOW});
    auto four = button();
    four->loadGraphicSlice9(assets({lang::Dynamic("four")}), 6, 6, nullptr, 0, -1, true, 6, 6);
    // In source frames this reads 0, 1, 2, 3, 3, 2.
    const std::uint32_t fourExpected[] = {RED, GREEN, BLUE, YELLOW, YELLOW, BLUE};
    for (int f = 0; f < 6; ++f) EXPECT_EQ(skinPixel(*four, f, 2, 2, 6), fourExpected[f]) << "frame " << f;
}

TEST_F(PxUITypedButtonTest, OneAssetNeedsAFrameSize) {
    addStrip("strip", 4, 4, {RED, GREEN, BLUE});
    auto b = button();
    // Kept to show that the error comes before anything on the button is replaced.
    const auto before = b->graphic;
    try {
        b->loadGraphicSlice9(assets({lang::Dynamic("strip")}), 40, 10);
        // Reached when no exception is thrown, so that a silent success counts as a failure.
        FAIL() << "no error";
    } catch (const lang::Exception& e) {
        // A part of the message is searched for, so text around it does not matter.
        EXPECT_NE(std::string(e.what()).find("Ambiguous situation! If you only provide one asset, you MUST provide "
                                             "src_w and src_h."),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(b->graphic, before) << "nothing was loaded";

    // An asset exactly one frame high is the only frame, uncut.
    addImage("single", 5, 5, [](int x, int) { return x < 2 ? RED : GREEN; });
    auto whole = button();
    whole->loadGraphicSlice9(assets({lang::Dynamic("single")}), 5, 5, nullptr, 0, -1, false, 5, 5);
    // Without slices the key says null, and as the image is taken whole it lacks the multiframe
    // ending.
    EXPECT_TRUE(PxG::bitmap->getByKey("[single]_slice9=null_src=5x5_final=5x5_fi=[0,1,2]_all"));
    EXPECT_EQ(whole->numFrames, 1);
    EXPECT_EQ(skinPixel(*whole, 0, 0, 0, 5), RED);
    EXPECT_EQ(skinPixel(*whole, 0, 4, 4, 5), GREEN);
}

TEST_F(PxUITypedButtonTest, SeparateAssetsPerState) {
    // An empty first asset: a transparent placeholder of three frames.
    auto blank = button();
    blank->loadGraphicSlice9(assets({lang::Dynamic(""), lang::Dynamic(""), lang::Dynamic("")}), 50, 16);
    EXPECT_TRUE(blank->_no_graphic);
    EXPECT_EQ(blank->graphic->bitmap->width(), 50);
    // Three states of 16 give 48, so even a placeholder has the full stack of frames.
    EXPECT_EQ(blank->graphic->bitmap->height(), 48);
    EXPECT_EQ(skinPixel(*blank, 1, 25, 8, 16), 0u);
    // The placeholder is rebuilt on a resize too, so the size limit must hold on this path as
    // well.
    EXPECT_THROW(blank->resize(50, 1e9), lang::Exception) << "a skin larger than a bitmap may be";

    // Sliced images, one per state, stretched to the size.
    auto rows = button();
    // The three images have different slices, so each state must be cut by the list at its own
    // position. The stretched rows are then stacked: 3 * 12 = 36.
    rows->loadGraphicSlice9(assets({lang::Dynamic("pxl/pxl-ui/img/invis.png"),
                                    lang::Dynamic("pxl/pxl-ui/img/hilight.png"),
                                    lang::Dynamic("pxl/pxl-ui/img/hilight.png")}),
                            60, 12, slices({std::vector<std::int32_t>{1, 1, 14, 14}, std::vector<std::int32_t>{1, 1, 3, 3},
                                            std::vector<std::int32_t>{1, 1, 3, 3}}));
    EXPECT_EQ(rows->get_width(), 60);
    EXPECT_EQ(rows->get_height(), 12);
    EXPECT_EQ(rows->graphic->bitmap->height(), 36);
    // Each state was stretched by a temporary sprite, and an empty counter shows that none of them
    // still holds on to its graphic.
    EXPECT_TRUE(PxUI9SliceSprite::cacheCounter.empty());

    // Four assets make a toggle button; with the three default indices the
    // toggled states all show the first frame.
    addImage("a", 3, 3, [](int, int) { return RED; });
    addImage("b", 3, 3, [](int, int) { return GREEN; });
    addImage("c", 3, 3, [](int, int) { return BLUE; });
    addImage("d", 3, 3, [](int, int) { return YELLOW; });
    auto four = button();
    // One slice list is given for four images, so the lists for the others have to be filled in.
    // The toggle flag is not passed: the number of images alone decides it.
    four->loadGraphicSlice9(assets({lang::Dynamic("a"), lang::Dynamic("b"), lang::Dynamic("c"), lang::Dynamic("d")}),
                            3, 3, slices({std::vector<std::int32_t>{1, 1, 2, 2}}));
    EXPECT_TRUE(four->has_toggle);
    ASSERT_EQ(four->numFrames, 6);
    // Yellow is missing although its image was passed, since no frame index points to the fourth
    // image.
    const std::uint32_t expected[] = {RED, GREEN, BLUE, RED, RED, RED};
    for (int f = 0; f < 6; ++f) EXPECT_EQ(skinPixel(*four, f, 1, 1, 3), expected[f]) << "frame " << f;

    // The padded lists are the caller's own; an image without slices is
    // used as it is, a missing one leaves the skin a frame shorter (the
    // pressed state then shows the last frame).
    auto given = assets({lang::Dynamic("a"), lang::Dynamic("b")});
    auto givenSlices = slices({std::vector<std::int32_t>{1, 1, 2, 2}});
    auto two = button();
    // Two images and one slice list are both padded to the three states of a plain button.
    two->loadGraphicSlice9(given, 3, 3, givenSlices);
    EXPECT_EQ(given->size(), 3u);
    EXPECT_EQ(givenSlices->size(), 3u);
    // The caller's list is kept so that a later resize can build the skin again from it.
    EXPECT_EQ(two->_slice9_assets, given);
    ASSERT_EQ(two->numFrames, 2);
    EXPECT_EQ(skinPixel(*two, 0, 1, 1, 3), RED);
    EXPECT_EQ(skinPixel(*two, 1, 1, 1, 3), GREEN);

    // Without slices every state needs an image: "" is an unknown asset.
    auto unsliced = button();
    // The same two images worked above with slices. Here the padded third state has no image to
    // load, and that is an error instead of a shorter skin.
    EXPECT_THROW(unsliced->loadGraphicSlice9(assets({lang::Dynamic("a"), lang::Dynamic("b")}), 3, 3),
                 lang::Exception);
}

TEST_F(PxUITypedButtonTest, UpOverDownStripsAndTheirCache) {
    addStrip("updown", 5, 5, {RED, GREEN, BLUE});
    auto b = button();
    // The frame size comes from the image: its full width of 5, and a third of its height of 15.
    // The key given here names the finished skin in the cache.
    b->loadGraphicsUpOverDown(lang::Dynamic("updown"), false, std::string("updown-skin"));
    EXPECT_EQ(b->get_width(), 5);
    EXPECT_EQ(b->numFrames, 3);
    EXPECT_EQ(b->resize_ratio, -1);
    ASSERT_TRUE(PxG::bitmap->getByKey("updown-skin"));

    auto again = button();
    again->loadGraphicsUpOverDown(lang::Dynamic("updown"), false, std::string("updown-skin"));
    EXPECT_EQ(again->graphic, PxG::bitmap->getByKey("updown-skin")) << "the cached skin is reused";

    addStrip("updown6", 5, 5, {RED, GREEN, BLUE, YELLOW, RED, GREEN});
    auto toggle = button();
    // With the toggle flag the height is divided by six instead of three: 30 / 6 = 5. Frame 3 is
    // then the toggled normal state.
    toggle->loadGraphicsUpOverDown(lang::Dynamic("updown6"), true);
    EXPECT_TRUE(toggle->has_toggle);
    EXPECT_EQ(toggle->numFrames, 6);
    EXPECT_EQ(skinPixel(*toggle, 3, 2, 2, 5), YELLOW);
}

TEST_F(PxUITypedButtonTest, LabelPositionsRoundHalvesUp) {
    // The expected values fit adding a half and then dropping the fraction. So 10.5 becomes 11,
    // -1.5 becomes -1, and -0.7 becomes -0.2 and ends on 0 rather than on -1.
    struct Case {
        const char* label;
        double x;
        bool round;
        double expected;
    } cases[] = {
        {"a half goes up", 10.5, true, 11},
        {"below a half goes down", 10.4, true, 10},
        {"small negatives end on 0", -0.7, true, 0},
        {"-1.5 goes up to -1", -1.5, true, -1},
        {"no rounding", 10.5, false, 10.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto b = button();
        auto label = keep(lang::make<PxSprite>());
        label->makeGraphic(4, 4);
        b->set_label(label);
        b->round_labels = c.round;
        // Both kinds of offset are cleared, so the label's position is that of the button and any
        // difference comes from rounding.
        b->setCenterLabelOffset(0, 0);
        b->setAllLabelOffsets(0, 0);
        // Moving the button places the label at once, without waiting for an update. Both axes get
        // the same value to test each of them.
        b->set_x(c.x);
        b->set_y(c.x);
        EXPECT_EQ(label->x, c.expected);
        EXPECT_EQ(label->y, c.expected);
        // An update places the label again. If it rounded differently, the label would jump by a
        // pixel after a move.
        b->update(1.0 / 60);
        EXPECT_EQ(label->x, c.expected) << "the update places it the same way";
    }
}

TEST_F(PxUITypedButtonTest, ResizingRebuildsTheSkin) {
    auto b = button(100, 50);
    // Zeros stand for the default size of 80 x 20. No skin was loaded before, so the resize also
    // has to fetch the built-in one, as the cache key shows.
    b->resize(0, 0);
    EXPECT_EQ(b->get_width(), 80);
    EXPECT_EQ(b->get_height(), 20);
    EXPECT_TRUE(cacheHasKeyWith("_final=80x20_fi=[0,1,2]"));

    // The bottom-right corner stays where it was.
    b->resize_point = PxPoint::get(1, 1);
    b->resize(120, 30);
    EXPECT_EQ(b->get_width(), 120);
    EXPECT_EQ(b->get_height(), 30);
    EXPECT_EQ(b->x + b->get_width(), 180);
    EXPECT_EQ(b->y + b->get_height(), 70);

    // A resizable label keeps its margins when asked to.
    auto text = lang::make<PxUIText>(0.0, 0.0, 60.0, std::string("Label"));
    auto labelled = button();
    labelled->loadGraphicSlice9();
    labelled->set_label(text);
    // Set before the resize, because the label's width is adjusted as part of it.
    labelled->autoResizeLabel = true;
    // The margin is the part of the button the text does not cover. It stays the same, so the text
    // grows by the same 20 as the button, from 80 to 100.
    const double margin = labelled->get_width() - text->get_width();
    labelled->resize(100, 20);
    EXPECT_EQ(text->get_width(), 100 - margin);

    // A resize keeps the caller's skin, and a ratio corrects the height.
    addStrip("strip", 4, 4, {RED, GREEN, BLUE});
    auto own = button();
    // The ratio of 4 is width to height, and the first size of 40 x 10 fits it already.
    own->loadGraphicSlice9(assets({lang::Dynamic("strip")}), 40, 10, slices({std::vector<std::int32_t>{1, 1, 2, 2}}),
                           0, 4.0, false, 4, 4);
    // The width is kept and the height follows from it: 60 / 4 = 15, not the 60 asked for.
    own->resize(60, 60);
    EXPECT_EQ(own->get_width(), 60);
    EXPECT_EQ(own->get_height(), 15);
    // Blue in the pressed frame proves that the rebuilt skin is the caller's strip and not the
    // built-in one.
    EXPECT_EQ(skinPixel(*own, 2, 3, 3, 15), BLUE);
}

TEST_F(PxUITypedButtonTest, PointerDrivesTheStatesAndEvents) {
    // The button covers 20 to 100 across and 20 to 40 down, so 30, 25 is inside it and 200, 120 is
    // outside.
    auto b = button(20, 20);
    b->loadGraphicSlice9();
    b->params = std::make_shared<lang::Array>(lang::Array{lang::Dynamic("go")});
    int clicks = 0;
    b->onUp->callback = [&] { ++clicks; };
    const std::vector<std::shared_ptr<PxBasic>> widgets{b};

    // The change from out to over is visible for one step. One advance later the pointer simply is
    // over the button.
    moveTo(30, 25, widgets);
    EXPECT_EQ(b->status, PxTypedButton::HIGHLIGHT);
    EXPECT_TRUE(b->get_justMousedOver());
    EXPECT_EQ(animationName(*b), "highlight");
    advance(widgets);
    EXPECT_TRUE(b->get_mouseIsOver());
    EXPECT_FALSE(b->get_justMousedOver());

    pressAt(30, 25, widgets);
    EXPECT_EQ(b->status, PxTypedButton::PRESSED);
    EXPECT_EQ(animationName(*b), "pressed");
    releaseAt(30, 25, widgets);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->status, PxTypedButton::HIGHLIGHT) << "released, and still under the pointer";

    // The pointer leaves without a button held, so this adds an out event and no further click.
    moveTo(200, 120, widgets);
    EXPECT_TRUE(b->get_mouseIsOut());
    const auto events = takeEvents();
    // The second over event comes from the release: the pointer is still on the button, so it goes
    // from pressed back to highlighted and reports that.
    EXPECT_EQ(events, (std::vector<std::string>{"over_button:null", "down_button:null", "click_button:null",
                                                "over_button:null", "out_button:null"}));
    advance(widgets);
    EXPECT_EQ(takeEvents(), std::vector<std::string>{}) << "each change is reported once: a still pointer, nothing";
    EXPECT_FALSE(b->toggled) << "a button without a toggle keeps it";

    // Events carry the button and its params.
    b->forceStateHandler("click_button");
    // The list was emptied before, so this one event stems from the forced handler, which needs no
    // pointer.
    ASSERT_EQ(screen->events.size(), 1u);
    EXPECT_EQ(screen->events[0].sender, b);
    EXPECT_EQ(screen->events[0].params, b->params);
}

TEST_F(PxUITypedButtonTest, AClickFlipsTheToggleBeforeTheCallbackAndTheEvent) {
    auto b = button(20, 20);
    b->loadGraphicSlice9(nullptr, 80, 20, nullptr, 0, -1, true);
    std::vector<std::string> seen;
    // The callback notes the state as it finds it, which shows what has already happened when it
    // runs.
    b->onUp->callback = [&] { seen.push_back(std::string(b->toggled ? "on " : "off ") + animationName(*b)); };
    clickAt(30, 25, {b});
    clickAt(30, 25, {b});
    // On the first click the toggle is already on and the animation is still the pressed one, in
    // its toggled form. The second click turns it off again, again before the callback.
    EXPECT_EQ(seen, (std::vector<std::string>{"on pressed_toggled", "off pressed"}));
    EXPECT_FALSE(b->toggled);

    // On a button without a toggle, `toggled` is stored but changes nothing.
    auto plain = button();
    plain->loadGraphicSlice9();
    // The value is stored as given, but the animation is chosen by whether the button has a
    // toggle, so it stays on the plain one.
    plain->set_toggled(true);
    plain->update(1.0 / 60);
    EXPECT_TRUE(plain->toggled);
    EXPECT_EQ(animationName(*plain), "normal");
}

TEST_F(PxUITypedButtonTest, ForcedHandlersAreNamedExactly) {
    // A status of -1 marks names that must do nothing. Names are compared with their case, so
    // Click_Button is as unknown as hover.
    struct Case {
        const char* name;
        std::vector<std::string> events;
        std::int32_t status;
    } cases[] = {
        {"click_button", {"click_button:null"}, PxTypedButton::NORMAL},
        {"down_button", {"down_button:null"}, PxTypedButton::PRESSED},
        {"over_button", {"over_button:null"}, PxTypedButton::HIGHLIGHT},
        {"out_button", {"out_button:null"}, PxTypedButton::NORMAL},
        {"Click_Button", {}, -1},
        {"hover", {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = button();
        b->loadGraphicSlice9(nullptr, 80, 20, nullptr, 0, -1, true);
        // Starting from the highlighted state makes a change to normal or pressed visible. For
        // over_button the status is the same either way, so there the event is the proof.
        b->set_status(PxTypedButton::HIGHLIGHT);
        b->forceStateHandler(c.name);
        EXPECT_EQ(takeEvents(), c.events);
        EXPECT_EQ(b->status, c.status == -1 ? PxTypedButton::HIGHLIGHT : c.status);
        // Of these names click_button alone flips the toggle; pressing, hovering and leaving do
        // not.
        EXPECT_EQ(b->toggled, std::string(c.name) == "click_button");
    }

    // Without broadcasting the states still change.
    auto quiet = button();
    quiet->loadGraphicSlice9(nullptr, 80, 20, nullptr, 0, -1, true);
    // With the broadcast off no event is reported, but the toggle still has to flip.
    quiet->broadcastToPxUI = false;
    quiet->forceStateHandler("click_button");
    EXPECT_TRUE(quiet->toggled);
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(PxUITypedButtonTest, LabelColoursAndVisibilityFollowTheStates) {
    auto b = button();
    b->loadGraphicSlice9(nullptr, 80, 20, nullptr, 0, -1, true);
    auto label = keep(lang::make<PxSprite>());
    label->makeGraphic(4, 4);
    b->set_label(label);
    // A button may have no toggle label. Setting none is accepted and gives null back.
    EXPECT_EQ(b->set_toggle_label(nullptr), nullptr);

    // A colour set only for "up" stays through over and down; none keeps
    // the label's own.
    label->set_color(PxColor(0xFF123456u));
    b->forceStateHandler("over_button");
    EXPECT_EQ(label->color, PxColor(0xFF123456u));
    // Setting a colour does not repaint the label. The next state change applies it, here the move
    // to the normal state.
    b->up_color = PxColor(0xFFAA0000u);
    b->forceStateHandler("out_button");
    EXPECT_EQ(label->color, PxColor(0xFFAA0000u));
    b->forceStateHandler("over_button");
    b->forceStateHandler("down_button");
    EXPECT_EQ(label->color, PxColor(0xFFAA0000u));
    // The click flips the toggle first and then picks the colour, so the toggled one is used
    // although the button was not toggled before.
    b->up_toggle_color = PxColor(0xFF00AA00u);
    b->forceStateHandler("click_button");
    EXPECT_EQ(label->color, PxColor(0xFF00AA00u)) << "the toggled colour after the flip";

    // A toggle label replaces the label while toggled; per-state
    // visibility lasts until the next update puts the matching label back.
    auto other = keep(lang::make<PxSprite>());
    other->makeGraphic(4, 4);
    EXPECT_EQ(b->set_toggle_label(other), other);
    // The button is toggled from the click above, so pressing it uses the toggled setting and
    // hides the toggle label. The plain label is hidden already, which leaves none on show until
    // the update.
    b->down_toggle_visible = false;
    b->forceStateHandler("down_button");
    EXPECT_FALSE(other->visible);
    EXPECT_FALSE(label->visible);
    b->update(1.0 / 60);
    EXPECT_TRUE(other->visible);
    EXPECT_FALSE(label->visible);
    // Turning the toggle off swaps the labels back, with the update doing the swap.
    b->set_toggled(false);
    b->update(1.0 / 60);
    EXPECT_TRUE(label->visible);
    EXPECT_FALSE(other->visible);

    // Hiding the button forgets the pointer over it.
    b->forceStateHandler("over_button");
    EXPECT_TRUE(b->get_mouseIsOver());
    b->set_visible(false);
    EXPECT_TRUE(b->get_justMousedOut());
}

TEST_F(PxUITypedButtonTest, SkippedButtonsIgnoreThePointer) {
    auto b = button(20, 20);
    b->loadGraphicSlice9();
    // While the flag is set, a full click changes neither the state nor the event list. The same
    // click after clearing it proves that the position was right and the flag was the cause.
    b->set_skipButtonUpdate(true);
    clickAt(30, 25, {b});
    EXPECT_EQ(b->status, PxTypedButton::NORMAL);
    EXPECT_TRUE(takeEvents().empty());
    b->set_skipButtonUpdate(false);
    clickAt(30, 25, {b});
    EXPECT_FALSE(takeEvents().empty());
}

TEST_F(PxUITypedButtonTest, CopyStyleAndDestroyTwice) {
    auto from = button();
    // Each value set here is unlike what a fresh button has in the checks, and covers one kind of
    // style data: a colour, a visibility flag, points and a list of numbers.
    from->up_color = PxColor(0xFF010203u);
    from->down_toggle_visible = false;
    from->setCenterLabelOffset(3, 4);
    from->labelOffsets[2]->set(5, 6);
    from->labelAlphas = {0.5, 0.6, 0.7, 0.8};
    auto to = button();
    to->copyStyle(from);
    EXPECT_EQ(to->up_color, PxColor(0xFF010203u));
    EXPECT_FALSE(to->down_toggle_visible);
    // Offsets are compared by value and not by pointer, so the test does not settle how the points
    // are carried over.
    EXPECT_EQ(to->_centerLabelOffset->x, 3);
    EXPECT_EQ(to->_centerLabelOffset->y, 4);
    EXPECT_EQ(to->labelOffsets[2]->x, 5);
    EXPECT_EQ(to->labelAlphas, (std::vector<double>{0.5, 0.6, 0.7, 0.8}));

    // A point is set so that destroy has one to let go of. It must be null afterwards, or the
    // second destroy would meet it again.
    to->resize_point = PxPoint::get(0.5, 0.5);
    to->destroy();
    EXPECT_EQ(to->resize_point, nullptr);
    // These last calls have no checks of their own. They pass if a destroyed button accepts
    // another destroy, an update and a forced click without failing.
    to->destroy();
    to->update(1.0 / 60);
    to->forceStateHandler("click_button");
}

}  // namespace
