#include "GamepadTestEnv.h"

#include "platform/input/GameInput.h"
#include "platform/input/GameInputDevice.h"
#include "pxl/input/PxInputStatus.h"
#include "pxl/input/gamepad/PxGamepadButton.h"
#include "pxl/input/gamepad/PxGamepadInputCode.h"
#include "pxl/input/gamepad/lists/PxGamepadButtonList.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using Code = PxGamepadInputCode;
using Device = platform::GameInputDevice;
using Model = PxGamepadModel;
using platform::GameInput;

TEST(PxGamepadManager, FindsTheModelFromTheDeviceName) {
    struct Case {
        std::optional<std::string> name;
        Model model;
    };
    const Case cases[] = {
        {"Wireless Controller", Model::PS4},
        {"Sony PS4 Controller", Model::PS4},
        {"OUYA Game Controller", Model::OUYA},
        {"Logitech PS4 pad", Model::PS4},  // the PS4 test comes first
        {"Xbox Wireless Controller", Model::PS4},  // "wireless controller"
        {"Xbox 360 Controller", Model::XINPUT},
        {"Microsoft X-Box 360 pad", Model::XINPUT},
        {"Xbox One Controller", Model::UNKNOWN},  // "xbox" without "360"
        {"XInput Controller", Model::XINPUT},
        {"Logitech Gamepad F310", Model::LOGITECH},
        {"Nintendo RVL-CNT-01-TR", Model::WII_REMOTE},
        {"Nintendo RVL-CNT-01", Model::WII_REMOTE},
        {"Mayflash WiiMote PC Adapter", Model::MAYFLASH_WII_REMOTE},
        {"Mayflash_WiiMote_PC_Adapter", Model::UNKNOWN},  // underscores vanish, no spaces left
        {"Pro Controller", Model::SWITCH_PRO},
        {"Nintendo Switch Pro Controller", Model::SWITCH_PRO},
        {"Joy-Con L+R", Model::SWITCH_PRO},
        {"Joy-Con (L)", Model::SWITCH_JOYCON_LEFT},
        {"Joy-Con (R)", Model::SWITCH_JOYCON_RIGHT},
        {"JOY_CON (r)", Model::SWITCH_JOYCON_RIGHT},
        {"Generic MFi Gamepad", Model::MFI},
        {"Comfit pad", Model::MFI},  // "mfi" inside a word
        {"PS Vita", Model::UNKNOWN},  // never detected
        {"", Model::UNKNOWN},
        {std::nullopt, Model::UNKNOWN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.value_or("(no name)"));
        EXPECT_EQ(PxGamepadManager::getModelFromDeviceName(c.name), c.model);
    }
}

// A manager following the hub, and devices plugged in and out through the
// hub's own functions (the same path as the machine's controllers).
class PxGamepadManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = lang::make<PxGamepadManager>();
        manager->deviceConnected->add(lang::Func<void(std::shared_ptr<PxGamepad>)>(
            [this](std::shared_ptr<PxGamepad> pad) { events.push_back("+" + std::to_string(pad->id)); }));
        manager->deviceDisconnected->add(lang::Func<void(std::shared_ptr<PxGamepad>)>(
            [this](std::shared_ptr<PxGamepad> pad) {
                events.push_back("-" + std::to_string(pad->id) + (pad->connected ? "" : " destroyed"));
            }));
    }
    void TearDown() override {
        for (const auto& device : plugged) GameInput::removeDevice(device);
        manager->destroy();
    }

    std::shared_ptr<Device> plug(const std::string& name = "Xbox 360 Controller") {
        auto device = lang::make<Device>(name, false);
        plugged.push_back(device);
        GameInput::addDevice(device);
        return device;
    }
    void unplug(const std::shared_ptr<Device>& device) { GameInput::removeDevice(device); }

    std::shared_ptr<PxGamepadManager> manager;
    std::vector<std::shared_ptr<Device>> plugged;
    std::vector<std::string> events;
};

TEST_F(PxGamepadManagerTest, DevicesBecomePadsInTheSlotOfTheirPosition) {
    auto first = plug("Wireless Controller");
    auto second = plug("Joy-Con (L)");
    EXPECT_EQ(events, (std::vector<std::string>{"+0", "+1"}));
    EXPECT_EQ(manager->get_numActiveGamepads(), 2);
    auto pad0 = manager->getByID(0);
    ASSERT_NE(pad0, nullptr);
    EXPECT_EQ(pad0->_device, first);
    EXPECT_EQ(pad0->model, Model::PS4);
    EXPECT_EQ(pad0->get_name(), "Wireless Controller");
    EXPECT_TRUE(first->enabled);
    EXPECT_EQ(manager->getByID(1)->model, Model::SWITCH_JOYCON_LEFT);
    EXPECT_EQ(manager->firstActive, pad0);
    EXPECT_EQ(manager->lastActive, manager->getByID(1));
    EXPECT_EQ(manager->getByID(2), nullptr);
    EXPECT_EQ(manager->getByID(-1), nullptr);

    // A manager made later takes the devices already there, in order.
    auto later = lang::make<PxGamepadManager>();
    EXPECT_EQ(later->get_numActiveGamepads(), 2);
    EXPECT_EQ(later->getByID(1)->_device, second);
    later->destroy();
}

