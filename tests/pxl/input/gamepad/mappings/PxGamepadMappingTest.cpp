/*
 * Checks the tables that turn input codes into raw control ids, together with the sticks, support
 * flags and flipped axes of each mapping. One shared table of expected layouts feeds three tests:
 * one compares the mapping code by code, one looks for clashes with stick axes, and one pushes
 * controls on a device and reads the pressed codes back. The remaining tests cover what that table
 * does not hold: the choice of sticks by attachment, the base mapping, and the stick objects with
 * their defaults. A change to a model's ids has to be made in the expected layout as well, and in
 * the stick table if a direction id moves.
 */
#include "../GamepadTestEnv.h"

#include "platform/input/GameInputDevice.h"
#include "pxl/input/gamepad/PxGamepadAnalogStick.h"
#include "pxl/input/gamepad/PxGamepadInputCode.h"
#include "pxl/input/gamepad/id/MayflashWiiRemoteID.h"
#include "pxl/input/gamepad/id/SwitchJoyconRightID.h"
#include "pxl/input/gamepad/id/WiiRemoteID.h"
#include "pxl/input/gamepad/id/XInputID.h"
#include "pxl/input/gamepad/lists/PxGamepadButtonList.h"
#include "pxl/input/gamepad/mappings/MayflashWiiRemoteMapping.h"
#include "pxl/input/gamepad/mappings/PxGamepadMapping.h"
#include "pxl/input/gamepad/mappings/WiiRemoteMapping.h"
#include "pxl/input/gamepad/mappings/XInputMapping.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using gamepadtest::makePad;
using Code = PxGamepadInputCode;
using Model = PxGamepadModel;
using Attachment = PxGamepadAttachment;

