// Item pickups: the world freezes and darkens, the item flies to the centre
// of the screen, grows, opens and shrinks under its name (in words:
// "dungeonMap" shows as "Dungeon Map"); then the menu
// page or the tutorial of the item opens and the player waits under
// "Ready.". A checkpoint stands where the item lay and progress is saved at
// once.

#include "source/play/PlayState.h"

#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/animation/PxAnimation.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/text/PxText.h"
#include "pxl/tweens/PxEase.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/PxTweenManager.h"
#include "source/Constants.h"
#include "source/actors/Item.h"
#include "source/actors/Player.h"

#include <cmath>

namespace playstate_pickups {

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Removes every occurrence and returns a name without one unchanged: "dungeonMap" without "Map" is
// "dungeon". The part must not be empty, as an empty one is found again at every step and the loop
// would not end.
std::string without(std::string text, const std::string& part) {
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
    return text;
}

// Fades `sprite`'s alpha from its own to `to` on the global tweens.
void fadeAlpha(const std::shared_ptr<PxSprite>& sprite, double to, double duration) {
    // The tween holds only a weak pointer, so it neither keeps a removed sprite alive nor touches
    // one that is gone.
    std::weak_ptr<PxSprite> weak = sprite;
    PxTween::num(sprite->alpha, to, duration, lang::Dynamic::object({{"onComplete", nullptr}}), [weak](double v) {
        if (auto s = weak.lock()) s->set_alpha(v);
    });
}

}  // namespace playstate_pickups

