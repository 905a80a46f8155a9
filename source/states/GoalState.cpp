/*
 * Plays a scripted scene that ends by starting a new game. create builds the scene and starts the
 * first tween; each tween's completion starts the next step: lookDown, then fall, then playgame.
 * The tween callbacks hold the state weakly, so a step whose state is gone does nothing. While the
 * first walk runs, its updates also call notes, and update keeps the frame centred on the player
 * throughout.
 */
#include "source/states/GoalState.h"
#include "source/states/MusicNote.h"

#include "lang/ClassInfo.h"
#include "platform/app/Log.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/addons/display/PxTiledSprite.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/math/PxRandom.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSound.h"
#include "pxl/text/PxText.h"
#include "pxl/tweens/PxEase.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/util/PxSave.h"
#include "source/Constants.h"
#include "source/play/SaveRecordCheck.h"
#include "source/states/MenuState.h"

LANG_DEFINE_CLASS(GoalState, "GoalState", nullptr)

namespace goal_state {

lang::Dynamic onComplete(PxTween::Callback fn) {
    return lang::Dynamic::object({{"onComplete", PxTween::callback(std::move(fn))}});
}

}  // namespace goal_state

void GoalState::create() {
    auto back = lang::make<PxSprite>(0, 0, lang::Dynamic("assets/data/goal_bg.png"));
    auto front = lang::make<PxSprite>(0, 0, lang::Dynamic("assets/data/goal_fg.png"));
    frame = lang::make<PxSprite>(0, 0, lang::Dynamic("assets/images/goal_frame.png"));

    auto pattern = lang::make<PxTiledSprite>(lang::Dynamic("assets/images/bg_dungeon.png"), PxG::width, PxG::height,
                                             true, true);
    pattern->scrollFactor.set(0, 0);

    speech_bubble = lang::make<PxTypedGroup<PxSprite>>();

    // The options are opened just long enough to read the sheet. If they cannot be bound, an empty
    // object goes through the same check, so both cases take one path.
    auto options = lang::make<PxSave>();
    const lang::Dynamic optionData =
        options->bind(MenuState::OPTIONS) ? options->data : lang::Dynamic::object();
    sprite_sheet = SaveRecordCheck::playerSprite(optionData);
    options->destroy();

    player = lang::make<PxSprite>(32, 68);
    player->loadGraphic(lang::Dynamic("assets/images/" + sprite_sheet), true, 16, 16);
    if (const auto& animation = player->get_animation()) {
        animation->add("walk", {0, 1, 2, 3}, 10, true);
        animation->add("walk_fast", {0, 1, 2, 3}, 20, true);
        animation->add("fall", {6}, 4, false);
        animation->play(std::string("walk"));
    }

    if (PxG::camera) {
        // The bounds are the background's own box, which keeps the following camera from scrolling
        // past its edges.
        PxG::camera->follow(player, PxCameraFollowStyle::LOCKON, 1);
        PxG::camera->setScrollBounds(back->x, back->x + back->get_width(), back->y, back->y + back->get_height());
    }

    std::weak_ptr<GoalState> weak = std::static_pointer_cast<GoalState>(lang::self(this));
    PxTween::tween(lang::Dynamic(player), lang::Dynamic::object({{"x", 168}}), 4,
                   lang::Dynamic::object({
                       {"onUpdate", PxTween::callback([weak](std::shared_ptr<PxTween>) {
                            // Runs on every tween update; the cooldown in notes spaces the notes
                            // out.
                            if (auto self = weak.lock()) self->notes();
                        })},
                       {"onComplete", PxTween::callback([weak](std::shared_ptr<PxTween>) {
                            if (auto self = weak.lock()) self->lookDown();
                        })},
                   }));

    add(pattern);
    add(back);
    add(player);
    add(front);
    add(frame);
    add(speech_bubble);

    Super::create();
}

void GoalState::update(double elapsed) {
    Super::update(elapsed);
    if (frame && player) {
        // Half the frame's size is taken off and half the 16 pixel player added, so the centres
        // meet: with the player at x 100 and a frame 200 wide, 100 - 100 + 8 gives 8, centre 108
        // for both.
        frame->x = player->x - frame->get_width() * 0.5 + 8;
        frame->y = player->y - frame->get_height() * 0.5 + 8;
    }
    if (note_cooldown > 0) note_cooldown -= elapsed;
}

void GoalState::notes() {
    if (note_cooldown > 0 || !player) return;
    // spawn returns the wait before the next note, which update counts down; until then further
    // calls return early.
    note_cooldown = MusicNote::spawn(std::static_pointer_cast<PxTypedGroup<PxBasic>>(lang::self(this)), player->x, player->y);
}

