// Scenery and triggers of the level objects: the exit, a new game's start
// with its opening fall, plants, tutorial fade zones and overlays, beams and
// plain pictures, texts, the barriers that stop shots and lights.

#include "source/play/PlayState.h"

#include "lang/Std.h"
#include "platform/app/Log.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/addons/editors/tiled/TiledObject.h"
#include "pxl/addons/editors/tiled/TiledPropertySet.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/math/PxRandom.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/text/PxText.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/PxTweenManager.h"
#include "source/actors/Fader.h"
#include "source/actors/Player.h"

#include <cmath>

namespace playstate_scenery {

// A missing property gives nothing instead of an empty text, so each caller picks its own default,
// and a bare presence can serve as a switch.
std::optional<std::string> property(const TiledObject& object, const std::string& name) {
    if (!object.properties) return std::nullopt;
    auto found = object.properties->keys.find(name);
    if (found == object.properties->keys.end()) return std::nullopt;
    return found->second;
}

}  // namespace playstate_scenery

// The exit is an unseen rectangle of the object's size, at least one pixel each way so that an
// object without a size still gets a graphic. It is part of `front` and goes with the room's other
// objects.
void PlayState::loadExit(const TiledObject& o) {
    exit = lang::make<PxSprite>(static_cast<double>(o.x), static_cast<double>(o.y));
    exit->makeGraphic(std::max(1, o.width), std::max(1, o.height), PxColor(0xFFFF0000u));
    exit->visible = false;
    front->add(exit);
}

void PlayState::loadPlayerStart(const TiledObject& o) {
    using playstate_scenery::property;
    player->setPosition(o.x, o.y);
    const auto turnText = property(o, "turn");
    // A missing turn means 1, while one that is there but cannot be read gives 0.
    const std::int32_t turn = turnText ? lang::Std::parseInt(*turnText).value_or(0) : 1;
    const auto angleText = property(o, "angle");
    // Rounded to the nearest whole number with halves going up: "89.5" gives 90. Without the
    // property the angle is 0.
    const double angle = angleText ? lang::Std::toInt(std::floor(lang::Std::parseFloat(*angleText) + 0.5)) : 0;
    player->setTurn(turn, angle);

    // Starts 64 pixels above its landing point, which lies 4 pixels left of and above the player's
    // position.
    auto figure = lang::make<PxSprite>(player->x - 4, player->y - 4 - 64);
    figure->loadGraphic(lang::Dynamic("assets/images/small.png"), true, 16, 16);
    figure->get_animation()->add("fall", {6}, 1, false);
    figure->get_animation()->play(std::string("fall"));
    figure->set_alpha(0);
    if (player->sprite) player->sprite->set_alpha(0);
    cutscene = true;
    first = true;
    PxTween::tween(lang::Dynamic(figure), lang::Dynamic::object({{"alpha", 1}}), 0.2);
    // The drop and the two full turns below both last 0.4 seconds, so they end together; only the
    // turn carries the callback that closes the scene.
    PxTween::linearMotion(figure, figure->x, figure->y, player->x - 4, player->y - 4, 0.4);
    // The callback can outlive the state, so it holds it weakly and does nothing if it is gone.
    auto weak = lang::weakSelf(this);
    std::weak_ptr<PxSprite> weakFigure = figure;
    PxTween::angle(figure, figure->angle, figure->angle + 720, 0.4,
                   lang::Dynamic::object({{"onComplete", PxTween::callback([weak, weakFigure](std::shared_ptr<PxTween>) {
                       auto self = weak.lock();
                       if (!self) return;
                       if (auto shown = weakFigure.lock()) {
                           self->speech_bubble->remove(shown);
                           shown->kill();
                       }
                       self->player->dust(nullptr);
                       // Cleared before doIntro is called at the end, so the intro begins outside
                       // the cutscene.
                       self->cutscene = false;
                       PxG::sound->play(lang::Dynamic(Player::LAND_SOUND));
                       if (PxG::camera) PxG::camera->shake(0.01, 0.15);
                       // Still transparent from the start of the fall; it fades in over 0.1
                       // seconds where the figure vanished.
                       if (auto sprite = self->player->sprite) {
                           sprite->set_alpha(0);
                           std::weak_ptr<PxSprite> weakSprite = sprite;
                           PxTween::num(0, 1, 0.1, nullptr, [weakSprite](double v) {
                               if (auto s = weakSprite.lock()) s->set_alpha(v);
                           });
                       }
                       self->doIntro();
                   })}}));
    // This group is not emptied by clearGameObjects, which is why the callback takes the figure
    // out itself.
    speech_bubble->add(figure);
}

