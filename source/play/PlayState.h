#pragma once

#include "lang/Dynamic.h"
#include "source/play/SaveRecordCheck.h"
#include "source/states/DorivodozoState.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Boundary;
class Mobile;
class Player;
class Pushme;
class PxActionDigital;
class PxFramesCollection;
class PxGraphic;
class PxObject;
class PxPoint;
class PxState;
class PxSave;
class PxSound;
class PxSprite;
class PxSubState;
class PxText;
class PxTiledSprite;
class PxTilemap;
class PxTween;
class PxTweenManager;
class PxTypedEmitter;
class PxUIButton;
class TiledMap;
class TiledObject;
class WallGrid;
template <class T>
class PxTypedGroup;

// The screen in which the game is played: it holds the player, the world's
// object groups, three tween managers, the save objects, the input actions,
// the wall grid and the caches that let a death undo progress since the
// last save. It reads the whole level once when it is created, building
// every region with its wall tilemap, and enters one region at a time.
//
// Its operations are split by concern over several sources: set-up and
// frame (PlayState.cpp), regions and the level file (PlayStateRegions.cpp),
// the save record (PlayStateSave.cpp), map marks (PlayStateMap.cpp),
// controls (PlayStateControls.cpp), speech bubbles (PlayStateEffects.cpp),
// the interface, toggles and opening lines (PlayStateInterface.cpp); the
// world's rules: level objects (PlayStateObjects.cpp), per-frame checks
// (PlayStateChecks.cpp), pickups (PlayStatePickups.cpp), death and restore
// (PlayStateDeath.cpp), the player's callbacks and breaking walls
// (PlayStateCallbacks.cpp), floating texts and dust (PlayStateEffects.cpp).
//
// Positions are world pixels, times seconds, angles degrees, tiles 8 pixels
// (Constants::TILESIZE).
class PlayState : public DorivodozoState {
    LANG_CLASS(PlayState, DorivodozoState)

public:
    using Group = PxTypedGroup<PxBasic>;

    static constexpr const char* LAYOUT = "playstate";
    static constexpr const char* MAP = "assets/data/map.tmx";
    static constexpr const char* MAP_PICTURE = "assets/data/map.png";
    static constexpr const char* TILESET = "assets/images/tileset3.png";
    static constexpr const char* SELECT_SOUND = "assets/sounds/select.wav";
    static constexpr const char* SAVE_SOUND = "assets/sounds/save.wav";
    static constexpr const char* NEW_ZONE_SOUND = "assets/sounds/new_zone.wav";
    static constexpr const char* SURPRISE_SOUND = "assets/sounds/surprise.wav";
    static constexpr const char* SMALL_FONT = "assets/fonts/LittleLeague.ttf";
    static constexpr const char* TITLE_FONT = "assets/fonts/Picory.ttf";
    static constexpr const char* CARET_IMAGE = "assets/images/caret.png";
    static constexpr const char* CANCEL_IMAGE = "assets/images/cancel.png";
    static constexpr const char* FRAME_IMAGE = "assets/images/frame_new.png";
    static constexpr const char* LEAF_IMAGE = "assets/images/leaf.png";
    static constexpr const char* SMOKE_IMAGE = "assets/images/smoke_grey.png";
    static constexpr const char* GAMEPAD_JUMP_IMAGE = "assets/gfx/ui/gamepad_jump.png";
    static constexpr const char* KEYBOARD_JUMP_IMAGE = "assets/gfx/ui/keyboard_jump.png";
    static constexpr const char* WORLD_SAVE = "world_memory";
    static constexpr const char* OPTIONS_SAVE = "options_memory";
    // The most shots a level shooter's volley holds (one a degree): a larger
    // "count" fires this many, so that one level property cannot stall play.
    static constexpr std::int32_t MAX_VOLLEY = 360;