namespace {

// One model (with one attachment) and its whole table: the raw id of every
// code 0..41 that has one; every other code gives -1.
struct Layout {
    const char* label;
    Model model;
    Attachment attachment;
    // A code left out of the map is expected to give -1. Other negative ids are stored as they
    // are, such as the -5 of the Logitech layout, because getRawID must return exactly that
    // number.
    std::map<int, int> raw;  // code -> raw id
};

// The standard controls under the same names (A 6 ... d-pad right 20,
// triggers 4 and 5), which most models share.
std::map<int, int> standard(std::initializer_list<std::pair<const int, int>> changes) {
    // Codes 15 and 16 are missing here and no layout adds them, so they are expected to give -1
    // for each model.
    std::map<int, int> m = {{0, 6},   {1, 7},   {2, 8},   {3, 9},   {4, 15},  {5, 16},  {6, 10}, {7, 12}, {8, 13},
                            {9, 14},  {10, 11}, {11, 17}, {12, 18}, {13, 19}, {14, 20}, {17, 4}, {18, 5}};
    for (const auto& [code, raw] : changes) {
        if (raw == -1)
            m.erase(code);
        else
            m[code] = raw;
    }
    return m;
}

// Takes the map by value, so the additions go into the caller's temporary or a copy. Unlike
// standard, it gives -1 no special meaning and would store it like any other id.
std::map<int, int> plus(std::map<int, int> m, std::initializer_list<std::pair<const int, int>> more) {
    for (const auto& [code, raw] : more) m[code] = raw;
    return m;
}

// Built once, on the first call, and handed out as a const reference, so the tests that loop over
// it see the same rows and cannot change them for one another.
const std::vector<Layout>& layouts() {
    // Codes 34 to 37 hold the left stick's directions in the order up, right, down, left, and 38
    // to 41 the right stick's. The stick tables list up, down, left, right instead. XInput's left
    // stick has 21, 22, 23, 24 in that order, which gives 34 to 21, 35 to 24, 36 to 22 and 37 to
    // 23 here. Rows without codes 38 to 41 are those with no right stick.
    static const std::vector<Layout> all = {
        {"XInput", Model::XINPUT, Attachment::NONE,
         plus(standard({{10, -1}}), {{34, 21}, {35, 24}, {36, 22}, {37, 23}, {38, 25}, {39, 28}, {40, 26}, {41, 27}})},
        {"unknown (XInput layout)", Model::UNKNOWN, Attachment::NONE,
         plus(standard({{10, -1}}), {{34, 21}, {35, 24}, {36, 22}, {37, 23}, {38, 25}, {39, 28}, {40, 26}, {41, 27}})},
        {"PS4", Model::PS4, Attachment::NONE,
         plus(standard({}), {{34, 22}, {35, 25}, {36, 23}, {37, 24}, {38, 26}, {39, 29}, {40, 27}, {41, 28}})},
        {"MFi", Model::MFI, Attachment::NONE,
         plus(standard({}), {{34, 21}, {35, 24}, {36, 22}, {37, 23}, {38, 25}, {39, 28}, {40, 26}, {41, 27}})},
        {"Switch Pro", Model::SWITCH_PRO, Attachment::NONE,
         plus(standard({{30, 21}}), {{34, 22}, {35, 25}, {36, 23}, {37, 24}, {38, 26}, {39, 29}, {40, 27}, {41, 28}})},
        {"PS Vita", Model::PSVITA, Attachment::NONE,
         plus(standard({{8, -1}, {9, -1}, {10, -1}, {17, -1}, {18, -1}}),
              {{34, 21}, {35, 24}, {36, 22}, {37, 23}, {38, 25}, {39, 28}, {40, 26}, {41, 27}})},
        {"Joy-Con left", Model::SWITCH_JOYCON_LEFT, Attachment::NONE,
         plus(standard({{6, -1}, {9, -1}, {10, -1}, {11, -1}, {12, -1}, {13, -1}, {14, -1}, {18, -1}, {30, 10}}),
              {{34, 22}, {35, 25}, {36, 23}, {37, 24}})},
        {"Joy-Con right", Model::SWITCH_JOYCON_RIGHT, Attachment::NONE,
         plus(standard({{6, -1}, {9, -1}, {11, -1}, {12, -1}, {13, -1}, {14, -1}, {17, -1}, {30, 10}}),
              {{34, 22}, {35, 25}, {36, 23}, {37, 24}})},
        {"OUYA", Model::OUYA, Attachment::NONE,
         plus(standard({{6, -1}, {7, -1}, {10, 16777234}}),
              {{34, 23}, {35, 26}, {36, 24}, {37, 25}, {38, 27}, {39, 30}, {40, 28}, {41, 29}})},
        // The platform's one layout, as for every other pad; GUIDE -5 never
        // matches a control.
        {"Logitech", Model::LOGITECH, Attachment::NONE,
         plus(standard({{10, -5}}), {{34, 24}, {35, 27}, {36, 25}, {37, 26}, {38, 28}, {39, 31}, {40, 29}, {41, 30}})},
        // The Wii Remote and the Mayflash adapter's remote in the same
        // layout: each attachment's own controls; the remote alone reads
        // axes 0 and 1 as the left stick's directions; tilt and pointer
        // sit on the axes 2 and 3 that the remote and Nunchuk leave free.
        {"Wii Remote alone", Model::WII_REMOTE, Attachment::NONE,
         plus(standard({{4, -1}, {5, -1}, {8, -1}, {9, -1}, {17, -1}, {18, -1}}),
              {{26, 2}, {27, 3}, {34, 22}, {35, 25}, {36, 23}, {37, 24}})},
        {"Wii Remote with Nunchuk", Model::WII_REMOTE, Attachment::WII_NUNCHUCK,
         plus(standard({{5, -1}, {8, -1}, {9, -1}, {18, -1}}),
              {{26, 3}, {27, 2}, {34, 28}, {35, 31}, {36, 29}, {37, 30}})},
        {"Wii Remote with Classic Controller", Model::WII_REMOTE, Attachment::WII_CLASSIC_CONTROLLER,
         plus(standard({{8, -1}, {9, -1}}),
              {{34, 28}, {35, 31}, {36, 29}, {37, 30}, {38, 32}, {39, 35}, {40, 33}, {41, 34}})},
        {"Mayflash alone", Model::MAYFLASH_WII_REMOTE, Attachment::NONE,
         plus(standard({{4, -1}, {5, -1}, {8, -1}, {9, -1}, {17, -1}, {18, -1}}),
              {{34, 22}, {35, 25}, {36, 23}, {37, 24}})},
        {"Mayflash with Nunchuk", Model::MAYFLASH_WII_REMOTE, Attachment::WII_NUNCHUCK,
         plus(standard({{5, -1}, {8, -1}, {9, -1}, {18, -1}}),
              {{28, 2}, {29, 3}, {34, 26}, {35, 29}, {36, 27}, {37, 28}})},
        {"Mayflash with Classic Controller", Model::MAYFLASH_WII_REMOTE, Attachment::WII_CLASSIC_CONTROLLER,
         plus(standard({{8, -1}, {9, -1}}),
              {{34, 26}, {35, 29}, {36, 27}, {37, 28}, {38, 26}, {39, 29}, {40, 27}, {41, 28}})},
    };
    return all;
}

// Raw ids that two codes may share: the Mayflash adapter's classic stick
// table gives both sticks the same four direction buttons.
bool sharedOnPurpose(const Layout& layout, int raw) {
    // Raw id 26 belongs to codes 34 and 38, 27 to 36 and 40, 28 to 37 and 41, and 29 to 35 and 39.
    // The attachment is part of the test because the Nunchuk layout uses 26 to 29 too, and there
    // each must still stand for one code.
    return layout.model == Model::MAYFLASH_WII_REMOTE && layout.attachment == Attachment::WII_CLASSIC_CONTROLLER &&
           raw >= 26 && raw <= 29;
}

}  // namespace

