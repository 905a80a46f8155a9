/*
 * Builds a short-lived sprite per call and leaves its removal to the tween's completion callback.
 * That callback holds both the screen and the note weakly, so a fade still running does not itself
 * keep a closed screen alive.
 */
#include "source/states/MusicNote.h"

#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/math/PxRandom.h"
#include "pxl/tweens/PxTween.h"

double MusicNote::spawn(const std::shared_ptr<PxTypedGroup<PxBasic>>& screen, double x, double y) {
    auto note = lang::make<PxSprite>(x + PxG::random->int_(8, 32), y + PxG::random->int_(-16, -8));
    note->loadGraphic(lang::Dynamic("assets/images/notes.png"), true, 8, 8);
    if (const auto& animation = note->get_animation()) {
        // The animation has a single frame, drawn at random from the sheet, so a note keeps one
        // look while it fades.
        animation->add("main", {PxG::random->int_(0, 3)}, 1, false);
        animation->play(std::string("main"));
    }
    screen->add(note);
    // The wait is a whole number of quarter steps: a draw of 3 gives 0.75.
    const double cooldown = PxG::random->int_(1, 4) * 0.25;
    std::weak_ptr<PxTypedGroup<PxBasic>> weak = screen;
    std::weak_ptr<PxSprite> weakNote = note;
    PxTween::tween(lang::Dynamic(note), lang::Dynamic::object({{"alpha", 0}}), 0.5,
                   lang::Dynamic::object({{"onComplete", PxTween::callback([weak, weakNote](std::shared_ptr<PxTween>) {
                                               auto self = weak.lock();
                                               auto n = weakNote.lock();
                                               if (!self || !n) return;
                                               self->remove(n);
                                               n->kill();
                                           })}}));
    return cooldown;
}
