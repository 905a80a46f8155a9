// The per-frame checks: checkpoints (from the player's step), shots leaving
// the world or meeting a barrier, the creak of a breakable block beside the
// player, the exit and the tutorial fade zones.

#include "source/play/PlayState.h"

#include "lang/Serializer.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/math/PxAngle.h"
#include "pxl/math/PxRandom.h"
#include "pxl/math/PxRect.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSound.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/util/PxSave.h"
#include "source/Constants.h"
#include "source/actors/Fader.h"
#include "source/actors/Player.h"

#include <algorithm>
#include <cmath>

namespace playstate_checks {

// Rounds halves upwards: 0.5 gives 1, -0.5 gives 0 and -0.707 gives -1. The cast has no range
// check, so it suits small values such as the sines and cosines that checkFragile passes.
std::int32_t roundInt(double v) { return static_cast<std::int32_t>(std::floor(v + 0.5)); }

// Fades `sprite`'s alpha to `to` over `duration` on the global tweens.
void fadeAlpha(const std::shared_ptr<PxSprite>& sprite, double to, double duration) {
    // The tween holds the sprite weakly, so a fade does not keep it alive, and steps that come
    // after the sprite has gone do nothing.
    std::weak_ptr<PxSprite> weak = sprite;
    // The start value is read once, here, so a sprite that is already half faded goes on from its
    // present alpha without a jump.
    PxTween::num(sprite->alpha, to, duration, lang::Dynamic::object({{"onComplete", nullptr}}), [weak](double v) {
        if (auto s = weak.lock()) s->set_alpha(v);
    });
}

}  // namespace playstate_checks

// The overlap hands over the player first and the checkpoint second, so only the second argument
// is used. No save starts while saving is above 0, which keeps a player standing on a checkpoint
// from starting one on top of another during that time.
void PlayState::checkCheckpoints() {
    auto weak = lang::weakSelf(this);
    PxG::overlap(player, checkpoints, [weak](const std::shared_ptr<PxBasic>&, const std::shared_ptr<PxBasic>& c) {
        auto self = weak.lock();
        auto checkpoint = std::dynamic_pointer_cast<PxSprite>(c);
        if (self && checkpoint && self->saving <= 0) self->doSave(checkpoint);
    });
}

// Works in two passes: shots outside the world bounds go first, then those that overlap a barrier.
// With quiet set, barrier hits still remove the shot but make no dust or sound.
void PlayState::checkProjectiles(bool quiet) {
    // spawnEnemy puts a shot into these same three groups, so it has to leave all three; one left
    // in enemies would still be a member of the group checkEnemies tests against the player.
    auto drop = [this](const std::shared_ptr<PxBasic>& p) {
        projectiles->remove(p);
        enemies->remove(p);
        front->remove(p);
    };
    if (PxG::worldBounds) {
        const PxRect& b = *PxG::worldBounds;
        // Shots are gathered first and removed afterwards, because drop changes the projectiles
        // group that forEach is walking.
        std::vector<std::shared_ptr<PxObject>> outside;
        projectiles->forEach([&](const std::shared_ptr<PxBasic>& member) {
            auto p = std::dynamic_pointer_cast<PxObject>(member);
            // The comparisons are strict, so a shot that merely touches the edge counts as
            // outside. With bounds starting at x 0, a shot 6 wide is dropped at x -6 (-6 + 6 is
            // not above 0) but kept at -5.
            if (p && !(p->x + p->width > b.x && b.x + b.width > p->x && p->y + p->height > b.y &&
                       b.y + b.height > p->y))
                outside.push_back(p);
        });
        for (const auto& p : outside) {
            p->kill();
            drop(p);
        }
    }
    auto weak = lang::weakSelf(this);
    PxG::overlap(projectiles, projectile_barriers,
                 [weak, quiet, drop](const std::shared_ptr<PxBasic>& a, const std::shared_ptr<PxBasic>&) {
                     auto self = weak.lock();
                     auto p = std::dynamic_pointer_cast<PxObject>(a);
                     if (!self || !p) return;
                     // A hit out of view skips the effects, which also leaves the limited set of
                     // dust emitters for hits the player can see.
                     if (!quiet && p->isOnScreen()) {
                         self->dust(p->x + p->width / 2, p->y + p->height / 2);
                         if (self->hit_sound) {
                             // The volume depends on how far the shot is from whatever the camera
                             // follows, fading out over one screen width. Without a camera there
                             // is no listener to measure from.
                             self->hit_sound->proximity(p->x, p->y, PxG::camera ? PxG::camera->target : nullptr,
                                                        PxG::width, true);
                             // The one sound object is shared by all hits, so it is forced to
                             // restart even if it is still playing from the last one.
                             self->hit_sound->play(true);
                         }
                     }
                     drop(p);
                     p->kill();
                 });
}