// The overlap callback does all the lasting work at once: it updates the player, the marks and the
// save. It then starts a chain of tweens in which the end of each stage starts the next, and
// stage4 gives control back.
void PlayState::checkItems() {
    using namespace playstate_pickups;
    // The stages run long after this call has returned. Each locks the state again and stops if it
    // no longer exists.
    auto weak = lang::weakSelf(this);
    PxG::overlap(player, items, [weak](const std::shared_ptr<PxBasic>&, const std::shared_ptr<PxBasic>& found) {
        auto self = weak.lock();
        auto item = std::dynamic_pointer_cast<Item>(found);
        if (!self || !item) return;
        auto& p = self->player;
        const std::string name = item->name;
        // With collisions off and the item out of the items group, the next frame cannot pick it
        // up a second time.
        item->set_allowCollisions(PxObject::NONE);
        self->psuedo_pause();
        self->items->remove(item);
        self->front->remove(item);
        PxG::sound->play(lang::Dynamic("assets/sounds/pickup.wav"));
        if (name == "SpeedyBoots") {
            // The change has to reach the animations too: the four walks are set to 20 frames a
            // second to go with the new interval, and a walk that does not exist is skipped.
            p->interval = 0.2;
            if (p->sprite && p->sprite->get_animation())
                for (const char* walk : {"walk_clockwise", "walk_counterclockwise", "shielded_walk_clockwise",
                                         "shielded_walk_counterclockwise"})
                    if (auto anim = p->sprite->get_animation()->getByName(walk)) anim->set_frameRate(20);
        } else if (name == "SuperJumpyBoots") {
            p->jump_strength = 1.0;
        }
        auto overlay = lang::make<PxSprite>(0.0, 0.0);
        // Black with an alpha of 0xCC, which is 204 of 255. The fade to a sprite alpha of 1
        // therefore ends at 80 percent dark, not at full black.
        overlay->makeGraphic(PxG::width, PxG::height, PxColor(0xCC000000u));
        overlay->scrollFactor->set(0, 0);
        overlay->set_alpha(0);
        // Added before the item, so that it darkens the world but not the item shown on top.
        self->speech_bubble->add(overlay);
        fadeAlpha(overlay, 1, 0.5);

        // Placed before the item is moved, while its x, y and angle still describe where it lay in
        // the world.
        auto checkpoint =
            self->spawnCheckpoint(item->x, item->y, static_cast<std::int32_t>(std::floor(item->angle + 0.5)));
        if (self->item_locations) {
            lang::Dynamic marker = self->item_locations->get(item->ID);
            // Brings the marker to the type that loadObjects gives a taken item in a continued
            // game.
            if (marker.isObject()) marker.asObject()->set("type", "Checkpoint");
        }
        // The screen position must be read before the scroll factor becomes 0, after which x and y
        // count from the screen's corner. With the camera scrolled to 420, an item at x 500 goes
        // on at 80 without a visible jump.
        auto screen = item->getScreenPosition();
        item->scrollFactor->set(0, 0);
        item->x = screen->x;
        item->y = screen->y;
        item->set_angle(0);
        self->speech_bubble->add(item);

        p->pause();
        if (p->indicator) p->indicator->visible = false;
        self->controls_locked = true;
        // Songs and items go into separate lists, under the names that loadObjects looks for when
        // it decides whether to place them again.
        if (contains(name, "Music"))
            p->songs.push_back(without(name, "Music"));
        else
            p->items.push_back(name);
        // Both calls run for every item. "dungeonMap" gives mapSolids "dungeon" but mapItems the
        // full "dungeonMap", so normally only the matching kind finds a region.
        self->mapSolids(without(name, "Map"));
        self->mapItems(without(name, "Compass"), true);
        // Saves after the lists and marks have changed and before the animation starts, so
        // quitting during the animation does not lose the item.
        self->doSave(checkpoint, true);

        std::weak_ptr<Item> weakItem = item;
        std::weak_ptr<PxSprite> weakOverlay = overlay;
        // The stages are written last to first because each captures the one that follows it; they
        // run as stage2, stage3, stage4.
        auto stage4 = [weak, weakItem, weakOverlay, name](const std::shared_ptr<PxText>& caption) {
            auto self = weak.lock();
            if (!self) return;
            auto& p = self->player;
            // Maps, compasses and songs open their page of the menu, a key opens nothing, and
            // anything else gets its tutorial.
            if (contains(name, "Map")) {
                self->mainmenu(std::string("map"));
            } else if (contains(name, "Compass")) {
                self->mainmenu(std::string("compass"));
            } else if (contains(name, "Music")) {
                self->mainmenu(std::string("music"));
            } else if (!contains(name, "Key")) {
                if (self->tutorialMenu)
                    if (auto tutorial = self->tutorialMenu(name)) self->openSubState(tutorial);
                // The overlay is looked up separately, so it fades in even when no tutorial screen
                // opens.
                auto found = self->tutorial_overlays.find(name);
                if (found != self->tutorial_overlays.end() && found->second) fadeAlpha(found->second, 1, 2.5);
            }
            // Jump and gravity state is cleared before unpause(), so the player does not resume in
            // the middle of a jump, and collisions stay off while it waits.
            p->tryjump = false;
            p->jumping = false;
            p->gravity = false;
            p->set_allowCollisions(PxObject::NONE);
            p->unpause();
            self->controls_locked = false;
            self->psuedo_unpause();
            if (p->indicator) {
                // Made visible but fully transparent, so it does not pop up at once.
                p->indicator->set_alpha(0);
                p->indicator->visible = true;
            }
            if (caption) {
                // Taken out of the group before it is destroyed, so the group never updates or
                // draws a destroyed object; the item and the overlay below are handled alike.
                self->speech_bubble->remove(caption);
                caption->destroy();
            }
            if (auto shown = weakItem.lock()) {
                self->speech_bubble->remove(shown);
                shown->destroy();
            }
            if (auto dark = weakOverlay.lock()) {
                self->speech_bubble->remove(dark);
                dark->destroy();
            }
            self->speechBubble(p->x + 8, p->y, "Ready.", 32, -1, angleToDirection(p->angle));
        };
        auto stage3 = [weak, weakItem, stage4](const std::shared_ptr<PxText>& caption) {
            auto self = weak.lock();
            auto shown = weakItem.lock();
            if (!self || !shown) return;
            if (shown->get_animation()) shown->get_animation()->play(std::string("open"));
            self->speech_bubble->add(caption);
            // The 0.8 second delay leaves the opened item on view before it shrinks to nothing in
            // 0.2, so the caption stays up for about a second.
            self->TWEENS->tween(
                lang::Dynamic(shown), lang::Dynamic::object({{"scale.x", 0}, {"scale.y", 0}}), 0.2,
                lang::Dynamic::object({{"startDelay", 0.8},
                                       {"ease", PxEase::function("quadInOut")},
                                       {"onComplete", PxTween::callback([stage4, caption](std::shared_ptr<PxTween>) {
                                            stage4(caption);
                                        })}}));
        };
        // The caption is made here but passed on and only added by stage3, so the words appear
        // once the item has reached full size.
        auto stage2 = [weak, weakItem, stage3, name](std::shared_ptr<PxTween>) {
            auto self = weak.lock();
            auto shown = weakItem.lock();
            if (!self || !shown) return;
            const std::string words =
                contains(name, "Music") ? std::string("New Song Unlocked!") : Constants::itemName(name);
            auto caption = lang::make<PxText>(0.0, PxG::height / 2.0 + 10, static_cast<double>(PxG::width), words);
            caption->set_alignment(std::string("center"));
            caption->setFormat(std::string(TITLE_FONT), 16, PxColor(0xFFFFFFFFu), caption->get_alignment());
            caption->scrollFactor->set(0, 0);
            // Grows the item to four times its size, so its 8 pixel frame is shown 32 pixels wide.
            self->TWEENS->tween(lang::Dynamic(shown), lang::Dynamic::object({{"scale.x", 4}, {"scale.y", 4}}), 0.25,
                                lang::Dynamic::object({{"ease", PxEase::function("quadInOut")},
                                                       {"onComplete", PxTween::callback([stage3, caption](std::shared_ptr<PxTween>) {
                                                            stage3(caption);
                                                        })}}));
        };
        // Uses TWEENS, which psuedo_pause leaves running. The chain lasts about 0.2 + 0.25 + 0.8 +
        // 0.2 = 1.45 seconds until stage4.
        self->TWEENS->tween(lang::Dynamic(item),
                            lang::Dynamic::object({{"x", PxG::width / 2.0 - 8}, {"y", PxG::height / 2.0 - 8}}), 0.2,
                            lang::Dynamic::object({{"ease", PxEase::function("quadInOut")},
                                                   {"onComplete", PxTween::callback(stage2)}}));
    });
}
