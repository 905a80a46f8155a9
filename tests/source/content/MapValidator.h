#pragma once

#include "tests/source/content/LevelModel.h"

#include <string>
#include <vector>

// The rules the game's level keeps: its layers and tileset, the skin of
// walls, regions, where objects stand, the names and counts of the items
// (what the end screen divides by and what a pickup reveals), the
// properties every enemy needs, that the proof follows every enemy (by its
// timing, or, for birds, by keeping the crawler's paths out of their
// reach), and the safety of checkpoints, items and the start. Each broken
// rule is reported with the rule's name, the object (its id) and the tile
// it concerns.
class MapValidator {
public:
    struct Violation {
        std::string rule;
        // The object's id, or -1.
        int objectId = -1;
        // The tile, or -1, -1.
        int x = -1;
        int y = -1;
        std::string message;

        // "rule: message (object 12, tile (3, 4))".
        std::string text() const;
    };

    // Rule names, as reported.
    static constexpr const char* LAYERS = "layers";
    static constexpr const char* TILESET = "tileset";
    static constexpr const char* FLIP_BITS = "no flip bits";
    static constexpr const char* GID_RANGE = "gids within the tileset";
    static constexpr const char* OBJECT_IDS = "every object has a unique id";
    static constexpr const char* TYPE_ATTRIBUTE = "type, not class";
    static constexpr const char* VALUES = "single-line values";
    static constexpr const char* DESIGN = "design notes";
    static constexpr const char* SKIN = "walls are the skin";
    static constexpr const char* BORDER = "no playable tile on the border";
    static constexpr const char* CRATE_GROUND = "no wall under a crate";
    static constexpr const char* BREAKABLE = "a damaged wall under every breakable";
    static constexpr const char* REGIONS = "regions";
    static constexpr const char* PLACEMENT = "placement";
    static constexpr const char* SURFACE = "surface objects stand on their wall";
    static constexpr const char* BOOTS = "boots once each";
    static constexpr const char* AREA_ITEMS = "a map and a compass per area";
    static constexpr const char* NOTES = "the seven notes";
    static constexpr const char* KEY = "one front door key";
    static constexpr const char* SONGS = "eight songs";
    static constexpr const char* RESERVED = "reserved words";
    static constexpr const char* UNIQUE_NAMES = "unique names";
    static constexpr const char* REVEAL = "pickups reveal only their area";
    static constexpr const char* START = "start";
    static constexpr const char* EXIT = "exit";
    static constexpr const char* KNOWN_TYPES = "known types";
    static constexpr const char* PROPERTIES = "properties always set";
    static constexpr const char* SHOT_LINES = "barriers stop every shot line";
    static constexpr const char* GHOSTS = "ghosts only on islands";
    static constexpr const char* FADERS = "faders and overlays";
    static constexpr const char* FRAMES = "frames within their sheets";
    static constexpr const char* SPRITES = "sprite pictures";
    static constexpr const char* SAFETY = "off enemy reach";
    static constexpr const char* TOP_BUTTONS = "clear of the top buttons";
    static constexpr const char* FOLLOWED = "every enemy in the proof";

    static std::vector<Violation> check(const LevelModel& level);

    // A rectangle of the game's screen, in game pixels.
    struct ScreenRect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    // The game's screen: 240 pixels wide, 111 to 180 high by the screen's
    // shape.
    static constexpr int VIEW_WIDTH = 240;
    static constexpr int MIN_VIEW_HEIGHT = 111;
    static constexpr int MAX_VIEW_HEIGHT = 180;

    // What the player must see never lies under the play state's buttons
    // (`buttons`, fixed on the screen): with the camera resting at each of
    // its room's four limits (scrolled as far as the room's bounds let it
    // both ways, as it stays while the player moves about that corner of
    // the room) at every game height, no item, song or checkpoint, and no
    // ledge of an island (a free-standing wall mass, reached only by a
    // jump), has its tile's centre under a button. An object is reported
    // by its id and tile, an island by its first hidden ledge tile.
    static std::vector<Violation> checkTopButtons(const LevelModel& level, const std::vector<ScreenRect>& buttons);
};
