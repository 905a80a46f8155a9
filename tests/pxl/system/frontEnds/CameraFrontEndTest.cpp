/*
 * Checks the list of cameras and what is done to it in each frame: adding, removing, resetting,
 * updating and drawing. Creating a front end also makes its list the default one for cameras, and
 * reset leaves a single main camera in PxG::camera. Numbering after a removal and the drawing
 * steps differ between blit and tile rendering, so those tests set both flags and build a new
 * front end for each case. A shared listener records removed cameras in the order they are
 * announced.
 */
#include "lang/Reflect.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "pxl/PxCamera.h"
#include "pxl/PxSprite.h"
#include "pxl/PxG.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "pxl/system/frontEnds/SignalFrontEnd.h"
#include "tests/pxl/EngineGlobals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes its name to a shared log in place of the normal update, so the log shows which cameras
// were updated and in what order.
class CountingCamera : public PxCamera {
    LANG_CLASS(CountingCamera, PxCamera)
public:
    void update(double) override { _log->push_back(_name); }

protected:
    // The log is borrowed and must outlive the camera's last update.
    void init(std::string name, std::vector<std::string>* log) {
        Super::init(0, 0, 10, 10);
        _name = std::move(name);
        _log = log;
    }

private:
    std::string _name;
    std::vector<std::string>* _log = nullptr;
};

}  // namespace

LANG_DEFINE_CLASS(CountingCamera, "test.cameras.CountingCamera", nullptr)

class CameraFrontEndTest : public ::testing::Test {
protected:
    // Starts without a main camera, which the background colour test relies on; the listener fills
    // `removed` for the tests.
    void SetUp() override {
        PxG::camera = nullptr;
        cameras = lang::make<CameraFrontEnd>();
        cameras->cameraRemoved->add([this](std::shared_ptr<PxCamera> c) { removed.push_back(c); });
    }
    void TearDown() override { _saved.restore(); }
    std::shared_ptr<PxCamera> camera() { return lang::make<PxCamera>(0, 0, 10, 10); }

    std::shared_ptr<CameraFrontEnd> cameras;
    std::vector<std::shared_ptr<PxCamera>> removed;

private:
    // Built with the fixture, before SetUp changes the globals that TearDown puts back.
    pxltest::EngineGlobals _saved;
};

TEST_F(CameraFrontEndTest, ListIsTheDefaultCameraList) {
    EXPECT_EQ(PxCamera::defaultCameras, cameras->list);
    EXPECT_TRUE(cameras->list->empty());
}

// IDs follow the position in the list from 0, and add returns the camera it was given.
TEST_F(CameraFrontEndTest, AddNumbersAndAnnounces) {
    int added = 0;
    cameras->cameraAdded->add([&](std::shared_ptr<PxCamera>) { ++added; });
    auto a = camera(), b = camera();
    EXPECT_EQ(cameras->add(a), a);
    cameras->add(b);
    EXPECT_EQ(a->ID, 0);
    EXPECT_EQ(b->ID, 1);
    EXPECT_EQ(added, 2);
}

TEST_F(CameraFrontEndTest, RemoveWithoutDestroyLeavesCameraReusable) {
    auto a = camera();
    cameras->add(a);
    // Stands in for the display parent, so that there is something for remove to detach the
    // camera's sprite from.
    auto holder = lang::make<platform::Sprite>();
    holder->addChild(a->flashSprite);
    // False for destroy: the camera leaves the list and the display but stays whole, so it can be
    // added again.
    cameras->remove(a, false);
    EXPECT_EQ(a->flashSprite->parent(), nullptr) << "taken out of the display list";
    EXPECT_TRUE(cameras->list->empty());
    EXPECT_EQ(removed, (std::vector<std::shared_ptr<PxCamera>>{a}));
    EXPECT_TRUE(a->exists);
    EXPECT_NE(a->flashSprite, nullptr);
    cameras->add(a);
    EXPECT_EQ(cameras->list->size(), 1u);
    // This camera was never added, so there is no removal and no announcement.
    cameras->remove(camera());
    EXPECT_EQ(removed.size(), 1u) << "an unlisted camera changes nothing";
}