TEST(PxGamepadMapping, EveryModelTurnsEveryCodeIntoItsRawIdAndBack) {
    for (const auto& layout : layouts()) {
        SCOPED_TRACE(layout.label);
        auto t = makePad(layout.model, true, layout.attachment);
        const auto& mapping = *t.pad->mapping;
        // Runs past both ends of the codes 0 to 41, so that a code out of range is also shown to
        // give -1 and not to read outside a table.
        for (int code = -3; code <= 43; ++code) {
            auto it = layout.raw.find(code);
            EXPECT_EQ(mapping.getRawID(code), it == layout.raw.end() ? -1 : it->second) << "code " << code;
        }
        // Back: each raw id names exactly one code.
        std::map<int, std::set<int>> codesOf;
        // Turns the mapping round by collecting the codes under each raw id. Codes giving -1 are
        // left out, or they would all gather under one id and look like a clash.
        for (int code = 0; code <= Code::MAX; ++code)
            if (int raw = mapping.getRawID(code); raw != -1) codesOf[raw].insert(code);
        for (const auto& [raw, codes] : codesOf) {
            if (sharedOnPurpose(layout, raw)) continue;
            // Two codes on one raw id would make a single control report two inputs at once.
            EXPECT_EQ(codes.size(), 1u) << "raw id " << raw << " stands for " << codes.size() << " codes";
        }
    }
}

// A stick axis is its own button (down while the axis is out of the dead
// zone), so a code that also read a stick axis would fire whenever the
// stick moves: no model's code may name an axis of its sticks.
TEST(PxGamepadMapping, NoCodeReadsAnAxisOfTheModelsSticks) {
    for (const auto& layout : layouts()) {
        SCOPED_TRACE(layout.label);
        auto t = makePad(layout.model, true, layout.attachment);
        const auto& mapping = *t.pad->mapping;
        for (int code = 0; code <= Code::MAX; ++code) {
            int raw = mapping.getRawID(code);
            if (raw == -1) continue;
            // Whether an axis is free depends on the attachment. The Wii Remote with Nunchuk reads
            // code 26 from axis 3, which is allowed because that attachment has no right stick;
            // with the Classic Controller the right stick takes axes 2 and 3, and that layout has
            // no codes 26 and 27.
            EXPECT_FALSE(t.pad->isAxisForAnalogStick(raw)) << "code " << code << " reads stick axis " << raw;
        }
    }
}

