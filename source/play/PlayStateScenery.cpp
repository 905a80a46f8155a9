// Scenery and triggers of the level objects: the exit, a new game's start
// with its opening fall, tutorial fade zones and overlays, texts and the
// barriers that stop shots.

#include "source/play/PlayState.h"

#include "lang/Std.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/addons/editors/tiled/TiledObject.h"
#include "pxl/addons/editors/tiled/TiledPropertySet.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/text/PxText.h"
#include "pxl/tweens/PxTween.h"
#include "source/actors/Fader.h"
#include "source/actors/Player.h"

#include <cmath>

namespace playstate_scenery {

std::optional<std::string> property(const TiledObject& object, const std::string& name) {
    if (!object.properties) return std::nullopt;
    auto found = object.properties->keys.find(name);
    if (found == object.properties->keys.end()) return std::nullopt;
    return found->second;
}

}  // namespace playstate_scenery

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
    const std::int32_t turn = turnText ? lang::Std::parseInt(*turnText).value_or(0) : 1;
    const auto angleText = property(o, "angle");
    const double angle = angleText ? lang::Std::toInt(std::floor(lang::Std::parseFloat(*angleText) + 0.5)) : 0;
    player->setTurn(turn, angle);

    auto figure = lang::make<PxSprite>(player->x - 4, player->y - 4 - 64);
    figure->loadGraphic(lang::Dynamic("assets/images/small.png"), true, 16, 16);
    figure->get_animation()->add("fall", {6}, 1, false);
    figure->get_animation()->play(std::string("fall"));
    figure->set_alpha(0);
    if (player->sprite) player->sprite->set_alpha(0);
    cutscene = true;
    first = true;
    PxTween::tween(lang::Dynamic(figure), lang::Dynamic::object({{"alpha", 1}}), 0.2);
    PxTween::linearMotion(figure, figure->x, figure->y, player->x - 4, player->y - 4, 0.4);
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
                       self->cutscene = false;
                       PxG::sound->play(lang::Dynamic(Player::LAND_SOUND));
                       if (PxG::camera) PxG::camera->shake(0.01, 0.15);
                       if (auto sprite = self->player->sprite) {
                           sprite->set_alpha(0);
                           std::weak_ptr<PxSprite> weakSprite = sprite;
                           PxTween::num(0, 1, 0.1, nullptr, [weakSprite](double v) {
                               if (auto s = weakSprite.lock()) s->set_alpha(v);
                           });
                       }
                       self->doIntro();
                   })}}));
    speech_bubble->add(figure);
}

void PlayState::buildObject(const TiledObject& o, const std::shared_ptr<PxTilemap>& tilemap) {
    using playstate_scenery::property;
    auto frameOf = [&] { return lang::Std::parseInt(property(o, "frame").value_or("")).value_or(0); };
    if (o.type == "Enemy") {
        spawnEnemy(o, tilemap);
    } else if (o.type == "Fader") {
        auto fader = lang::make<Fader>(lang::Dynamic(o.x), lang::Dynamic(o.y), lang::Dynamic(8), lang::Dynamic(8));
        fader->name = o.name;
        faders->add(fader);
    } else if (o.type == "Overlay") {
        auto overlay = lang::make<PxSprite>(static_cast<double>(o.x), static_cast<double>(o.y));
        overlay->loadGraphic(lang::Dynamic("assets/images/tutorial_overlay.png"), true, 56, 56);
        overlay->get_animation()->add("main", {frameOf()}, 1, false);
        overlay->get_animation()->play(std::string("main"));
        overlay->set_alpha(0);
        tutorial_overlays[o.name] = overlay;
        front->add(overlay);
    } else if (o.type == "Text") {
        auto label = lang::make<PxText>(static_cast<double>(o.x), static_cast<double>(o.y),
                                        static_cast<double>(o.width), o.name);
        label->setFormat(std::string(SMALL_FONT), 5, PxColor(0xFFFFFFFFu), std::string("center"));
        front->add(label);
    } else if (o.type == "Barrier") {
        auto barrier = lang::make<PxSprite>(static_cast<double>(o.x), static_cast<double>(o.y));
        barrier->makeGraphic(std::max(1, o.width), std::max(1, o.height), PxColor(0xFFFF0000u));
        projectile_barriers->add(barrier);
    }
}
