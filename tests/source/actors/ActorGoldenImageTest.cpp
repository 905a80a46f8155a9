// The actors drawn, headless, against a committed picture: the aim
// indicator over each kind of surface, the player's sprite turned to each
// surface in both senses, and a Mobile drawn at (x, y) whatever its hit-box
// offset (beside a plain sprite, which the offset moves). Blit mode is
// compared exactly; tile mode through OpenGL in a real window within a
// small tolerance.
//
// QB_UPDATE_GOLDEN=1 rewrites tests/data/actors/golden.png from blit mode;
// look at it before committing it.

#include "tests/source/actors/ActorHarness.h"

#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/app/Window.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "pxl/tweens/PxTween.h"
#include "source/actors/Mobile.h"
#include "source/actors/Player.h"
#include "tests/TestSupport.h"
#include "tests/pxl/BlitGolden.h"
#include "tests/pxl/render/GoldenScene.h"
#include "tests/pxl/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using actortest::ActorHarness;

namespace {

constexpr int SCENE_WIDTH = 240;
constexpr int SCENE_HEIGHT = 135;
constexpr std::uint32_t SCENE_BACKGROUND = 0xFF1C2030u;
constexpr std::uint32_t WALL = 0xFF606878u;
constexpr std::uint32_t MOBILE_RED = 0xFFE04040u;
constexpr std::uint32_t FRAME_GREY = 0xFFA0A0A0u;

std::shared_ptr<PxSprite> block(double x, double y, int w, int h, std::uint32_t colour) {
    auto sprite = lang::make<PxSprite>(x, y);
    sprite->makeGraphic(w, h, PxColor(colour));
    return sprite;
}

// The scene, built in the render mode in force on the harness's assets.
class ActorScene {
public:
    explicit ActorScene(ActorHarness& world) {
        auto grid = std::make_shared<WallGrid>(1, 1, 0);
        // The indicator over a floor, a ceiling, a left and a right wall:
        // the goal tile, the step's end angle, the sense, what it shows.
        struct Aim {
            PixelPoint goal;
            double toAngle;
            std::int32_t turn;
            const char* name;
        } aims[] = {
            {{16, 40}, 0, 1, "3"},
            {{64, 8}, 180, -1, "2"},
            {{96, 24}, 90, 1, "gravity"},
            {{224, 24}, -90, -1, "nope"},
        };
        walls.push_back(block(8, 48, 24, 8, WALL));
        walls.push_back(block(56, 0, 24, 8, WALL));
        walls.push_back(block(88, 16, 8, 24, WALL));
        walls.push_back(block(232, 16, 8, 24, WALL));
        for (const auto& aim : aims) {
            auto player = world.player(0, 0, grid);
            player->set_allowCollisions(PxObject::NONE);
            player->setTurn(aim.turn, aim.toAngle);
            player->setPosition(aim.goal.x, aim.goal.y);
            player->goal = aim.goal;
            player->_toAngle = aim.toAngle;
            player->indicate(aim.name);
            player->indicator_fade->cancel();
            player->indicator->set_alpha(1);
            player->update(0);
            objects.push_back(player->sprite);
            objects.push_back(player->indicator);
            players.push_back(player);
        }
        // The sprite turned to each surface, clockwise on one row and
        // anticlockwise on the next.
        const double angles[] = {0, 90, 180, -90};
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 4; ++i) {
                auto player = world.player(0, 0, grid);
                player->set_allowCollisions(PxObject::NONE);
                player->setTurn(row == 0 ? 1 : -1, angles[i]);
                player->sprite->get_animation()->play(player->animationName("walk"));
                player->setPosition(20 + 32 * i, 72 + 24 * row);
                player->update(0);
                objects.push_back(player->sprite);
                players.push_back(player);
            }
        // A Mobile with a 4 x 4 hit box (offset 2, 2) drawn at its (x, y), and
        // a plain sprite with the same offset, which draws 2 pixels up and left;
        // each over a grey square one pixel larger all round than its frame at
        // (x, y).
        objects.push_back(block(167, 71, 10, 10, FRAME_GREY));
        objects.push_back(block(191, 71, 10, 10, FRAME_GREY));
        mobile = lang::make<Mobile>(168, 72);
        mobile->makeGraphic(8, 8, PxColor(MOBILE_RED));
        mobile->setHitBox(4, 4);
        objects.push_back(mobile);
        auto plain = block(192, 72, 8, 8, MOBILE_RED);
        plain->offset.set(2, 2);
        objects.push_back(plain);
    }
    ActorScene(const ActorScene&) = delete;
    ActorScene& operator=(const ActorScene&) = delete;