TEST_F(PxGamepadManagerTest, HotPlugKeepsIdsAndHandsFirstActiveOn) {
    auto a = plug();
    auto b = plug();
    auto c = plug();
    auto padA = manager->getByID(0);
    auto padC = manager->getByID(2);
    events.clear();

    // The first pad goes while active: it is announced (out of its slot,
    // not yet destroyed), then destroyed; the others keep their ids.
    unplug(a);
    EXPECT_EQ(events, (std::vector<std::string>{"-0"}));
    EXPECT_FALSE(padA->connected);
    EXPECT_EQ(manager->getByID(0), nullptr);
    EXPECT_EQ(manager->getByID(2), padC);
    EXPECT_EQ(manager->get_numActiveGamepads(), 2);
    EXPECT_EQ(manager->firstActive, manager->getByID(1)) << "handed on to the lowest id left";
    EXPECT_EQ(manager->lastActive, padC);

    // The last active pad goes: nobody is last any more.
    unplug(c);
    EXPECT_EQ(manager->lastActive, nullptr);
    EXPECT_EQ(manager->firstActive, manager->getByID(1));

    // A new device takes the free position 0, so a new pad in slot 0; the
    // pad of slot 1 stays bound to its own device.
    auto d = plug();
    EXPECT_EQ(manager->getByID(0)->_device, d);
    EXPECT_EQ(manager->getByID(1)->_device, b);
    EXPECT_EQ(manager->lastActive, manager->getByID(0));

    unplug(b);
    unplug(d);
    EXPECT_EQ(manager->firstActive, nullptr);
    EXPECT_EQ(manager->get_numActiveGamepads(), 0);
    EXPECT_EQ(manager->_gamepads->size(), 3u) << "slots stay";
}

TEST_F(PxGamepadManagerTest, AnOccupiedSlotIsReusedForADeviceAtItsPosition) {
    auto a = plug();
    auto pad = manager->getByID(0);
    auto other = lang::make<Device>(std::string("PS4 pad"), false);
    events.clear();
    // The hub never gives an occupied position to a new device; asking the
    // manager directly for the slot of a listed device returns its pad.
    EXPECT_EQ(manager->createByID(0, Model::PS4), pad);
    EXPECT_EQ(pad->model, Model::XINPUT) << "the model argument is ignored";
    manager->addGamepad(a);
    EXPECT_EQ(manager->getByID(0), pad);
    EXPECT_EQ(events, (std::vector<std::string>{"+0"})) << "announced again";
    // A device the hub does not list is enabled but gets no pad.
    manager->addGamepad(other);
    EXPECT_TRUE(other->enabled);
    EXPECT_EQ(manager->get_numActiveGamepads(), 1);
    manager->addGamepad(nullptr);
    manager->removeGamepad(nullptr);
    manager->removeByID(7);
    manager->removeByID(-1);
    EXPECT_EQ(manager->findGamepadIndex(nullptr), -1);
    EXPECT_EQ(manager->findGamepadIndex(other), -1);
    EXPECT_EQ(manager->get_numActiveGamepads(), 1);
}

TEST_F(PxGamepadManagerTest, QuestionsAcrossAllPads) {
    EXPECT_EQ(manager->getFirstActiveGamepad(), nullptr);
    EXPECT_FALSE(manager->anyHasState(Code::NONE, PxInputStatus::PRESSED)) << "no pads";
    auto a = plug();
    auto b = plug();
    manager->update();
    EXPECT_EQ(manager->getFirstActiveGamepad(), nullptr) << "connected but idle";
    EXPECT_TRUE(manager->anyHasState(Code::NONE, PxInputStatus::PRESSED));
    EXPECT_FALSE(manager->anyHasState(Code::A, PxInputStatus::PRESSED));
    EXPECT_FALSE(manager->anyHasState(Code::GUIDE, PxInputStatus::RELEASED)) << "XInput has no GUIDE";

    b->setControlValue(Device::BUTTON_A, 1.0);
    manager->update();
    EXPECT_EQ(manager->getFirstActiveGamepad(), manager->getByID(1));
    EXPECT_TRUE(manager->anyHasState(Code::A, PxInputStatus::JUST_PRESSED));
    EXPECT_TRUE(manager->anyHasState(Code::ANY, PxInputStatus::PRESSED));
    a->setControlValue(Device::LEFT_STICK_X, 0.3);  // an axis counts as input
    manager->update();
    EXPECT_EQ(manager->getFirstActiveGamepad(), manager->getByID(0));

    // Focus loss resets every pad.
    manager->onFocusLost();
    EXPECT_EQ(manager->getFirstActiveGamepad(), nullptr);
    EXPECT_FALSE(manager->anyHasState(Code::ANY, PxInputStatus::PRESSED));
    manager->onFocus();
}

TEST_F(PxGamepadManagerTest, DestroyDropsEveryPadAndStopsFollowingTheHub) {
    auto a = plug();
    auto pad = manager->getByID(0);
    events.clear();
    manager->destroy();
    EXPECT_FALSE(pad->connected);
    EXPECT_EQ(manager->firstActive, nullptr);
    EXPECT_EQ(manager->lastActive, nullptr);
    EXPECT_EQ(manager->_gamepads, nullptr);
    plug();
    unplug(a);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(manager->get_numActiveGamepads(), 0);
    manager->update();
    manager->reset();
}
