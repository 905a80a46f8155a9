// Level objects: the region's items, songs, checkpoints, breakable and
// pushable blocks built from the level's "Objects" layer, with saved
// progress leaving out what was used up and putting blocks back where they
// were saved; the first call gives every object its id and its map marker.

#include "source/play/PlayState.h"

#include "lang/Exception.h"
#include "lang/Std.h"
#include "platform/app/Log.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/addons/editors/tiled/TiledMap.h"
#include "pxl/addons/editors/tiled/TiledObject.h"
#include "pxl/addons/editors/tiled/TiledObjectLayer.h"
#include "pxl/addons/editors/tiled/TiledPropertySet.h"
#include "pxl/addons/editors/tiled/TiledXml.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/math/PxRandom.h"
#include "pxl/tile/PxTilemap.h"
#include "pxl/tweens/PxTweenManager.h"
#include "source/Constants.h"
#include "source/actors/Block.h"
#include "source/actors/Boundary.h"
#include "source/actors/Item.h"
#include "source/actors/Mappable.h"
#include "source/actors/Mobile.h"
#include "source/actors/Player.h"
#include "source/actors/Pushme.h"
#include "source/actors/WallGrid.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace playstate_objects {

constexpr const char* PRESENT_IMAGE = "assets/images/present.png";
constexpr const char* PUSHME_IMAGE = "assets/images/pushme.png";
constexpr const char* SPIKES_SMALL_IMAGE = "assets/images/spikes_small.png";
constexpr const char* CHECKPOINT_IMAGE = "assets/images/checkpoint.png";

// An object without any property set and one that merely lacks this key give the same empty
// result, so callers need one check only.
std::optional<std::string> property(const TiledObject& object, const std::string& name) {
    if (!object.properties) return std::nullopt;
    auto found = object.properties->keys.find(name);
    if (found == object.properties->keys.end()) return std::nullopt;
    return found->second;
}

// An integer property; `missing` when absent, `bad` when it does not parse.
std::int32_t intProperty(const TiledObject& object, const std::string& name, std::int32_t missing, std::int32_t bad) {
    // Absent and unreadable are kept apart because they can need different values: the "turn" of a
    // pushable block is 1 when absent but 0 when its text is no number.
    auto text = property(object, name);
    if (!text) return missing;
    return lang::Std::parseInt(*text).value_or(bad);
}

// A number property rounded halves up, through the checked conversion: an
// unparsable value (NaN) gives 0, an out-of-range one saturates.
std::int32_t roundedNumber(const TiledObject& object, const std::string& name, std::int32_t missing) {
    auto text = property(object, name);
    if (!text) return missing;
    // Adding 0.5 before floor sends halves upwards for negative numbers too: 2.5 gives 3 and -2.5
    // gives -2, where std::round would give -3.
    return lang::Std::toInt(std::floor(lang::Std::parseFloat(*text) + 0.5));
}

bool has(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Builds one entry of item_locations. mapItems later reads x and y and sets mapped, a pickup
// changes type, and a pushable block keeps x and y up to date.
lang::Dynamic marker(bool mapped, const TiledObject& o, const std::string& type) {
    return lang::Dynamic::object({{"mapped", mapped}, {"x", o.x}, {"y", o.y}, {"name", o.name}, {"type", type}});
}

}  // namespace playstate_objects

// The sprite goes into both the checkpoints and front groups. It is returned because a pickup
// saves the game at the checkpoint it has just placed.
std::shared_ptr<PxSprite> PlayState::spawnCheckpoint(double x, double y, std::int32_t angle) {
    auto checkpoint = lang::make<Mappable>(x, y, lang::Dynamic(playstate_objects::CHECKPOINT_IMAGE));
    checkpoint->set_alpha(0.5);
    checkpoint->set_angle(angle);
    checkpoints->add(checkpoint);
    front->add(checkpoint);
    return checkpoint;
}