    // Background block size in pixels, and block columns of the level
    // (ceil(map width in pixels / BLOCKWIDTH), set by create).
    std::int32_t BLOCKWIDTH = 64;
    std::int32_t BLOCKHEIGHT = 64;
    std::int32_t BLOCKS_X = 0;
    // Seconds of play of this save: grows while the player is alive.
    double clock = 0;
    // Updates run so far; its parity splits the checks.
    std::int32_t frames = 0;
    // The level file while create reads it; null afterwards.
    std::shared_ptr<TiledMap> map;
    // The platform timer in seconds when create ran (0 when not above 0).
    double st = 0;
    // Seconds the pointer stays visible without moving.
    double mouse_cooldown = 0;
    // The "Boundaries" rectangles while the level start sorts them.
    std::vector<std::shared_ptr<TiledObject>> boundary_objects;
    // One element: the tile ids of the level's "Breakable" layer, row-major.
    std::vector<std::vector<std::int32_t>> map_layers;
    // The jump hint beside the opening lines of a new game.
    std::shared_ptr<PxSprite> control_icon;
    std::shared_ptr<Player> player;
    // The layout's buttons "button_music", "button_sound", "button_menu";
    // null when the layout holds no text button of that name.
    std::shared_ptr<PxUIButton> music_button;
    std::shared_ptr<PxUIButton> sound_button;
    std::shared_ptr<PxUIButton> menu_button;
    std::shared_ptr<PxActionDigital> music_control;
    std::shared_ptr<PxActionDigital> sound_control;
    std::shared_ptr<PxActionDigital> fullscreen_control;
    // The turning direction label, "CLOCKWISE" or "ANTICLOCKWISE".
    std::shared_ptr<PxText> direction_ui;
    // Region objects behind the player and the walls (`front` over `back`).
    std::shared_ptr<Group> back;
    std::shared_ptr<Group> front;
    // The player with its dust emitter, aim indicator and sprite.
    std::shared_ptr<Group> player_stuff;
    std::shared_ptr<PxSound> explosion_sound;
    std::shared_ptr<PxSound> hit_sound;
    std::shared_ptr<PxTypedEmitter> leaf_emitter;
    // The ten smoke emitters, used in turn.
    std::shared_ptr<PxTypedGroup<PxTypedEmitter>> emitters;
    std::shared_ptr<Group> faders;
    std::shared_ptr<Group> spawners;
    std::shared_ptr<Group> enemies;
    std::shared_ptr<Group> spikes;
    std::shared_ptr<Group> checkpoints;
    std::shared_ptr<Group> items;
    // The three layout buttons, for the touch hit tests.
    std::shared_ptr<Group> buttons;
    bool cutscene = false;
    // The on-screen cancel button of touch input.
    std::shared_ptr<PxSprite> cancelButton;
    // The current slot's save name, "player_data_" followed by 1, 2 or 3.
    std::string save_slot;
    std::shared_ptr<PxSave> save;
    std::shared_ptr<PxSave> world;
    std::shared_ptr<PxSave> options;
    // The progress record last read from the slot: an empty record until one
    // has been read.
    lang::Dynamic save_data = lang::Dynamic::object();
    std::shared_ptr<PxSprite> exit;
    // The game continues a save; false for a new game.
    bool load = false;
    // A new game whose opening lines have not ended.
    bool first = true;
    // Opening lines still to show.
    std::vector<std::string> intro;
    // Seconds left of the save cooldown.
    double saving = 0;
    // A region is being built: the frame runs only the toggles.
    bool loading = false;
    // An item presentation runs: the frame skips the controls.
    bool controls_locked = false;
    std::shared_ptr<Group> environment;
    std::shared_ptr<Group> environment_collisions;
    std::shared_ptr<Group> blocks;
    std::shared_ptr<PxTypedGroup<Pushme>> pushable;
    std::shared_ptr<Group> projectile_barriers;
    // The current region's drawn wall tilemap.
    std::shared_ptr<Group> all_walls;
    std::shared_ptr<Group> bg_tilemaps;
    // The current region's background blocks.
    std::shared_ptr<Group> bg_images;
    std::shared_ptr<Group> projectiles;
    // The zone's pattern filling the screen.
    std::shared_ptr<PxTiledSprite> bg_parallax;
    // Every region of the level, nearest to the start first.
    std::shared_ptr<PxTypedGroup<Boundary>> boundaries;
    std::vector<std::shared_ptr<PxTilemap>> loaded_tilemaps;
    std::vector<std::shared_ptr<PxTilemap>> unloaded_tilemaps;
    lang::Array levels;
    // The current region's name, and its zone (the part before the first
    // "_").
    std::string level;
    std::string zone;
    // The wall grid of the whole level (see WallGrid), shared with the
    // player and the crawlers.
    std::shared_ptr<WallGrid> solids;
    // The player's steps and jumps, item presentations, the death spin.
    std::shared_ptr<PxTweenManager> TWEENS;
    // Enemies, blocks and scenery.
    std::shared_ptr<PxTweenManager> ENEMY_TWEENS;
    std::shared_ptr<PxTypedGroup<PxBasic>> speech_bubble;
    std::shared_ptr<PxTweenManager> speech_bubble_tweens;
    std::shared_ptr<PxActionDigital> jump;
    std::shared_ptr<PxActionDigital> stop;
    std::shared_ptr<PxActionDigital> cancel;
    std::shared_ptr<PxActionDigital> menu;
    // The framing picture kept centred on the player.
    std::shared_ptr<PxSprite> frame;
    // Map marker per level-object id; null until the first object load.
    std::shared_ptr<lang::IntMap> item_locations;
    // The column of `solids` from which the map view takes the grid's height.
    std::int32_t min_tile_x = 0;
    // Wall cells of the level; the explored share is counted against it.
    std::int32_t total_solids = 0;