void GoalState::lookDown() {
    std::weak_ptr<GoalState> weak = std::static_pointer_cast<GoalState>(lang::self(this));
    // Goes 16 pixels in 0.48 s, about the pace of the first walk (136 pixels in 4 s); only the
    // legs move twice as fast, 20 frames a second against 10. This tween has no onUpdate, so no
    // more notes appear.
    PxTween::tween(lang::Dynamic(player), lang::Dynamic::object({{"x", 184}}), 0.48,
                   goal_state::onComplete([weak](std::shared_ptr<PxTween>) {
                       if (auto self = weak.lock()) self->fall();
                   }));
    if (const auto& animation = player->get_animation()) animation->play(std::string("walk_fast"));
}

void GoalState::fall() {
    speechBubble(player->x + 8, player->y, "hey!", 32, 1);
    std::weak_ptr<GoalState> weak = std::static_pointer_cast<GoalState>(lang::self(this));
    // The bubble is up first: the drop waits 0.4 s, and the fall pose, the end of the music and
    // the falling sound wait with it in onStart. An angle of 720 is two full turns.
    PxTween::tween(lang::Dynamic(player), lang::Dynamic::object({{"y", 360}, {"angle", 720}}), 1.5,
                   lang::Dynamic::object({
                       {"ease", PxEase::function("quadIn")},
                       {"startDelay", 0.4},
                       {"onStart", PxTween::callback([weak](std::shared_ptr<PxTween>) {
                            auto self = weak.lock();
                            if (!self) return;
                            if (const auto& animation = self->player->get_animation())
                                animation->play(std::string("fall"));
                            if (PxG::sound->music) PxG::sound->music->cleanup(PxG::sound->music->autoDestroy, true);
                            PxG::sound->play(lang::Dynamic("assets/sounds/fall.wav"));
                        })},
                       {"onComplete", PxTween::callback([weak](std::shared_ptr<PxTween>) {
                            if (auto self = weak.lock()) self->playgame();
                        })},
                   }));
}

void GoalState::playgame() {
    if (!MenuState::playStateFactory) {
        platform::Log::warn("menus: there is no play state to start");
        return;
    }
    // false asks for a new game; MenuState passes true to continue one.
    if (auto next = MenuState::playStateFactory(false)) PxG::switchState(next);
}

void GoalState::speechBubble(double x, double y, const std::string& text, std::int32_t width, double delay) {
    speech_bubble->clear();
    // For fall's call, x 192 and y 68 with width 32, the body covers x 176 to 208 and y 48 to 60,
    // and the pointer starts at y 60, right under it.
    auto body = lang::make<PxSprite>(x - width * 0.5, y - 20);
    body->makeGraphic(width, 12, PxColor(Constants::COLOR));
    auto pointer = lang::make<PxSprite>(x - 1, y - 8, lang::Dynamic("assets/images/caret.png"));
    auto label = lang::make<PxText>(x - 3 - width * 0.5, y - 19, width, text);
    label->setFormat(std::string(MenuState::FONT), 5, PxColor(0xFFFFFFFFu), std::string("center"));
    std::weak_ptr<GoalState> weak = std::static_pointer_cast<GoalState>(lang::self(this));
    for (const std::shared_ptr<PxSprite>& piece : {body, pointer, std::static_pointer_cast<PxSprite>(label)}) {
        speech_bubble->add(piece);
        piece->set_alpha(0);
        PxTween::tween(lang::Dynamic(piece), lang::Dynamic::object({{"alpha", 1}}), 0.2);
        // Both fades are started in this call, so `delay` counts from now and not from the end of
        // the fade-in: with 1, a piece is opaque at 0.2 s, starts to fade at 1 s and is gone at
        // 1.2 s.
        if (delay == -1) continue;
        std::weak_ptr<PxSprite> weakPiece = piece;
        PxTween::tween(lang::Dynamic(piece), lang::Dynamic::object({{"alpha", 0}}), 0.2,
                       lang::Dynamic::object({
                           {"startDelay", delay},
                           {"onComplete", PxTween::callback([weak, weakPiece](std::shared_ptr<PxTween>) {
                                auto self = weak.lock();
                                auto p = weakPiece.lock();
                                if (!self || !p) return;
                                // Out of the group first, so that it is not left holding a
                                // destroyed sprite.
                                self->speech_bubble->remove(p);
                                p->destroy();
                            })},
                       }));
    }
}
