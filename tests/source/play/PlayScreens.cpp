/*
 * Steers a running play state to a wanted screen by setting its fields or calling its methods,
 * then running frames until the expected change shows or a frame limit is met. holdItems fills the
 * list from which holdPickupCaption takes its note, so it has to run first; openTutorial then
 * resumes the tweens that holdPickupCaption stopped. Rooms are reached through enter, which
 * enterBusiest calls to count objects and again to return to its choice. No later success clears
 * _error, so it is worth reading just after a failure.
 */
#include "tests/source/play/PlayScreens.h"

#include "pxl/PxSprite.h"
#include "pxl/PxSubState.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/tweens/PxTweenManager.h"
#include "source/actors/Boundary.h"
#include "source/actors/Item.h"
#include "source/actors/Player.h"
#include "source/play/PlayState.h"

#include <utility>

namespace {

// The note of the start room whose pick-up is shown.
constexpr const char* PICKED_ITEM = "Helpful Info";
// Game frames from the pick-up to its caption: the note flies to the
// middle (0.2 s) and grows (0.25 s), then waits 0.8 s under its name.
constexpr int FRAMES_TO_CAPTION = 40;
// Frames a step may take at most.
constexpr int MOST_FRAMES = 600;

}  // namespace

PlayScreens::PlayScreens(std::shared_ptr<PlayState> play, std::function<void()> frame)
    : _play(std::move(play)), _frame(std::move(frame)) {}

void PlayScreens::frames(int n) {
    for (int i = 0; i < n; ++i) _frame();
}

void PlayScreens::holdItems() {
    if (!_play->items || !_play->items->members) return;
    // Walks a copy, because remove(member, true) takes entries out of the list the loop would
    // otherwise be reading.
    const auto members = *_play->items->members;
    for (const auto& member : members) {
        if (!member) continue;
        _play->items->remove(member, true);
        if (auto item = std::dynamic_pointer_cast<Item>(member)) _held.push_back(item);
    }
}

bool PlayScreens::holdPickupCaption() {
    std::shared_ptr<Item> note;
    // The first existing item is the fallback. A later one named PICKED_ITEM replaces it, while
    // other names no longer can once note is set.
    for (const auto& item : _held)
        if (item->exists && (item->name == PICKED_ITEM || !note)) note = item;
    if (!note) {
        _error = "no item to pick up in " + _play->level;
        return false;
    }
    _play->items->add(note);
    auto& player = *_play->player;
    // The player is put back on the note before each frame, and controls_locked turning true is
    // the sign of the pick-up. The controls must therefore be unlocked on entry.
    for (int i = 0; i < MOST_FRAMES && !_play->controls_locked; ++i) {
        player.setPosition(note->x, note->y);
        frames(1);
    }
    if (!_play->controls_locked) {
        _error = note->name + " was not picked up";
        return false;
    }
    // At 60 frames a second, 40 frames are 0.67 s: past the 0.45 s of flight and growth, but short
    // of the 1.25 s at which the wait ends.
    frames(FRAMES_TO_CAPTION);
    // The pick-up's steps run on these tweens.
    _play->TWEENS->active = false;
    return true;
}

bool PlayScreens::openTutorial() {
    _play->TWEENS->active = true;
    for (int i = 0; i < MOST_FRAMES && !_play->subState; ++i) frames(1);
    if (!_play->subState) _error = "the pick-up opened no tutorial";
    return _play->subState != nullptr;
}

bool PlayScreens::openPause() {
    _play->mainmenu();
    frames(2);
    if (!_play->subState) _error = "the pause screen did not open";
    return _play->subState != nullptr;
}

void PlayScreens::closePopup() {
    _play->closeSubState();
    frames(2);
}

std::size_t PlayScreens::drawnObjects() const {
    std::size_t n = 0;
    for (const auto& group : {_play->enemies, _play->environment, _play->back, _play->front, _play->spikes,
                              _play->blocks, _play->checkpoints, _play->items})
        if (group && group->members) n += group->members->size();
    return n;
}

std::shared_ptr<Boundary> PlayScreens::enterBusiest(const std::string& zone) {
    std::shared_ptr<Boundary> chosen;
    std::size_t most = 0;
    for (const auto& member : *_play->boundaries->members) {
        auto region = std::dynamic_pointer_cast<Boundary>(member);
        if (!region || !region->name.starts_with(zone + "_")) continue;
        auto count = _objectCounts.find(region->name);
        // Counts are kept by room name, so a later call skips rooms already counted. The count
        // follows enter, so the items that settle holds are not in it.
        if (count == _objectCounts.end()) {
            if (!enter(region)) continue;
            count = _objectCounts.emplace(region->name, drawnObjects()).first;
        }
        // A tie keeps the earlier room: with counts 12, 30, 30 the second is chosen.
        if (!chosen || count->second > most) {
            chosen = region;
            most = count->second;
        }
    }
    if (!chosen) {
        _error = "no room of " + zone + " was entered";
        return nullptr;
    }
    return enter(chosen) ? chosen : nullptr;
}

bool PlayScreens::enter(const std::shared_ptr<Boundary>& region) {
    if (!reach(region)) return false;
    settle(region);
    frames(2);
    return true;
}

bool PlayScreens::reach(const std::shared_ptr<Boundary>& region) {
    auto& player = *_play->player;
    // Held still meanwhile: the crawler's steps would move it back.
    player.set_allowCollisions(PxObject::NONE);
    player.stoptweens();
    // A death under way (an enemy of the last room) delays the check.
    for (int i = 0; i < MOST_FRAMES / 2 && _play->level != region->name; ++i) {
        player.setPosition(region->x + (region->width - player.width) / 2,
                           region->y + (region->height - player.height) / 2);
        frames(1);
    }
    // On this failure the player's collisions stay off; settle is the step that turns them on
    // again.
    if (_play->level != region->name) {
        _error = region->name + " was not entered (the player is in " + _play->level + ")";
        return false;
    }
    return true;
}

void PlayScreens::settle(const std::shared_ptr<Boundary>& region) {
    auto& player = *_play->player;
    std::shared_ptr<PxSprite> nearest;
    double bestDistance = 1e300;
    for (const auto& member : *_play->checkpoints->members) {
        auto checkpoint = std::dynamic_pointer_cast<PxSprite>(member);
        if (!checkpoint) continue;
        const double dx = checkpoint->x - (region->x + region->width / 2);
        const double dy = checkpoint->y - (region->y + region->height / 2);
        // Squared distances order the same way as distances, so no root is taken. With no
        // checkpoint the player stays where reach held it.
        if (dx * dx + dy * dy < bestDistance) {
            bestDistance = dx * dx + dy * dy;
            nearest = checkpoint;
        }
    }
    if (nearest) {
        player.setPosition(nearest->x, nearest->y);
        player.setTurn(player.turn, nearest->angle);
    }
    player.set_allowCollisions(PxObject::ANY);
    holdItems();
}