// Turns one level object into its sprite or actor, chosen by the object's type, and puts it into
// the group that draws or tests it. A type not named here is passed over without a message.
// `tilemap` is only handed on to spawnEnemy.
void PlayState::buildObject(const TiledObject& o, const std::shared_ptr<PxTilemap>& tilemap) {
    using playstate_scenery::property;
    // A frame that is missing or cannot be read gives 0, the first one.
    auto frameOf = [&] { return lang::Std::parseInt(property(o, "frame").value_or("")).value_or(0); };
    if (o.type == "Enemy") {
        spawnEnemy(o, tilemap);
    } else if (o.type == "Fader") {
        // Always 8 by 8; the object's own size plays no part.
        auto fader = lang::make<Fader>(lang::Dynamic(o.x), lang::Dynamic(o.y), lang::Dynamic(8), lang::Dynamic(8));
        fader->name = o.name;
        faders->add(fader);
    } else if (o.type == "Overlay") {
        auto overlay = lang::make<PxSprite>(static_cast<double>(o.x), static_cast<double>(o.y));
        overlay->loadGraphic(lang::Dynamic("assets/images/tutorial_overlay.png"), true, 56, 56);
        overlay->get_animation()->add("main", {frameOf()}, 1, false);
        overlay->get_animation()->play(std::string("main"));
        overlay->set_alpha(0);
        // Kept by name besides its place in `front`, so it can be found again while it is still
        // transparent. A second overlay of the same name takes over the entry, though both stay in
        // the group.
        tutorial_overlays[o.name] = overlay;
        front->add(overlay);
    } else if (o.type == "Text") {
        auto label = lang::make<PxText>(static_cast<double>(o.x), static_cast<double>(o.y),
                                        static_cast<double>(o.width), o.name);
        label->setFormat(std::string(SMALL_FONT), 5, PxColor(0xFFFFFFFFu), std::string("center"));
        front->add(label);
    } else if (o.type == "Plant") {
        // Two halves of one frame: the back behind the walls, the front over
        // the player.
        const bool large = property(o, "variant") == std::optional<std::string>("large");
        // The cell size of the plant pictures. Back and front share it, as well as the frame and
        // the position, so the halves line up.
        const std::int32_t w = large ? 40 : 32, h = large ? 48 : 40;
        const std::int32_t frame = frameOf();
        for (const auto& [picture, layer] :
             {std::pair{large ? "assets/images/plant_large_bg.png" : "assets/images/plant_bg.png", back},
              std::pair{large ? "assets/images/plant_large_fg.png" : "assets/images/plant_fg.png", environment}}) {
            // Drawn 8 pixels left of the object's x.
            auto half = lang::make<PxSprite>(static_cast<double>(o.x - 8), static_cast<double>(o.y));
            half->loadGraphic(lang::Dynamic(picture), true, w, h);
            half->get_animation()->add("default", {frame}, 1, false);
            half->get_animation()->play(std::string("default"));
            layer->add(half);
        }
    } else if (o.type == "Sprite" && o.name == "Beam") {
        // Pulses between full and faint for ever, out of step with the
        // other beams.
        auto beam = lang::make<PxSprite>(static_cast<double>(o.x), static_cast<double>(o.y));
        beam->loadGraphic(lang::Dynamic("assets/images/beam.png"), true, 8, 40);
        beam->get_animation()->add("default", {frameOf()}, 1, false);
        beam->get_animation()->play(std::string("default"));
        // Each swing takes 3 to 4 seconds and the first waits up to 2, so beams built together
        // drift apart.
        const double duration = 2 + PxG::random->float_(1, 2);
        const double delay = PxG::random->float_(0, 2);
        // The pulse never ends by itself. Run by ENEMY_TWEENS, it is stopped when clearGameObjects
        // clears that manager, before the beam is destroyed.
        ENEMY_TWEENS->tween(lang::Dynamic(beam), lang::Dynamic::object({{"alpha", 0.1}}), duration,
                            lang::Dynamic::object({{"startDelay", delay}, {"type", PxTween::PINGPONG}}));
        front->add(beam);
    } else if (o.type == "Sprite") {
        // A picture of the level's decor, named by its "asset" property; a
        // missing property names the picture "null". A picture the assets do
        // not hold is traced and the sprite shows the engine's default.
        const std::string id = "assets/images/" + property(o, "asset").value_or("null") + ".png";
        auto picture = lang::make<PxSprite>(static_cast<double>(o.x), static_cast<double>(o.y));
        picture->loadGraphic(lang::Dynamic(id));
        if (!picture->graphic)
            platform::Log::trace(__FILE__, __LINE__, "level object " + std::to_string(o.gid) + ": no picture " + id);
        front->add(picture);
    } else if (o.type == "Light") {
        auto light = lang::make<PxSprite>(static_cast<double>(o.x), static_cast<double>(o.y));
        // Only the presence of "noflame" counts: even a value of "false" picks the white light.
        light->loadGraphic(lang::Dynamic(property(o, "noflame") ? "assets/images/light_white.png"
                                                                  : "assets/images/light.png"),
                           true, 8, 8);
        // A random speed of 6 to 9 frames a second keeps neighbouring lights from flickering in
        // step.
        light->get_animation()->add("play", {0, 1, 2, 3, 4}, PxG::random->int_(6, 9), true);
        light->get_animation()->play(std::string("play"));
        back->add(light);
    } else if (o.type == "Barrier") {
        auto barrier = lang::make<PxSprite>(static_cast<double>(o.x), static_cast<double>(o.y));
        // At least one pixel each way, as for the exit, so an object without a size still gets a
        // graphic.
        barrier->makeGraphic(std::max(1, o.width), std::max(1, o.height), PxColor(0xFFFF0000u));
        projectile_barriers->add(barrier);
    }
}
