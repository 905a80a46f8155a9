#include "lang/Reflect.h"
#include "pxl/PxBasic.h"
#include "pxl/PxCamera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Recorder : public PxBasic {
    LANG_CLASS(Recorder, PxBasic)
public:
    std::vector<std::string> calls;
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
    r->set_cameras(std::make_shared<PxCameraList>());
    r->alive = false;
    r->active = false;
    r->destroy();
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
    EXPECT_EQ(r->calls.size(), 1u) << "a field write bypasses the setter";
    EXPECT_FALSE(r->alive);
    EXPECT_TRUE(lang::Reflect::setProperty(*r, "ID", 7));
    EXPECT_EQ(r->ID, 7);
    EXPECT_FALSE(lang::Reflect::setProperty(*r, "camera", lang::Dynamic())) << "camera is read-only";
    EXPECT_EQ(lang::Reflect::getProperty(*r, "pxlType"), lang::Dynamic(0));
}