// Shows and plays a creak when a block lies squarely beside, above or below the player. The text
// made by splash fills texteffect, and that in turn holds back further creaks until the text has
// gone.
void PlayState::checkFragile() {
    auto weak = lang::weakSelf(this);
    PxG::overlap(player, blocks, [weak](const std::shared_ptr<PxBasic>&, const std::shared_ptr<PxBasic>& b) {
        using playstate_checks::roundInt;
        auto self = weak.lock();
        auto block = std::dynamic_pointer_cast<PxSprite>(b);
        // splash sets texteffect at once, so when several blocks overlap in one frame the first
        // that passes the angle test is the one that creaks.
        if (!self || !block || self->texteffect) return;
        const auto& p = self->player;
        const double a = PxAngle::angleBetween(p, block);
        // Keeps directions within about 30 degrees of an axis. At 20 degrees the cosine rounds to
        // 1 and the sine to 0, sum 1, so it passes; at 45 both round to 1, sum 2, and at -45 they
        // cancel to 0, so diagonal blocks are ignored.
        if (std::abs(roundInt(std::cos(a)) + roundInt(std::sin(a))) != 1) return;
        static const std::vector<std::string> WORDS{"creak", "crunch"};
        const std::string word = PxG::random->getObject(WORDS);
        // The text goes midway between the two centres. A player at x 8 and a block at x 16, both
        // 8 wide, have centres 12 and 20, which gives 16, their shared edge.
        const double mx = (p->x + p->width / 2 + block->x + block->width / 2) / 2;
        const double my = (p->y + p->height / 2 + block->y + block->height / 2) / 2;
        self->splash(mx, my, 0, 1, word, 0.5, Constants::COLOR);
        // The word also names the sound file, so a word added to WORDS needs a wav of the same
        // name.
        PxG::sound->play(lang::Dynamic("assets/sounds/" + word + ".wav"));
    });
}

// With the key among the player's items the record is marked won, written and the win state
// entered; without it a short message appears.
void PlayState::onExit(const std::shared_ptr<PxObject>&, const std::shared_ptr<PxObject>&) {
    const auto& owned = player->items;
    if (std::find(owned.begin(), owned.end(), "Front Door Key") != owned.end()) {
        // The record on disk is the one the key's pickup saved: read back
        // through the shared check, then marked won.
        save_data = SaveRecordCheck::read(save_slot, save->data.field(SaveRecordCheck::RECORD_FIELD), _level);
        // A record that does not read back as an object ends the exit here: nothing is written and
        // the state does not change.
        if (!save_data.isObject()) return;
        // The mark has to be set before the record is serialized on the next line, or the stored
        // text would lack it.
        save_data.asObject()->set("won", true);
        save->data.asObject()->set(SaveRecordCheck::RECORD_FIELD, lang::Serializer::run(save_data));
        (void)save->flush();
        // The switch comes after the flush, so the win is written before the next state, which is
        // given the same slot, is built.
        if (winState)
            if (auto next = winState(save_slot)) PxG::switchState(next);
        return;
    }
    // The player can stay in contact with the door for many frames; the test keeps the message
    // from being stacked on itself or on other floating text.
    if (!texteffect) splash(player->x, player->y, 0, 1, "locked!", 0.5, Constants::SECONDARY_COLOR);
}

// A zone works once: it starts a one-second fade of the overlay that shares its name, then is
// removed. The fade holds the overlay and not the zone, so the zone can be destroyed straight
// away.
void PlayState::onFader(const std::shared_ptr<PxObject>&, const std::shared_ptr<PxObject>& zone) {
    auto fader = std::dynamic_pointer_cast<Fader>(zone);
    if (!fader) return;
    // A zone without an overlay of its name only goes.
    auto found = tutorial_overlays.find(fader->name.value_or(""));
    if (found != tutorial_overlays.end() && found->second) playstate_checks::fadeAlpha(found->second, 0, 1.0);
    // It leaves the group before it is destroyed, so faders does not keep a destroyed member.
    faders->remove(fader);
    fader->destroy();
}