    void draw() {
        for (const auto& wall : walls) wall->draw();
        for (const auto& object : objects) object->draw();
    }

    std::vector<std::shared_ptr<PxSprite>> walls;
    std::vector<std::shared_ptr<PxSprite>> objects;
    std::vector<std::shared_ptr<Player>> players;
    std::shared_ptr<Mobile> mobile;
};

std::shared_ptr<platform::BitmapData> drawBlitScene() {
    ActorHarness world;
    blitgolden::BlitScene scene(SCENE_WIDTH, SCENE_HEIGHT, SCENE_BACKGROUND);
    ActorScene actors(world);
    return scene.draw([&] { actors.draw(); });
}

}  // namespace

TEST(ActorGoldenImage, BlitModeMatchesTheReference) {
    auto picture = drawBlitScene();
    blitgolden::expectMatchesGolden(*picture, "actors/golden.png");
}

// Independent of the reference: known colours at known places.
TEST(ActorGoldenImage, BlitModeShowsEachPartWhereItBelongs) {
    auto picture = drawBlitScene();
    struct Case {
        const char* label;
        int x, y;
        std::uint32_t expected;
    } cases[] = {
        {"floor: the tile marker at the bottom of the bar", 18, 45, 0xFFFFE860u},
        {"floor: the bar's wall mark 3 tiles up", 19, 24, 0xFFFFE860u},
        {"ceiling, anticlockwise: the marker at the top", 69, 10, 0xFF80C8FFu},
        {"ceiling: the wall mark 2 tiles down", 68, 23, 0xFF80C8FFu},
        {"left wall: the marker on the left", 98, 26, 0xFFFFE860u},
        {"right wall, anticlockwise: the marker on the right", 229, 29, 0xFF80C8FFu},
        {"right wall: the cross one tile left", 220, 28, 0xFFE83030u},
        {"floor: the player's body on its tile", 20, 44, 0xFF40B050u},
        {"the sprite on a left wall, clockwise: its body left of centre", 54, 76, 0xFF40B050u},
        {"the sprite on a left wall: nothing right of centre", 61, 76, SCENE_BACKGROUND},
        {"mobile: its frame's corner at (x, y)", 168, 72, MOBILE_RED},
        {"mobile: the grey rim above and left of it", 167, 71, FRAME_GREY},
        {"plain sprite: moved up and left by its offset", 190, 70, MOBILE_RED},
        {"plain sprite: the grey square's far corner shows", 200, 80, FRAME_GREY},
        {"background", 150, 120, SCENE_BACKGROUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(picture->getPixel32(c.x, c.y), c.expected) << rendertest::hex(picture->getPixel32(c.x, c.y));
    }
}

TEST(ActorGoldenImage, TileModeThroughOpenGLMatchesTheReference) {
    auto golden = rendertest::loadReference(testsupport::dataPath("actors/golden.png"));
    ASSERT_NE(golden, nullptr);
    std::string tried;
    auto window = rendertest::sharedGLWindow(tried);
    if (!window) QB_SKIP_OR_FAIL_WITHOUT_GL("no OpenGL context: " << tried);

    ActorHarness world;
    rendertest::RenderModeScope mode(true);
    auto camera = lang::make<PxCamera>(0, 0, SCENE_WIDTH, SCENE_HEIGHT, 1);
    camera->bgColor = SCENE_BACKGROUND;
    PxG::cameras->reset(camera);
    ActorScene actors(world);
    PxG::cameras->lock();
    actors.draw();
    PxG::cameras->render();
    PxG::cameras->unlock();
    auto picture = rendertest::drawOnWindow(*window, camera->flashSprite);
    ASSERT_NE(picture, nullptr);
    auto sampled = rendertest::sampleBlocks(*picture, rendertest::GoldenScene::WINDOW_SCALE);
    if (std::getenv("QB_RENDER_DIFF")) rendertest::writePNG(*sampled, "gl-actors-sampled.png");
    // Every edge of the scene lies on whole pixels (the turns are quarter
    // turns about whole-pixel centres); GL rounds colours once.
    std::string report;
    EXPECT_EQ(rendertest::countDifferences(*sampled, *golden, 2, report), 0) << report;
}
