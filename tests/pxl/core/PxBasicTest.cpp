/*
 * Checks the flags, camera lookup and by-name access of PxBasic, mostly through a subclass that
 * logs its setter calls. The log tells a write that went through a virtual setter from one that
 * stored the field directly. Camera lookups depend on the static default list, so tests that rely
 * on its contents swap in their own for their duration.
 */
#include "lang/Exception.h"
#include "lang/Reflect.h"
#include "pxl/PxBasic.h"
#include "pxl/PxCamera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each override logs first and then forwards to the base, so the object still changes as a plain
// PxBasic would and a test can check both the order of calls and the resulting state.
class Recorder : public PxBasic {
    LANG_CLASS(Recorder, PxBasic)
public:
    std::vector<std::string> calls;
    std::shared_ptr<PxCameraList> set_cameras(std::shared_ptr<PxCameraList> list) override {
        calls.push_back("cameras");
        return Super::set_cameras(std::move(list));
    }
    bool set_alive(bool v) override {
        calls.push_back("alive " + std::to_string(v));
        return Super::set_alive(v);
    }
    bool set_exists(bool v) override {
        calls.push_back("exists " + std::to_string(v));
        return Super::set_exists(v);
    }
};

// Swaps the default camera list for the length of a test.
class DefaultCameras {
public:
    explicit DefaultCameras(std::shared_ptr<PxCameraList> list) : _saved(PxCamera::defaultCameras) {
        PxCamera::defaultCameras = std::move(list);
    }
    // Runs on an early return from a failed ASSERT or on an exception too, so the replaced list
    // does not leak into later tests.
    ~DefaultCameras() { PxCamera::defaultCameras = _saved; }

private:
    std::shared_ptr<PxCameraList> _saved;
};

}  // namespace

LANG_DEFINE_CLASS(Recorder, "test.core.Recorder", nullptr)

static_assert(!std::is_copy_constructible_v<PxBasic>);

TEST(PxBasic, FreshObjectDefaults) {
    auto defaults = std::make_shared<PxCameraList>();
    DefaultCameras scope(defaults);
    auto b = lang::make<PxBasic>();
    EXPECT_EQ(b->ID, -1);
    EXPECT_EQ(b->pxlType, PxType::NONE);
    EXPECT_TRUE(b->active && b->visible && b->alive && b->exists);
    EXPECT_EQ(b->get_cameras(), defaults);
    EXPECT_EQ(b->get_camera(), nullptr) << "no own list and no default camera";
}

TEST(PxBasic, KillAndReviveCallOverriddenSettersInOrder) {
    auto r = lang::make<Recorder>();
    r->kill();
    r->revive();
    EXPECT_EQ(r->calls, (std::vector<std::string>{"alive 0", "exists 0", "alive 1", "exists 1"}));
}

TEST(PxBasic, DestroyOnlyClearsExistsAndCameraList) {
    auto r = lang::make<Recorder>();
    // Stored straight into the field so that the log stays empty until destroy runs.
    r->_cameras = std::make_shared<PxCameraList>();
    r->alive = false;
    r->active = false;
    r->destroy();
    // A single entry shows that destroy clears the camera list without calling set_cameras, and
    // leaves alive to whatever it was before.
    EXPECT_EQ(r->calls, (std::vector<std::string>{"exists 0"}));
    EXPECT_FALSE(r->alive);
    EXPECT_FALSE(r->active);
    EXPECT_TRUE(r->visible);
    EXPECT_EQ(r->_cameras, nullptr);
}

TEST(PxBasic, CameraListIsStoredByReference) {
    auto defaults = std::make_shared<PxCameraList>();
    DefaultCameras scope(defaults);
    auto b = lang::make<PxBasic>();
    auto own = std::make_shared<PxCameraList>();
    EXPECT_EQ(b->set_cameras(own), own);
    EXPECT_EQ(b->get_cameras(), own) << "an empty own list is still the list";
    auto main = lang::make<PxCamera>(0, 0, 10, 10);
    // The list was installed before this camera existed. The lookup still finds it because the
    // default list, like an own list, is shared and not copied.
    defaults->push_back(main);
    EXPECT_EQ(b->get_camera(), main) << "empty own list falls back to the first default camera";
    auto mine = lang::make<PxCamera>(0, 0, 10, 10);
    own->push_back(mine);
    EXPECT_EQ(b->get_camera(), mine) << "later changes to the caller's list are seen";
    b->set_cameras(nullptr);
    EXPECT_EQ(b->get_cameras(), defaults);
}