    // The region of the last save, and the region entered last.
    std::shared_ptr<Boundary> checkpoint_boundary;
    std::shared_ptr<Boundary> current_boundary;
    // The floating text on show and its fade (world rules).
    std::shared_ptr<PxText> texteffect;
    std::shared_ptr<PxTween> texteffectfade;
    // The blink of control_icon.
    std::shared_ptr<PxTween> control_tween;
    // The falling leaves of the dungeon zone.
    std::shared_ptr<PxTypedEmitter> dungeon_emitter;
    // The next smoke emitter to use.
    std::int32_t emitter_index = 0;
    // Screen y of the touch that last placed the cancel button.
    double cancelY = 0;
    // The grid as of the last save (for the respawn).
    std::shared_ptr<WallGrid> solids_cache;
    // Tiles cleared since the last save: records {x, y, tilemap, tile}.
    lang::Array smash_cache;
    // Tutorial overlay sprites by name.
    std::map<std::string, std::shared_ptr<PxSprite>> tutorial_overlays;
    // The level's "Objects" list, kept once fetched.
    std::vector<std::shared_ptr<TiledObject>> objects;

    // Set-up and frame (PlayState.cpp).
    void create() override;
    void update(double elapsed) override;
    void destroy() override;

    // Regions and the level file (PlayStateRegions.cpp).
    // Reads the start, keeps the "Breakable" tile ids, makes every region
    // with its tilemap (the start region first, then the others nearest to
    // the start first) and enters the start region quietly. A new game's
    // player is put on the start tile first (the region's "Player" object
    // then places it). A start in no region raises lang::DataError naming
    // the start tile.
    void loadFromTiledMap();
    // Merges the map's "WALLS" layer into `solids` and counts the walls it
    // adds in `total_solids`.
    void loadSolidMap(const std::shared_ptr<TiledMap>& tiledMap);
    // The region of a "Boundaries" rectangle, added to `boundaries`. The
    // index and the layers are not used.
    std::shared_ptr<Boundary> loadBoundaryData(std::int32_t index, const std::shared_ptr<TiledObject>& object,
                                               const std::vector<std::vector<std::int32_t>>& layers);
    // The drawn wall tilemap of a region: the rectangle widened by its
    // overlap properties (SaveRecordCheck::Region::drawn, bounded by the
    // level's check before any region is built), cut from
    // map_layers[layerIndex]; cells outside the map are empty.
    std::shared_ptr<PxTilemap> loadBoundaryLayer(const std::shared_ptr<TiledObject>& object, std::int32_t layerIndex);
    // Camera scroll bounds, and world bounds one tile wider all round.
    void setBounds(double minX, double maxX, double minY, double maxY);
    // "<area>_[bx,by]" for 512-pixel block coordinates 0 to 5; the area of
    // blocks outside that range is empty.
    static std::string levelName(std::int32_t bx, std::int32_t by);
    // Enters a region: world memory, camera bounds, its walls, background
    // and objects, ten seconds of its shooters, and on a new zone the
    // zone's background (and, unless `initial`, its title and sound).
    void loadBoundaryRegion(const std::shared_ptr<Boundary>& region, bool initial = false);
    // Region entry fits in a frame: the state keeps one use of every picture
    // file the regions have shown until it is destroyed (so a picture the
    // old region showed is not freed, decoded and uploaded again when the
    // next one shows it), and the world memory's file is written in the
    // background. False gives the entry as it was before, which frees what
    // only the old region showed and waits for the world memory's file;
    // the region entry benchmark measures both.
    bool quickRegionEntry = true;
    // Region entries, checkpoints and restores that fit in a frame: a
    // checkpoint's slot file is written on the save writer's thread (the
    // text made here, the atomic write there; every later read of the slot
    // waits for it); a restore takes the record this state last wrote or
    // read back as it is, while the slot still holds that record's text,
    // instead of reading and checking the text again, and its wall grid
    // from solids_cache alone; an entry keeps the map picture's cut into
    // background blocks and, in a room without shooters, ends the shot
    // simulation once no shot is left.
    // False gives the paths they replace, for the region entry benchmark,
    // which measures both; it holds for every play state of the process.
    static inline bool quickPaths = true;
    // Empties the object groups of the previous region.
    void clearGameObjects();
    // The background blocks covering the region; blocks outside the map
    // picture are skipped.
    void loadBoundaryBackground(const std::shared_ptr<Boundary>& region);
    // Runs the region's shooters and shots for 600 steps of 1/60 s.
    void loadProjectiles();
    // The stable sort of the region objects by their distance from the start
    // tile in tiles; distances less than half a tile apart compare equal.
    static void sortRegionObjects(std::vector<std::shared_ptr<TiledObject>>& objects,
                                  std::optional<std::int32_t> startColumn, std::optional<std::int32_t> startRow);

