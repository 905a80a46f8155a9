// The world's rules: the hooks the set-up and the frame call. They do
// nothing yet beyond what the core needs; the world-rules code fills them.

#include "source/play/PlayState.h"

#include "lang/Dynamic.h"

void PlayState::loadObjects(const std::shared_ptr<Boundary>&) {
    if (!item_locations) {
        item_locations = std::make_shared<lang::IntMap>();
        if (!load) intro = {"ok", "time for me to go", "your walls can't hold me!"};
    }
    loading = false;
}

void PlayState::checkProjectiles(bool) {}
void PlayState::checkEnemies() {}
void PlayState::checkItems() {}
void PlayState::checkFragile() {}
void PlayState::checkCheckpoints() {}
void PlayState::onPlayerLand() {}
void PlayState::onPlayerJump() {}
void PlayState::onPlayerCantPush() {}
void PlayState::onExit(const std::shared_ptr<PxObject>&, const std::shared_ptr<PxObject>&) {}
void PlayState::onFader(const std::shared_ptr<PxObject>&, const std::shared_ptr<PxObject>&) {}