// Runs once for each region loaded. The first call also walks all objects to give them ids and
// markers; every call then builds only the objects near the region, and last applies the compasses
// taken and the walls smashed.
void PlayState::loadObjects(const std::shared_ptr<Boundary>& region) {
    using namespace playstate_objects;
    // The list is filled once from the map and reused by later calls, so the ids written into the
    // objects below stay valid.
    if (objects.empty() && map) {
        auto layer = std::dynamic_pointer_cast<TiledObjectLayer>(map->getLayer("Objects"));
        // The cast gives null both for a missing layer and for one of another kind; the second
        // lookup in the error tells the two apart.
        if (!layer) {
            const std::string file = map->_xml ? map->_xml->file : MAP;
            throw lang::DataError(file, "layer \"Objects\"",
                                  map->getLayer("Objects") ? "found a tile layer, allowed an object layer"
                                                           : "found no such layer, allowed an object layer");
        }
        for (const auto& object : layer->objects)
            if (object) objects.push_back(object);
    }
    // What the player took and smashed is left out whether the game was
    // continued or is new: a new game's lists fill as it goes.
    const std::vector<std::string> taken = player->items;
    const lang::Array smashed = player->smashed;
    // Null when the region has no tilemap; it is handed on as it is to the blocks, buildObject and
    // breakWalls.
    const std::shared_ptr<PxTilemap> tilemap =
        region->tilemaps && !region->tilemaps->empty() ? region->tilemaps->front() : nullptr;

    bool firstCall = false;
    // A missing table is what marks the first call, so it must not be created anywhere earlier.
    if (!item_locations) {
        item_locations = std::make_shared<lang::IntMap>();
        firstCall = true;
        // Only a new game gets the opening lines; doIntro shows them one at a time from the front.
        if (!load) intro = {"ok", "time for me to go", "your walls can't hold me!"};
    }
    static const std::vector<std::string> MARKER_TYPES{"Item", "Collectable", "Music", "Checkpoint", "PushMe", "Breakable"};
    const lang::Dynamic savedBlocks = save_data.isObject() ? save_data.field("pushable") : lang::Dynamic();
    auto savedBlock = [&](std::int32_t id) {
        // Saved blocks are keyed by the id written as text, so id 12 is looked up as "12". Without
        // a saved map the result is a null value, which the isObject() test below rejects.
        if (savedBlocks.type() != lang::Dynamic::Type::StringMap) return lang::Dynamic();
        return savedBlocks.asStringMap()->get(std::to_string(id));
    };

    for (const auto& object : objects) {
        // A non-const reference, because the first call overwrites gid in the shared object.
        TiledObject& o = *object;
        if (firstCall) {
            // From here on gid holds the object's XML id, not a tile number. It is the key of the
            // marker table and the ID of the built sprites, and it finds a block's saved position.
            if (auto id = o.xmlData.attribute("id"))
                o.gid = lang::Std::parseInt(id.value()).value_or(0);
            else
                platform::Log::info("NO OBJECT ID FOUND " + o.name + " " + o.type + " " + std::to_string(o.x) + " " +
                                    std::to_string(o.y));
            // A song already owned becomes a mapped checkpoint marker, as does any other taken
            // object. What is not taken gets an unmapped marker of its own type, if that type is
            // shown on the map.
            if (o.type == "Music" && has(player->songs, o.name))
                item_locations->set(o.gid, marker(true, o, "Checkpoint"));
            else if (!has(taken, o.name)) {
                if (has(MARKER_TYPES, o.type)) item_locations->set(o.gid, marker(false, o, o.type));
            } else if (o.type != "Fader" && o.type != "Overlay") {
                // The name of a taken item can also be carried by a Fader or Overlay object, and
                // these get no marker.
                item_locations->set(o.gid, marker(true, o, "Checkpoint"));
            }
            // The marker of a pushed block moves to its saved place now, even if the block's own
            // region is not the one being loaded.
            if (o.type == "PushMe") {
                const lang::Dynamic entry = savedBlock(o.gid);
                const lang::Dynamic mark = item_locations->get(o.gid);
                if (entry.isObject() && mark.isObject()) {
                    mark.asObject()->set("x", entry.field("x"));
                    mark.asObject()->set("y", entry.field("y"));
                }
            }
        }
        // The region is widened by 16 pixels on each side, edges included: with x 100 and width
        // 80, objects from 84 to 196 are built. An object near a border can therefore belong to
        // two regions.
        if (!(region->x - 16 <= o.x && o.x <= region->x + region->width + 16 && region->y - 16 <= o.y &&
              o.y <= region->y + region->height + 16))
            continue;
        const std::int32_t id = o.gid;
        if (o.type == "Special") {
            if (o.name == "Exit") loadExit(o);
        } else if (o.type == "Player") {
            // Only the call that makes the marker table places a new game's
            // player: re-entering the start region leaves it where it is.
            if (!load && firstCall) loadPlayerStart(o);
        } else if (o.type == "Music" || o.type == "Item") {
            const bool music = o.type == "Music";
            const std::int32_t angle = intProperty(o, "angle", 0, 0);
            // A used-up song or item leaves a checkpoint at the same place and angle, just as the
            // pickup itself does.
            if (music ? has(player->songs, o.name) : has(taken, o.name)) {
                spawnCheckpoint(o.x, o.y, angle);
                continue;
            }
            // The "Music" prefix tells checkItems that this is a song. It strips the prefix before
            // storing the name, so player->songs holds plain object names, as tested above.
            auto item = lang::make<Item>(music ? "Music" + o.name : o.name, static_cast<double>(o.x),
                                         static_cast<double>(o.y));
            // Must equal the marker's key, because the pickup finds the marker through item->ID.
            item->ID = id;
            item->loadGraphic(lang::Dynamic(PRESENT_IMAGE), true, 8, 8);
            item->get_animation()->add("idle", {0, 1}, 4, true);
            // Ten frames at 16 a second last 0.625 seconds, so the opening is over before the
            // pickup starts to shrink the item after 0.8 seconds.
            item->get_animation()->add("open", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 16, false);
            item->get_animation()->play(std::string("idle"));
            item->set_angle(angle);
            // checkItems tests the player against items and takes the item out of both groups, so
            // it has to be in both.
            items->add(item);
            front->add(item);
        } else if (o.type == "Checkpoint") {
            spawnCheckpoint(o.x, o.y, intProperty(o, "angle", 0, 0));
        } else if (o.type == "Breakable") {
            const double T = Constants::TILESIZE;
            // Half a tile up and left centres a block two tiles wide on the one-tile cell at the
            // object's position. If T were 8, an object at x 100 would give a block from 96 to
            // 112, centred on 104 like its cell.
            const double px = o.x - T / 2, py = o.y - T / 2;
            // The comparison is exact, so a smashed entry must hold the block's own corner (px,
            // py) and not the object's position.
            const bool gone = std::any_of(smashed.begin(), smashed.end(), [&](const lang::Dynamic& e) {
                return e.field("x").isNumber() && e.field("y").isNumber() && e.field("x").asFloat() == px &&
                       e.field("y").asFloat() == py;
            });
            if (gone) {
                // A smashed block loses its marker as well, so the map does not go on showing it.
                item_locations->remove(id);
                continue;
            }
            auto block = lang::make<Block>(px, py, tilemap, property(o, "sound"));
            block->ID = id;
            block->makeGraphic(2 * Constants::TILESIZE, 2 * Constants::TILESIZE, PxColor(0xFFFF0000u));
            block->get_animation()->add("first", {PxG::random->int_(0, 3)}, 4, true);
            block->get_animation()->play(std::string("first"));
            blocks->add(block);
        } else if (o.type == "PushMe") {
            // Pushable blocks have their own loader because one that already exists is kept
            // instead of being built again.
            loadPushme(o);
        } else {
            buildObject(o, tilemap);
        }
    }
    // Has to follow the object loop: on the first call the markers that a compass reveals are only
    // created there.
    for (const auto& name : taken) {
        if (name.find("Compass") == std::string::npos) continue;
        std::string area = name;
        // Cuts every "Compass" (7 letters) out of the name and searches on from the cut, so
        // "dungeonCompass" reveals the items of "dungeon".
        for (auto at = area.find("Compass"); at != std::string::npos; at = area.find("Compass", at)) area.erase(at, 7);
        mapItems(area);
    }
    // Covers all smashed blocks, not just those of this region. The marker is removed by id where
    // the entry has one, and the walls are broken again at the stored corner.
    for (const auto& entry : smashed) {
        const lang::Dynamic blockId = entry.field("id");
        if (blockId.isNumber()) item_locations->remove(static_cast<std::int32_t>(blockId.asFloat()));
        breakWalls(entry.field("x").asFloat(), entry.field("y").asFloat(), tilemap);
    }
    // Cleared last, so a flag set before the call stays set during all the building above.
    loading = false;
}