    // The save record (PlayStateSave.cpp).
    // Writes the record at the checkpoint's place and angle, dims the other
    // checkpoints and tweens this one back; not quiet: the save sound and
    // "Saved.".
    void doSave(const std::shared_ptr<PxSprite>& checkpoint, bool quiet = false);
    // Reads and checks the slot's record into save_data, upgrading an old
    // one in the slot. A record that fails the check raises lang::DataError
    // naming the slot and field; the slot is then left as it was. The text
    // this state wrote or read last is not read again (see quickPaths).
    void loadSaveData();
    // The play time, the wall count and (unless `grid` is false: a restore
    // takes it from solids_cache) the wall grid of save_data.
    void loadSaveDataSolids(bool grid = true);
    void loadSaveDataPlayer();
    void saveSolidsCache();
    void loadSolidsCache();

    // Map marks (PlayStateMap.cpp).
    // Cells holding 1 inside the tile box of the area's regions become 4.
    void mapSolids(const std::string& area);
    // Markers inside the area's regions (widened by a tile) become mapped.
    void mapItems(const std::string& area, bool animate = false);

    // Controls (PlayStateControls.cpp).
    void doControls();
    void hideMenus();
    // "right" (90), "down" (180), "left" (-90), else "up", by the rounded
    // angle.
    static std::string angleToDirection(double angle);

    // Speech bubbles (PlayStateEffects.cpp). A bubble of `width` pixels
    // speaking from (x, y); `displayTime` -1 keeps it until replaced.
    void speechBubble(double x, double y, const std::string& text, std::int32_t width, double displayTime = -1,
                      const std::string& direction = "up", bool keepDirection = false);

    // Interface, toggles and opening lines (PlayStateInterface.cpp).
    void getEvent(const std::string& name, const std::shared_ptr<lang::Object>& sender, const lang::Dynamic& data,
                  const std::shared_ptr<lang::Array>& params) override;
    void toggleMusic();
    void toggleSound();
    // Opens the options screen on `page` ("map", "compass", "music"; null
    // for its default page).
    void mainmenu(const std::optional<std::string>& page = std::nullopt);
    void doIntro();
    void endIntro();