TEST(PxBasic, ByNameWritesGoThroughSetterOrStoreDirectly) {
    auto r = lang::make<Recorder>();
    EXPECT_TRUE(lang::Reflect::setProperty(*r, "exists", false));
    EXPECT_EQ(r->calls, (std::vector<std::string>{"exists 0"}));
    EXPECT_TRUE(lang::Reflect::setField(*r, "alive", false));
    // The count is still the one entry from the property write above.
    EXPECT_EQ(r->calls.size(), 1u) << "a field write bypasses the setter";
    EXPECT_FALSE(r->alive);
    EXPECT_TRUE(lang::Reflect::setProperty(*r, "ID", 7));
    EXPECT_EQ(r->ID, 7);
    EXPECT_FALSE(lang::Reflect::setProperty(*r, "camera", lang::Dynamic())) << "camera is read-only";
    // By name, the type reads as a number, and NONE is 0.
    EXPECT_EQ(lang::Reflect::getProperty(*r, "pxlType"), lang::Dynamic(0));
}

// `cameras` reads and writes by name like the other properties: a list reads
// as an array of its cameras, an array of cameras writes as a list (through
// the setter as a property write, stored directly as a field write), and
// null returns the object to the default cameras.
TEST(PxBasic, CamerasReadAndWriteByName) {
    auto main = lang::make<PxCamera>(0, 0, 10, 10);
    auto side = lang::make<PxCamera>(0, 0, 5, 5);
    auto defaults = std::make_shared<PxCameraList>(PxCameraList{main});
    DefaultCameras scope(defaults);
    auto r = lang::make<Recorder>();

    lang::Dynamic read = lang::Reflect::getProperty(*r, "cameras");
    ASSERT_TRUE(read.isArray());
    ASSERT_EQ(read.asArray()->size(), 1u);
    EXPECT_EQ(lang::fromDynamic<std::shared_ptr<PxCamera>>((*read.asArray())[0]), main);
    // The two names differ here: cameras goes through the getter and falls back to the defaults,
    // while _cameras shows the object's own list, which is still null.
    EXPECT_TRUE(lang::Reflect::getProperty(*r, "_cameras").isNull());

    EXPECT_TRUE(lang::Reflect::setProperty(*r, "cameras", lang::Dynamic::array({lang::Dynamic(side)})));
    EXPECT_EQ(r->calls, (std::vector<std::string>{"cameras"}));
    ASSERT_NE(r->_cameras, nullptr);
    // Compares contents, not pointers, because the write by name builds a new list from the array.
    EXPECT_EQ(*r->_cameras, PxCameraList{side});
    EXPECT_EQ(r->get_camera(), side);

    EXPECT_TRUE(lang::Reflect::setField(*r, "_cameras", lang::Dynamic::array({lang::Dynamic(main), lang::Dynamic(side)})));
    EXPECT_EQ(r->calls.size(), 1u) << "a field write stores directly";
    EXPECT_EQ(*r->_cameras, (PxCameraList{main, side}));

    EXPECT_TRUE(lang::Reflect::setProperty(*r, "cameras", lang::Dynamic()));
    EXPECT_EQ(r->_cameras, nullptr);
    EXPECT_EQ(r->get_cameras(), defaults);

    // The number 1 is not a camera, so the conversion throws. The own list was already null from
    // the write before, and must still be null afterwards.
    EXPECT_THROW((void)lang::Reflect::setProperty(*r, "cameras", lang::Dynamic::array({1})), lang::Exception);
    EXPECT_EQ(r->_cameras, nullptr) << "a refused list changes nothing";
}