// Removing the first of three cameras leaves IDs 1 and 2 in blit mode, while tile mode closes the
// gap to 0 and 1.
TEST_F(CameraFrontEndTest, RenumberingAfterRemovalDependsOnRenderMethod) {
    struct Case {
        const char* label;
        bool tile;
        std::vector<int> ids;
    };
    const Case cases[] = {{"blit keeps IDs", false, {1, 2}}, {"tile renumbers", true, {0, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PxG::renderTile = c.tile;
        PxG::renderBlit = !c.tile;
        auto front = lang::make<CameraFrontEnd>();
        auto a = camera(), b = camera(), d = camera();
        front->add(a);
        front->add(b);
        front->add(d);
        std::vector<bool> existedWhenAnnounced;
        // The flag has to be read during the announcement; read after remove returns, it would be
        // false whichever step came first.
        front->cameraRemoved->add(
            [&](std::shared_ptr<PxCamera> c) { existedWhenAnnounced.push_back(c->exists); });
        front->remove(a);
        EXPECT_FALSE(a->exists) << "destroyed by default";
        EXPECT_EQ(existedWhenAnnounced, std::vector<bool>{false}) << "announced after its destruction";
        EXPECT_EQ((std::vector<int>{b->ID, d->ID}), c.ids);
    }
}

TEST_F(CameraFrontEndTest, BackgroundColourOfAllCameras) {
    EXPECT_EQ(cameras->get_bgColor(), 0xFF000000u) << "no main camera: opaque black";
    // With no cameras the setter still returns the value, but stores it nowhere: the main camera
    // made by reset starts out opaque black.
    EXPECT_EQ(cameras->set_bgColor(0x12345678u), 0x12345678u);
    cameras->reset();
    EXPECT_EQ(PxG::camera->bgColor, 0xFF000000u);
    auto extra = camera();
    cameras->add(extra);
    cameras->set_bgColor(0xFF00FF00u);
    EXPECT_EQ(PxG::camera->bgColor, 0xFF00FF00u);
    EXPECT_EQ(extra->bgColor, 0xFF00FF00u);
    // The getter reads the main camera alone; both cameras agree here because the setter wrote to
    // each.
    EXPECT_EQ(cameras->get_bgColor(), 0xFF00FF00u);

    // By name, the colour is a property read from the main camera and
    // written to every camera.
    const auto byName = lang::Reflect::getProperty(*cameras, "bgColor");
    ASSERT_TRUE(byName.isNumber());
    // The property travels as a signed int, so it is cast back to unsigned before comparing; the
    // write below casts the other way for the same reason.
    EXPECT_EQ(static_cast<std::uint32_t>(byName.asInt()), 0xFF00FF00u);
    ASSERT_TRUE(lang::Reflect::setProperty(*cameras, "bgColor", static_cast<int>(0xFF336699u)));
    EXPECT_EQ(PxG::camera->bgColor, 0xFF336699u);
    EXPECT_EQ(extra->bgColor, 0xFF336699u);
    ASSERT_TRUE(lang::Reflect::setProperty(*cameras, "useBufferLocking", true));
    EXPECT_TRUE(cameras->useBufferLocking);
}

TEST_F(CameraFrontEndTest, ResetReplacesEveryCameraWithOneMainCamera) {
    // reset takes the size of the new main camera from these globals.
    PxG::width = 240;
    PxG::height = 135;
    auto a = camera(), b = camera();
    cameras->add(a);
    cameras->add(b);
    cameras->reset();
    // The old cameras are announced in list order.
    EXPECT_EQ(removed, (std::vector<std::shared_ptr<PxCamera>>{a, b}));
    ASSERT_EQ(cameras->list->size(), 1u);
    EXPECT_EQ((*cameras->list)[0], PxG::camera);
    // Numbering starts over, although two cameras were added before.
    EXPECT_EQ(PxG::camera->ID, 0);
    EXPECT_EQ(PxG::camera->width, 240);
    EXPECT_EQ(PxG::camera->height, 135);
    // reset refills the same list, so the default list still refers to it.
    EXPECT_EQ(PxCamera::defaultCameras, cameras->list);
}

// A camera is updated if it exists and is active; visibility matters for drawing and not here.
// Each camera has one of the three flags off, and the invisible one is left in the log.
TEST_F(CameraFrontEndTest, InvisibleActiveCameraIsStillUpdated) {
    std::vector<std::string> updated;
    auto a = lang::make<CountingCamera>("a", &updated), b = lang::make<CountingCamera>("b", &updated);
    auto c = lang::make<CountingCamera>("c", &updated);
    cameras->add(a);
    cameras->add(b);
    cameras->add(c);
    a->visible = false;
    b->active = false;
    c->exists = false;
    cameras->update(0.1);
    EXPECT_EQ(updated, (std::vector<std::string>{"a"}));
}

// Only cameras that exist and are visible are prepared, filled, rendered and
// given their overlays; the others keep their stack and canvas untouched.
TEST_F(CameraFrontEndTest, OnlyExistingVisibleCamerasTakePartInDrawing) {
    struct Case {
        const char* label;
        bool tile;
        bool visible;
        bool exists;
        bool drawn;
    };
    const Case cases[] = {
        {"tile, shown", true, true, true, true},
        {"tile, invisible", true, false, true, false},
        {"tile, not existing", true, true, false, false},
        {"blit, shown", false, true, true, true},
        {"blit, invisible", false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PxG::renderTile = c.tile;
        PxG::renderBlit = !c.tile;
        auto front = lang::make<CameraFrontEnd>();
        // Without this the buffer would not be locked, and the blit rows could not check it.
        front->useBufferLocking = true;
        auto cam = camera();
        front->add(cam);
        cam->bgColor = 0xFF0000FFu;
        // Gives the camera an overlay, so that the drawing has something to add after the
        // background.
        cam->fade(0xFFFF0000u, 1);
        cam->visible = c.visible;
        cam->exists = c.exists;
        if (c.tile) {
            // Puts an item on the draw stack, so that a cleared stack can be told from one that
            // was never filled.
            cam->getNewDrawTrianglesItem(nullptr);
            front->lock();
            EXPECT_EQ(cam->_headOfDrawStack == nullptr, c.drawn) << "stack cleared";
            // The background takes 3 commands and the fade overlay adds 3 more, giving 6; a
            // skipped camera stays at 0.
            EXPECT_EQ(cam->canvas->graphics()->commands().size(), c.drawn ? 3u : 0u) << "background fill";
            front->render();
            front->unlock();
            EXPECT_EQ(cam->canvas->graphics()->commands().size(), c.drawn ? 6u : 0u) << "fade overlay";
        } else {
            // Cleared first, so a true value below can come from lock alone.
            cam->screen->dirty = false;
            front->lock();
            EXPECT_EQ(cam->buffer->locked(), c.drawn);
            EXPECT_EQ(cam->screen->dirty, c.drawn);
            // A skipped camera's buffer still holds 0, as it was created.
            EXPECT_EQ(cam->buffer->getPixel32(2, 2), c.drawn ? 0xFF0000FFu : 0u) << "background fill";
            // Cleared again, to show that unlock marks the screen itself and does not rely on the
            // mark from lock.
            cam->screen->dirty = false;
            front->unlock();
            EXPECT_FALSE(cam->buffer->locked());
            EXPECT_EQ(cam->screen->dirty, c.drawn);
        }
    }
}