    // Freezes the enemies and shooters and takes ENEMY_TWEENS out of the
    // update; one unpause ends any number of pauses.
    void psuedo_pause();
    void psuedo_unpause();

    // Level objects (PlayStateObjects.cpp). Builds the region's objects from
    // the level's "Objects" layer; the first call gives every object its id,
    // makes the marker table and, in a new game, the opening lines.
    // Taken items and smashed blocks are left out (read from the player, in
    // a new game as in a continued one); saved blocks come back at their
    // saved places.
    virtual void loadObjects(const std::shared_ptr<Boundary>& region);
    // A checkpoint at (x, y) with `angle`, in `checkpoints` and `front`.
    std::shared_ptr<PxSprite> spawnCheckpoint(double x, double y, std::int32_t angle);
    // A pushable block (reused when `pushable` holds one of the object's id),
    // at its saved place when the game was continued.
    void loadPushme(const TiledObject& object);

    // Enemies (PlayStateEnemies.cpp): the creature an "Enemy" object names.
    // A shooter fires copies of a template of this form.
    struct EnemyObject {
        using Properties = std::map<std::string, std::string>;
        std::string name;
        double x = 0;
        double y = 0;
        Properties properties;
    };
    void spawnEnemy(const TiledObject& object, const std::shared_ptr<PxTilemap>& tilemap);
    void spawnEnemy(const EnemyObject& object, const std::shared_ptr<PxTilemap>& tilemap);
    // A shooter whose shots are built by spawnEnemy from its template: a
    // spread of "count" shots "step" degrees apart, the odd ones turned by
    // half a step for "Alternate"; an "aimer" fires at the player within
    // "range"; a "bomber" flies to and fro. A count of 0 fires nothing but
    // still puffs dust; a missing "interval" never fires; the base "angle"
    // is read as a whole angle from 0 to 359 degrees.
    void spawnShooter(const EnemyObject& object, const std::shared_ptr<PxTilemap>& tilemap);
    // The walk animation's rate for a step interval: round(2 / interval),
    // 0 (no animation) for an interval of 0 or below or one that does not
    // parse.
    static std::int32_t walkRate(double interval);
    // Gives the enemy a trail of smoke puffs, one every 0.2 s on its centre,
    // when `smoke` is above 0 (the emitter goes in `front`).
    void enemyEffects(const std::shared_ptr<Mobile>& enemy, double smoke = 0);

    // Scenery (PlayStateScenery.cpp): the exit zone; a new game's start and
    // its opening fall; fade zones, overlays, texts and shot barriers.
    void loadExit(const TiledObject& object);
    void loadPlayerStart(const TiledObject& object);
    void buildObject(const TiledObject& object, const std::shared_ptr<PxTilemap>& tilemap);

    // Per-frame checks (PlayStateChecks.cpp).
    // Saves at a checkpoint the player touches, at most once in 3 s.
    virtual void checkCheckpoints();
    // Drops shots outside the world bounds silently and shots in a barrier
    // (with dust and the hit sound when on screen and not quiet).
    virtual void checkProjectiles(bool quiet = false);
    // "creak" or "crunch" beside a breakable block straight along an axis,
    // one floating text at a time.
    virtual void checkFragile();
    // The exit: "locked!" without the front door key; with it `won` in the
    // slot's record and the end screen.
    virtual void onExit(const std::shared_ptr<PxObject>& player, const std::shared_ptr<PxObject>& exitZone);
    // A fade zone fades its overlay out once and goes.
    virtual void onFader(const std::shared_ptr<PxObject>& player, const std::shared_ptr<PxObject>& fader);

    // Pickups (PlayStatePickups.cpp): the staged presentation of an item.
    virtual void checkItems();

    // Death and restore (PlayStateDeath.cpp).
    virtual void checkEnemies();
    // Puts the world back as it was at the last save (the fall's end). A
    // record the check refuses ends nothing: it is logged and left in the
    // slot as it is (not written again at exit), and the game goes to the
    // title, which shows the slot as unreadable.
    void restore();