// Makes sure the pushable block of this object exists, fits its spikes if it has any, and brings
// its marker in line with where it really stands.
void PlayState::loadPushme(const TiledObject& o) {
    using namespace playstate_objects;
    const std::int32_t id = o.gid;
    std::shared_ptr<Pushme> block;
    // A block with this id that is still in the group is reused, so it keeps the place it was
    // pushed to instead of jumping back to its map position.
    for (const auto& member : *pushable->members)
        if (auto candidate = std::dynamic_pointer_cast<Pushme>(member); candidate && candidate->ID == id) block = candidate;
    if (!block) {
        block = lang::make<Pushme>(static_cast<double>(o.x), static_cast<double>(o.y), solids, o.name, item_locations);
        // Saved positions count only in a continued game; otherwise the block starts where the map
        // puts it, with the map's turn and angle.
        const lang::Dynamic saved =
            load && save_data.isObject() && save_data.field("pushable").type() == lang::Dynamic::Type::StringMap
                ? save_data.field("pushable").asStringMap()->get(std::to_string(id))
                : lang::Dynamic();
        if (saved.isObject()) {
            block->x = saved.field("x").asFloat();
            block->y = saved.field("y").asFloat();
            block->setTurn(lang::Std::toInt(saved.field("turn").asFloat()), saved.field("angle").asFloat());
        } else {
            block->setTurn(intProperty(o, "turn", 1, 0), roundedNumber(o, "angle", 0));
        }
        block->loadGraphic(lang::Dynamic(PUSHME_IMAGE), true, Constants::TILESIZE, Constants::TILESIZE);
        // "NoCorner" blocks show the second frame of the sheet, the other three kinds the first.
        if (o.name == "Normal" || o.name == "OneWay" || o.name == "Spikes")
            block->get_animation()->add("walk", {0}, 1, false);
        else if (o.name == "NoCorner")
            block->get_animation()->add("walk", {1}, 1, false);
        block->get_animation()->play(std::string("walk"));
        block->indicator = lang::make<PxSprite>(static_cast<double>(o.x), static_cast<double>(o.y));
        block->pausing = true;
        block->setHitBox(Constants::TILESIZE, Constants::TILESIZE);
        // Uses the manager that psuedo_pause takes out of the state, so the block's tweens stop
        // along with those of the enemies.
        block->TWEENS = ENEMY_TWEENS;
        pushable->add(block);
    }
    // Runs for a reused block as well as a new one, and places the spikes from the block's current
    // position and angle.
    if (o.name == "Spikes") {
        const double a = block->angle * std::numbers::pi / 180;
        // The spikes sit one tile behind the block's direction: at angle 0 one tile to the left,
        // turned to -90; at angle 90 one tile above, turned to 0.
        auto spike = lang::make<Mobile>(block->x - Constants::TILESIZE * std::cos(a),
                                        block->y - Constants::TILESIZE * std::sin(a));
        spike->loadGraphic(lang::Dynamic(SPIKES_SMALL_IMAGE), true, Constants::TILESIZE, Constants::TILESIZE);
        spike->set_angle(block->angle - 90);
        spike->setHitBox();
        spike->TWEENS = ENEMY_TWEENS;
        block->spikes = spike;
        enemies->add(spike);
        front->add(spike);
    }
    // The id is what the search at the top of this method compares, so without it the next call
    // would build a second block.
    block->ID = id;
    block->doSolid(1);
    // The map has to show the block where it stands now, which may differ from the object's
    // position in the level.
    const lang::Dynamic mark = item_locations->get(id);
    if (mark.isObject()) {
        mark.asObject()->set("x", block->x);
        mark.asObject()->set("y", block->y);
    }
}
