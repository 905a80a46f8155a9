// The save record: writing it at a checkpoint, reading it back (checked,
// an old record upgraded), and the copy of the wall grid kept for the
// respawn.

#include "source/play/PlayState.h"

#include "lang/Serializer.h"
#include "platform/app/Log.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/animation/PxAnimation.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/text/PxText.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/PxTweenManager.h"
#include "pxl/util/PxSave.h"
#include "source/actors/Player.h"
#include "source/actors/Pushme.h"
#include "source/actors/WallGrid.h"

#include <algorithm>
#include <cmath>

namespace playstate_save {

// A checked record's grid as a wall grid.
WallGrid gridOf(const lang::Dynamic& columns) {
    const auto& outer = *columns.asArray();
    WallGrid grid(static_cast<std::int32_t>(outer.size()), 0);
    for (std::size_t x = 0; x < outer.size(); ++x) {
        const auto& cells = *outer[x].asArray();
        for (std::size_t y = 0; y < cells.size(); ++y)
            if (!cells[y].isNull())
                grid.set(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                         static_cast<std::int32_t>(cells[y].asFloat()));
    }
    return grid;
}

std::vector<std::string> textsOf(const lang::Dynamic& values) {
    std::vector<std::string> out;
    for (const auto& v : *values.asArray()) out.push_back(v.asString());
    return out;
}

lang::Dynamic copyOf(const lang::Dynamic& array) {
    if (!array.isArray()) return lang::Dynamic::array();
    return lang::Dynamic::array(*array.asArray());
}

bool flag(const lang::Dynamic& record, const char* name) {
    const lang::Dynamic value = record.field(name);
    return value.isBool() && value.asBool();
}

std::int32_t roundHalfUpInt(double v) { return static_cast<std::int32_t>(std::floor(v + 0.5)); }

}  // namespace playstate_save

void PlayState::writeRecord(double x, double y, double angle, bool quiet) {
    smash_cache.clear();
    saveSolidsCache();
    if (current_boundary) checkpoint_boundary = current_boundary;
    saving = 3;
    lang::Dynamic data = player->save();
    auto record = data.asObject();
    record->set("level", level);
    record->set("x", x);
    record->set("y", y);
    record->set("angle", angle);
    // Counts and the play time are written within the check's bounds, so
    // the game never writes a record it would refuse (a grid saved empty
    // counts the level's walls again as they come back; a clock at its
    // bound goes on running).
    const auto tiles = static_cast<std::int32_t>(_level.cells());  // at most Level::MAX_CELLS
    record->set("total_solids", std::min(total_solids, tiles));
    record->set("explored", std::min(player->explored, tiles));
    if (!quiet) PxG::sound->play(lang::Dynamic(SAVE_SOUND));
    // The blocks of earlier saves stay as they were: the map holds every
    // block ever saved, those of the region on show updated.
    auto blocksSaved = std::make_shared<lang::StringMap>();
    const lang::Dynamic earlier = save_data.field("pushable");
    if (earlier.type() == lang::Dynamic::Type::StringMap)
        for (const auto& [key, value] : earlier.asStringMap()->entries()) blocksSaved->set(key, value);
    if (pushable && pushable->members)
        for (const auto& member : *pushable->members)
            if (auto block = std::dynamic_pointer_cast<Pushme>(member))
                blocksSaved->set(std::to_string(block->ID),
                                 lang::Dynamic::object({{"x", block->x},
                                                        {"y", block->y},
                                                        {"angle", block->angle},
                                                        {"turn", block->turn}}));
    record->set("pushable", lang::Dynamic(blocksSaved));
    record->set("clock", playstate_save::roundHalfUpInt(std::min(clock, SaveRecordCheck::MAX_CLOCK)));
    _recordText = lang::Serializer::run(data);
    _record = data;
    save->data.asObject()->set(SaveRecordCheck::RECORD_FIELD, _recordText);
    // The frame goes on while the file is written (a failure is logged on
    // this thread later, the record kept in memory for the next write).
    if (quickPaths)
        (void)save->flushInBackground();
    else
        (void)save->flush();
}

