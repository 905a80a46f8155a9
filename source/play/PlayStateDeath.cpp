// Death and restore: an enemy's touch kills the player unless it is
// invulnerable or its shield takes the hit; after a one-second fall the
// world is put back as it was at the last save.

#include "source/play/PlayState.h"

#include "lang/Exception.h"
#include "platform/app/Log.h"
#include "platform/storage/SharedObject.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/math/PxRandom.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/tile/PxTilemap.h"
#include "pxl/tweens/PxEase.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/PxTweenManager.h"
#include "source/actors/Player.h"
#include "source/actors/Pushme.h"

// Runs a death from the touch to the fall: the player spins, speaks and drops while the enemies
// stand still, and the end of the drop calls restore. The spin and the drop both take one second,
// so they end together.
void PlayState::checkEnemies() {
    if (player->invulnerable_duration > 0) return;
    if (!player->overlaps(enemies)) return;
    // Asked only after a real overlap, so the shield is not called on while nothing touches the
    // player.
    if (player->do_invulnerable()) return;

    // The spin runs on TWEENS because ENEMY_TWEENS is cleared just below, which would stop it.
    TWEENS->angle(player, player->angle, player->angle + 360, 1.0);
    static const std::vector<std::string> EXCLAMATIONS{"OH NO!", "WHOOPS", "uh oh", "yikes."};
    speechBubble(player->x + 8, player->y, PxG::random->getObject(EXCLAMATIONS), 32, 1,
                 angleToDirection(player->angle));
    // Stops the motion of whatever uses this manager, such as crawlers, fish and moving shooters.
    ENEMY_TWEENS->clear();
    psuedo_pause();
    player->die();
    const TilePoint tile = Crawler::toGrid(player->x, player->y);
    platform::Log::verbose("play: the player died at tile (" + std::to_string(tile.x) + ", " + std::to_string(tile.y) +
                           ") in " + level + "; play goes back to the last save");
    if (cancelButton) cancelButton->kill();
    clock = 0;
    PxG::sound->play(lang::Dynamic("assets/sounds/die.wav"));
    if (PxG::camera) {
        // The camera lets go, so the view stays put while the player drops out of it; restore
        // makes it follow again.
        PxG::camera->follow(nullptr);
        PxG::camera->shake();
    }
    auto weak = lang::weakSelf(this);
    // The backIn ease first moves a little the opposite way, so the player hops up before falling
    // 240. The callback holds the state weakly, as the state may have been left within that
    // second.
    TWEENS->tween(lang::Dynamic(player), lang::Dynamic::object({{"y", player->y + 240}}), 1.0,
                  lang::Dynamic::object({{"ease", PxEase::function("backIn")},
                                         {"onComplete", PxTween::callback([weak](std::shared_ptr<PxTween>) {
                                              if (auto self = weak.lock()) self->restore();
                                          })}}));
}

// Puts the world back in order: broken tiles, pushable blocks, the record, the solids, then the
// player. The player is made alive and controllable last, when the level around it is complete.
void PlayState::restore() {
    // Each entry keeps the tilemap, the cell and the tile that stood there; an entry without a
    // tilemap is skipped.
    for (const auto& entry : smash_cache) {
        auto tilemap = std::dynamic_pointer_cast<PxTilemap>(entry.field("tilemap").asInstance());
        if (tilemap)
            (void)tilemap->setTile(static_cast<std::int32_t>(entry.field("x").asFloat()),
                                   static_cast<std::int32_t>(entry.field("y").asFloat()),
                                   static_cast<std::int32_t>(entry.field("tile").asFloat()), true);
    }
    if (pushable && pushable->members) {
        // A copy is walked because remove changes the group's own list. The present blocks have to
        // go before the record is loaded, or they would remain beside the restored ones.
        const auto blocksNow = *pushable->members;
        for (const auto& member : blocksNow) {
            if (!member) continue;
            pushable->remove(std::static_pointer_cast<Pushme>(member));
            member->destroy();
        }
    }
    try {
        // Can throw when the record is refused. The tiles and pushable blocks have already been
        // changed by then, so play does not go on from here.
        loadSaveData();
    } catch (const lang::DataError& e) {
        platform::Log::warn("play: the record of " + save_slot + " is refused (" + e.what() +
                            "); it is kept as it is and the game goes back to the title");
        platform::SharedObject::keepAsRead(save_slot);
        if (titleState)
            if (auto title = titleState()) PxG::switchState(title);
        return;
    }
    // The grid saved with the record is the cache's, put back right after.
    loadSaveDataSolids(!(quickPaths && solids_cache));
    loadSolidsCache();
    loadSaveDataPlayer();
    load = true;
    if (checkpoint_boundary) loadBoundaryRegion(checkpoint_boundary, true);
    // Without collisions, doControls treats the game as not yet playing: the next jump or touch
    // release goes to doIntro or endIntro.
    player->set_allowCollisions(PxObject::NONE);
    player->alive = true;
    psuedo_unpause();
    if (player->indicator) player->indicator->revive();
    if (cancelButton) {
        // Made transparent before it is revived, so the button does not show until the next touch
        // fades it in.
        cancelButton->set_alpha(0);
        cancelButton->revive();
    }
    // Removes the exclamation from the death, which may still be fading at this moment.
    speech_bubble->clear();
    if (PxG::camera) PxG::camera->follow(player, PxCameraFollowStyle::LOCKON, 1);
}