// Through a device: pushing the control under a code's raw id makes the
// pad report that code pressed, and no other code.
TEST(PxGamepadMapping, EachControlOfADeviceReadsAsItsOneCode) {
    for (const auto& layout : layouts()) {
        SCOPED_TRACE(layout.label);
        // Stops before the stick direction codes. Those follow from how far a stick is pushed and
        // have no control of their own to press.
        for (int code = 0; code < Code::LEFT_STICK_DIGITAL_UP; ++code) {
            auto it = layout.raw.find(code);
            // Leaves out codes without a raw id, and ids that do not lie between 0 and the
            // device's last button, such as the Logitech -5, since there is no such control to
            // push.
            if (it == layout.raw.end() || it->second < 0 || it->second > platform::GameInputDevice::BUTTON_EXTRA)
                continue;
            // A new pad for each control, so nothing held down by the code before can show up in
            // the result.
            auto t = makePad(layout.model, true, layout.attachment);
            // The full value 1.0 is outside the dead zone, so ids that are axes, like the triggers
            // on 4 and 5, count as pressed just as buttons do.
            t.set(it->second, 1.0);
            std::vector<int> pressed;
            for (int other = 0; other <= Code::MAX; ++other)
                if (t.pad->pressed->check(other)) pressed.push_back(other);
            // Comparing the whole list catches both faults: a control that reports nothing and one
            // that reports a second code. On XInput, pushing control 4 must give exactly {17}. The
            // loop above also asks for the stick directions, so a stray one would show here.
            EXPECT_EQ(pressed, std::vector<int>{code}) << "control " << it->second;
        }
    }
}