void PlayState::doSave(const std::shared_ptr<PxSprite>& checkpoint, bool quiet) {
    writeRecord(checkpoint->x, checkpoint->y, checkpoint->angle, quiet);
    if (checkpoints && checkpoints->members)
        for (const auto& member : *checkpoints->members)
            if (auto sprite = std::dynamic_pointer_cast<PxSprite>(member)) sprite->set_alpha(0.5);
    if (!quiet)
        speechBubble(checkpoint->x + 7, checkpoint->y, "Saved.", 32, 1, angleToDirection(checkpoint->angle));
    PxTween::tween(lang::Dynamic(checkpoint), lang::Dynamic::object({{"alpha", 1}}), 0.25);
}

void PlayState::loadSaveData() {
    const lang::Dynamic stored = save->data.field(SaveRecordCheck::RECORD_FIELD);
    // The slot holds the text of the record this state wrote or read last:
    // reading it again would give that record.
    if (quickPaths && _record.isObject() && stored.isString() && stored.asString() == _recordText) {
        save_data = _record;
        return;
    }
    // Checked before any field is used; a failing record stops here and the
    // slot is not written.
    lang::Dynamic record = SaveRecordCheck::read(save_slot, stored, _level);
    if (record.isNull())
        throw lang::DataError(save_slot, SaveRecordCheck::RECORD_FIELD, "found nothing, allowed a saved game");
    save_data = record;
    if (SaveRecordCheck::upgrade(save_data)) {
        platform::Log::info("updating save data for compatability");
        save->data.asObject()->set(SaveRecordCheck::RECORD_FIELD, lang::Serializer::run(save_data));
        (void)save->flush();
    }
    _record = save_data;
    _recordText = save->data.field(SaveRecordCheck::RECORD_FIELD).asString();
}

void PlayState::loadSaveDataSolids(bool grid) {
    const lang::Dynamic savedClock = save_data.field("clock");
    clock = savedClock.isNumber() ? savedClock.asFloat() : 0;
    if (grid) solids = std::make_shared<WallGrid>(playstate_save::gridOf(save_data.field("solids")));
    const lang::Dynamic savedTotal = save_data.field("total_solids");
    total_solids = savedTotal.isNumber() ? static_cast<std::int32_t>(savedTotal.asFloat()) : 0;
}

void PlayState::loadSaveDataPlayer() {
    using namespace playstate_save;
    player->x = save_data.field("x").asFloat();
    player->y = save_data.field("y").asFloat();
    const lang::Dynamic explored = save_data.field("explored");
    player->explored = explored.isNumber() ? static_cast<std::int32_t>(explored.asFloat()) : 0;
    player->songs = textsOf(save_data.field("songs"));
    player->song = save_data.field("song").asString();
    player->escaped_dungeon = flag(save_data, "escaped_dungeon");
    player->solids = solids;
    player->showed_exit = flag(save_data, "showed_exit");
    player->showed_map = flag(save_data, "showed_map");
    player->showed_compass = flag(save_data, "showed_compass");
    player->setTurn(roundHalfUpInt(save_data.field("turn").asFloat()),
                    roundHalfUpInt(save_data.field("angle").asFloat()));
    direction_ui->set_text(player->turn == -1 ? "ANTICLOCKWISE" : "CLOCKWISE");
    if (player->sprite && player->sprite->get_animation()) {
        player->sprite->get_animation()->play(std::string("wait") + player->getAnimationDirection());
        player->sprite->get_animation()->set_paused(true);
    }
    player->items = textsOf(save_data.field("items"));
    player->stomped = *copyOf(save_data.field("stomped")).asArray();
    player->smashed = *copyOf(save_data.field("smashed")).asArray();
    const auto& owned = player->items;
    if (std::find(owned.begin(), owned.end(), "SpeedyBoots") != owned.end()) {
        player->interval = 0.2;
        if (player->sprite && player->sprite->get_animation())
            for (const char* name : {"walk_clockwise", "walk_counterclockwise", "shielded_walk_clockwise",
                                     "shielded_walk_counterclockwise"})
                if (auto anim = player->sprite->get_animation()->getByName(name)) anim->set_frameRate(20);
    }
    if (std::find(owned.begin(), owned.end(), "SuperJumpyBoots") != owned.end()) player->jump_strength = 1;
    if (PxG::camera)
        PxG::camera->scroll->set(player->x - PxG::camera->width / 2.0, player->y - PxG::camera->height / 2.0);
}

void PlayState::saveSolidsCache() { solids_cache = std::make_shared<WallGrid>(*solids); }

void PlayState::loadSolidsCache() {
    if (solids_cache) solids = std::make_shared<WallGrid>(*solids_cache);
}