    // The player's callbacks and breaking walls (PlayStateCallbacks.cpp).
    // Landing with the stomping boots kills the spikes beside the feet.
    virtual void onPlayerLand();
    // The turn label, then the smash of a block straight under the feet.
    virtual void onPlayerJump();
    virtual void onPlayerCantPush();
    // Frees the wall at (x, y) pixels in the grid and in `tilemap`, caching
    // the tile, and breaks the blocks chained to it edge to edge; returns
    // the centre of the broken run. A position outside the grid changes
    // nothing in it.
    std::shared_ptr<PxPoint> breakWalls(double x, double y, const std::shared_ptr<PxTilemap>& tilemap);

    // Floating texts and dust (PlayStateEffects.cpp).
    // A floating text whose bottom centre is (x, y), `sizeFactor` * 5
    // pixels a character, kept inside the world bounds; it shrinks and
    // fades over `duration`.
    void splash(double x, double y, double ignored, std::int32_t sizeFactor, const std::string& text,
                double duration = 1.0, std::uint32_t color = 0xFFFFFFFFu, bool replacePrevious = false);
    // Fires the next emitter of the pool at (x, y): 15 particles at once.
    void dust(double x, double y);
    void leaves(double, double) {}

    // Makes the options screen for `mainmenu` (given the page); while it is
    // not set, `mainmenu` opens nothing. The menus set it.
    std::function<std::shared_ptr<PxSubState>(const std::optional<std::string>&)> optionsMenu;
    // Makes the tutorial popup of a boots item (given its name), and the
    // end screen (given the slot); while unset, nothing opens. The menus set
    // them.
    std::function<std::shared_ptr<PxSubState>(const std::string&)> tutorialMenu;
    std::function<std::shared_ptr<PxState>(const std::string&)> winState;
    // Makes the title, where a restore whose record the check refuses goes
    // (the slot kept as it is); while unset, the game stays where it is.
    std::function<std::shared_ptr<PxState>()> titleState;

    // The level as the record check sees it (filled by create).
    const SaveRecordCheck::Level& levelFacts() const { return _level; }

protected:
    PlayState() = default;
    // `loadArgument` continues the slot's game when its truth is true (a
    // missing argument, null, false and 0 start a new game). A slot that
    // holds no record then starts a new game; a record that fails the check
    // stops create with its lang::DataError, the slot left as it was.
    void init(const lang::Dynamic& loadArgument = lang::Dynamic());

private:
    // Writes the record with the player resuming at (x, y, angle): every
    // step of a save but the checkpoints' dimming and tween and the "Saved."
    // bubble; not quiet, the save sound too.
    void writeRecord(double x, double y, double angle, bool quiet);
    // Binds `target` to `name`; a file that cannot be read is moved aside
    // (one log line) and the save starts empty.
    static void bindOrSetAside(const std::shared_ptr<PxSave>& target, const std::string& name);
    // The pointer hides after 3 s without moving and shows on a move or a
    // click.
    void updatePointer(double elapsed);
    // Enters every region the player overlaps whose name is not `level`.
    void checkRegions();
    // Moves a continued game's player onto the nearest checkpoint when it
    // stands on none.
    void placeOnCheckpoint();
    // The wall grid's width and height in tiles, and the level facts.
    std::int32_t _mapColumns = 0;
    std::int32_t _mapRows = 0;
    SaveRecordCheck::Level _level;
    // The pointer's screen position at the last update.
    std::optional<std::pair<std::int32_t, std::int32_t>> _lastPointer;
    // Takes one use of each picture file in use now that the state does not
    // hold yet (see quickRegionEntry); releaseLevelPictures gives them back.
    void holdLevelPictures();
    void releaseLevelPictures();
    std::vector<std::shared_ptr<PxGraphic>> _levelPictures;
    // The map picture cut into background blocks (see quickPaths).
    std::shared_ptr<PxFramesCollection> _blockFrames;
    // The record this state last wrote to the slot or read from it, and its
    // text in the slot; never changed in place (save_data may be it).
    lang::Dynamic _record;
    std::string _recordText;
};