TEST(PxGamepadMapping, ModelsHaveTheirSticksFlagsAndFlippedAxes) {
    struct Case {
        const char* label;
        Model model;
        Attachment attachment;
        bool motion, pointer, rightStick;
        std::vector<int> flipped;  // of the raw axes 0..5
    };
    const Case cases[] = {
        {"XInput", Model::XINPUT, Attachment::NONE, false, false, true, {}},
        {"PS4", Model::PS4, Attachment::NONE, true, true, true, {}},
        {"MFi", Model::MFI, Attachment::NONE, false, false, true, {}},
        {"Switch Pro", Model::SWITCH_PRO, Attachment::NONE, true, false, true, {}},
        {"PS Vita", Model::PSVITA, Attachment::NONE, false, false, true, {1, 3}},
        {"Joy-Con left", Model::SWITCH_JOYCON_LEFT, Attachment::NONE, true, false, false, {}},
        {"Joy-Con right", Model::SWITCH_JOYCON_RIGHT, Attachment::NONE, true, false, false, {}},
        {"OUYA", Model::OUYA, Attachment::NONE, false, false, true, {}},
        {"Logitech", Model::LOGITECH, Attachment::NONE, false, false, true, {}},
        {"Wii Remote alone", Model::WII_REMOTE, Attachment::NONE, true, false, false, {4}},
        {"Wii Remote classic", Model::WII_REMOTE, Attachment::WII_CLASSIC_CONTROLLER, true, false, true, {4}},
        {"Mayflash alone", Model::MAYFLASH_WII_REMOTE, Attachment::NONE, false, true, false, {}},
        {"Mayflash classic", Model::MAYFLASH_WII_REMOTE, Attachment::WII_CLASSIC_CONTROLLER, false, true, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto t = makePad(c.model, true, c.attachment);
        const auto& m = *t.pad->mapping;
        EXPECT_EQ(m.supportsMotion, c.motion);
        EXPECT_EQ(m.supportsPointer, c.pointer);
        // Each model in the table has a left stick, even the Wii and Mayflash remotes without an
        // attachment, whose d-pad takes that place.
        EXPECT_NE(m.getAnalogStick(Code::LEFT_ANALOG_STICK), nullptr);
        EXPECT_EQ(m.getAnalogStick(Code::RIGHT_ANALOG_STICK) != nullptr, c.rightStick);
        // DPAD is a code for a group of buttons and names no stick, so the lookup gives null.
        EXPECT_EQ(m.getAnalogStick(Code::DPAD), nullptr);
        // The lookup must hand back the very object held in leftStick, as pointers are compared
        // here and not contents.
        EXPECT_EQ(m.getAnalogStick(Code::LEFT_ANALOG_STICK), m.leftStick);
        std::vector<int> flipped;
        // Collects the axes in rising order, which the expected lists must follow. Comparing whole
        // lists also catches an axis that is flipped without being listed, so an empty list is a
        // real check.
        for (int axis = 0; axis < 6; ++axis)
            if (m.isAxisFlipped(axis)) flipped.push_back(axis);
        EXPECT_EQ(flipped, c.flipped);
    }
}

TEST(PxGamepadMapping, TheAttachmentChoosesTheWiiSticksAndTables) {
    auto wii = lang::make<WiiRemoteMapping>();
    EXPECT_EQ(wii->attachment, Attachment::NONE);
    // The sticks are compared by identity with the shared objects of the id table, so the mapping
    // must use those and not build equal ones.
    EXPECT_EQ(wii->leftStick, WiiRemoteID::REMOTE_DPAD);
    EXPECT_EQ(wii->rightStick, nullptr);

    // The same mapping object is switched through its setter from here on. Sticks and raw ids both
    // have to follow it, since a setter that stored just the field would leave the d-pad in place
    // as the left stick.
    wii->set_attachment(Attachment::WII_CLASSIC_CONTROLLER);
    EXPECT_EQ(wii->getRawID(Code::RIGHT_SHOULDER), platform::GameInputDevice::BUTTON_RIGHT_SHOULDER);
    EXPECT_EQ(wii->rightStick, WiiRemoteID::RIGHT_ANALOG_STICK);
    // Classic to Nunchuk: the right stick and shoulder go at once.
    wii->set_attachment(Attachment::WII_NUNCHUCK);
    EXPECT_EQ(wii->getRawID(Code::RIGHT_SHOULDER), -1);
    EXPECT_EQ(wii->leftStick, WiiRemoteID::LEFT_ANALOG_STICK);
    EXPECT_EQ(wii->rightStick, nullptr);

    // A mapping made without an attachment is made with NONE: the Mayflash
    // remote alone has its d-pad as the left stick from the start.
    auto mayflash = lang::make<MayflashWiiRemoteMapping>();
    EXPECT_EQ(mayflash->attachment, Attachment::NONE);
    EXPECT_EQ(mayflash->getAnalogStick(Code::LEFT_ANALOG_STICK), MayflashWiiRemoteID::REMOTE_DPAD);
    EXPECT_EQ(mayflash->getAnalogStick(Code::RIGHT_ANALOG_STICK), nullptr);
    // With the attachment given to the constructor, both sticks are right from the start and no
    // call to set_attachment is needed.
    auto classic = lang::make<MayflashWiiRemoteMapping>(Attachment::WII_CLASSIC_CONTROLLER);
    EXPECT_EQ(classic->leftStick, MayflashWiiRemoteID::LEFT_ANALOG_STICK);
    EXPECT_EQ(classic->rightStick, MayflashWiiRemoteID::RIGHT_ANALOG_STICK);
}

TEST(PxGamepadMapping, TheBaseHasNoInputAndStoresTheAttachment) {
    auto base = lang::make<PxGamepadMapping>(Attachment::WII_NUNCHUCK);
    EXPECT_EQ(base->attachment, Attachment::WII_NUNCHUCK);
    // Even codes that the common layout fills give -1 here, as do those just outside the range, so
    // a mapping class that supplies no table has no inputs.
    for (int code = -2; code <= 42; ++code) EXPECT_EQ(base->getRawID(code), -1);
    EXPECT_FALSE(base->isAxisFlipped(1));
    EXPECT_EQ(base->getAnalogStick(Code::LEFT_ANALOG_STICK), nullptr);
    // The setter returns the value it was given, and the next line checks that the field changed
    // too.
    EXPECT_EQ(base->set_attachment(Attachment::NONE), Attachment::NONE);
    EXPECT_EQ(base->attachment, Attachment::NONE);
}

TEST(PxGamepadMapping, IdTablesDescribeTheSticks) {
    struct Case {
        const char* label;
        std::shared_ptr<const PxGamepadAnalogStick> stick;
        std::array<int, 6> values;  // x, y, up, down, left, right
        PxAnalogToDigitalMode mode;
    };
    // The direction ids must agree with the layouts above. Wii right has up 32, down 33, left 34
    // and right 35, which the Classic Controller layout shows as codes 38, 40, 41 and 39. The
    // d-pad row is the one with ONLY_DIGITAL, although it names axes 0 and 1 like a real stick.
    const Case cases[] = {
        {"XInput left", XInputID::LEFT_ANALOG_STICK, {0, 1, 21, 22, 23, 24}, PxAnalogToDigitalMode::BOTH},
        {"XInput right", XInputID::RIGHT_ANALOG_STICK, {2, 3, 25, 26, 27, 28}, PxAnalogToDigitalMode::BOTH},
        {"Joy-Con right", SwitchJoyconRightID::LEFT_ANALOG_STICK, {0, 1, 22, 23, 24, 25}, PxAnalogToDigitalMode::BOTH},
        {"Wii d-pad", WiiRemoteID::REMOTE_DPAD, {0, 1, 22, 23, 24, 25}, PxAnalogToDigitalMode::ONLY_DIGITAL},
        {"Wii right", WiiRemoteID::RIGHT_ANALOG_STICK, {2, 3, 32, 33, 34, 35}, PxAnalogToDigitalMode::BOTH},
        {"Mayflash right", MayflashWiiRemoteID::RIGHT_ANALOG_STICK, {2, 3, 26, 27, 28, 29},
         PxAnalogToDigitalMode::BOTH},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Stops before the dereference on the next line if the id table holds no stick.
        ASSERT_NE(c.stick, nullptr);
        const auto& s = *c.stick;
        // The extra parentheses keep the commas inside the braces from being taken as separate
        // macro arguments.
        EXPECT_EQ((std::array<int, 6>{s.x, s.y, s.rawUp, s.rawDown, s.rawLeft, s.rawRight}), c.values);
        EXPECT_EQ(s.digitalThreshold, 0.5);
        EXPECT_EQ(s.mode, c.mode);
    }
}

TEST(PxGamepadMapping, StickSettingsTakeTheirDefaultsWhereAbsent) {
    using Settings = PxGamepadAnalogStick::Settings;
    // With no settings given, the four direction ids fall back to -1, which stands for no raw id.
    auto bare = lang::make<PxGamepadAnalogStick>(4, 5);
    EXPECT_EQ((std::array<int, 6>{bare->x, bare->y, bare->rawUp, bare->rawDown, bare->rawLeft, bare->rawRight}),
              (std::array<int, 6>{4, 5, -1, -1, -1, -1}));
    EXPECT_EQ(bare->digitalThreshold, 0.5);
    EXPECT_EQ(bare->mode, PxAnalogToDigitalMode::BOTH);
    // Each setting has its own default: giving up and threshold leaves the down id at -1 and the
    // mode at BOTH. Designated initializers must follow the order in which the fields are
    // declared, so moving fields in Settings can break this line.
    auto thresholdOnly = lang::make<PxGamepadAnalogStick>(0, 1, Settings{.up = 7, .threshold = 0.25});
    EXPECT_EQ(thresholdOnly->rawUp, 7);
    EXPECT_EQ(thresholdOnly->rawDown, -1);
    EXPECT_EQ(thresholdOnly->digitalThreshold, 0.25);
    EXPECT_EQ(thresholdOnly->mode, PxAnalogToDigitalMode::BOTH);
}
