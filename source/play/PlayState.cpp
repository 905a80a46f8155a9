/*
 * Sets up and runs a play session. init chooses between a new and a continued game, create builds
 * everything from the options, the save slot and the level map, and update then steps the clock,
 * the controls, the members and the overlap checks. The order inside create matters: the map is
 * read before the record, the wall grid exists before the player, and the level is loaded before
 * the player is put on a checkpoint. The load and first flags steer both paths and are kept
 * opposite to each other during setup.
 */
#include "source/play/PlayState.h"

#include "lang/Exception.h"
#include "platform/app/Clock.h"
#include "platform/app/Log.h"
#include "platform/storage/SharedObject.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/addons/display/PxTiledSprite.h"
#include "pxl/addons/editors/tiled/TiledMap.h"
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/effects/particles/PxTypedEmitter.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/input/PxInputStatus.h"
#include "pxl/input/actions/PxActionDigital.h"
#include "pxl/input/gamepad/PxGamepadManager.h"
#include "pxl/input/keyboard/PxKey.h"
#include "pxl/input/mouse/PxMouse.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSound.h"
#include "pxl/text/PxText.h"
#include "pxl/tweens/PxTweenManager.h"
#include "pxl/util/PxSave.h"
#include "pxl/util/helpers/PxPointRangeBounds.h"
#include "source/Constants.h"
#include "source/actors/Boundary.h"
#include "source/actors/Player.h"
#include "source/actors/Pushme.h"
#include "source/actors/WallGrid.h"

#include <cmath>
#include <limits>

LANG_DEFINE_CLASS(PlayState, "PlayState", nullptr)

namespace playstate_setup {

// Gamepad buttons of the default pad.
constexpr std::int32_t PAD_A = 0, PAD_B = 1, PAD_X = 2, PAD_Y = 3, PAD_BACK = 6, PAD_START = 7;

std::shared_ptr<PxActionDigital> action(std::initializer_list<std::int32_t> keys, std::int32_t padButton,
                                        std::int32_t trigger) {
    // The keys and the pad button all feed one action with the same trigger, so callers check a
    // single object whatever the input device.
    auto made = lang::make<PxActionDigital>();
    for (auto key : keys) made->addKey(key, trigger);
    made->addGamepad(padButton, trigger);
    return made;
}

template <class T = PxBasic>
std::shared_ptr<PxTypedGroup<T>> group() {
    return lang::make<PxTypedGroup<T>>();
}

// A layout widget as a text button, or null.
std::shared_ptr<PxUIButton> button(const std::shared_ptr<PxUI>& ui, const std::string& name) {
    if (!ui) return nullptr;
    // The cast also gives null for a widget of another type, so callers test the result before
    // use.
    return std::dynamic_pointer_cast<PxUIButton>(ui->getAsset(name));
}

}  // namespace playstate_setup

void PlayState::init(const lang::Dynamic& loadArgument) {
    speech_bubble_tweens = lang::make<PxTweenManager>();
    ENEMY_TWEENS = lang::make<PxTweenManager>();
    TWEENS = lang::make<PxTweenManager>();
    load = loadArgument.truthy();
    // create may still turn both flags round when the slot proves to hold no game.
    first = !load;
    Super::init();
}

// Tries to bind a save at most twice: once as it is, and once more after the unreadable data has
// been moved aside. If both fail the save is left unbound, and the caller must cope with that.
void PlayState::bindOrSetAside(const std::shared_ptr<PxSave>& target, const std::string& name) {
    if (target->bind(name)) return;
    // Copied before the second attempt, so both messages give the reason for the first failure.
    const std::string why = target->bindError;
    if (platform::SharedObject::setAside(name)) {
        platform::Log::warn("save: \"" + name + "\" could not be read (" + why + "); it was moved aside and the game starts it empty");
        if (target->bind(name)) return;
    }
    platform::Log::warn("save: \"" + name + "\" cannot be used (" + why + "); its values are not kept");
}

void PlayState::create() {
    using namespace playstate_setup;
    PxG::fixedTimestep = false;
    const double timer = platform::Clock::getTimer() / 1000.0;
    st = timer > 0 ? timer : 0;
    _xml_id = LAYOUT;
    // While this is set, update handles the pointer and the music, sound and fullscreen controls,
    // then returns before it touches the player.
    loading = true;

    world = lang::make<PxSave>();
    options = lang::make<PxSave>();
    bindOrSetAside(world, WORLD_SAVE);
    bindOrSetAside(options, OPTIONS_SAVE);
    // An unbound options save is replaced by an empty object, so the field lookups further down
    // need no check of their own.
    const lang::Dynamic optionValues = options->isBound() ? options->data : lang::Dynamic::object();

    explosion_sound = PxG::sound->load(SURPRISE_SOUND, 0.6);
    hit_sound = PxG::sound->load(SURPRISE_SOUND, 0.6);

    save_slot = SaveRecordCheck::saveSlot(optionValues);
    save = lang::make<PxSave>();
    // Unlike the two saves above, a slot that does not bind is not moved aside; the exception ends
    // create before anything is written to it.
    if (!save->bind(save_slot))
        throw lang::DataError(save_slot, SaveRecordCheck::RECORD_FIELD, "the slot does not read: " + save->bindError);

    bg_parallax = lang::make<PxTiledSprite>(lang::Dynamic("assets/images/bg_dungeon.png"), PxG::width, PxG::height,
                                            true, true);
    bg_parallax->scrollFactor->set(0, 0);

    stop = action({PxKey::SPACE, PxKey::W, PxKey::UP}, PAD_A, PxInputStatus::JUST_PRESSED);
    // Shares its keys and pad button with stop but fires on release, so one press and release
    // gives first a stop and then a jump.
    jump = action({PxKey::SPACE, PxKey::W, PxKey::UP}, PAD_A, PxInputStatus::JUST_RELEASED);
    cancel = action({PxKey::S, PxKey::DOWN}, PAD_B, PxInputStatus::JUST_PRESSED);
    menu = action({PxKey::ESCAPE}, PAD_START, PxInputStatus::JUST_RELEASED);

    // The level is read first: the record is checked against it.
    map = lang::make<TiledMap>(std::string(MAP));
    _level = SaveRecordCheck::Level::fromMap(*map);
    _mapColumns = map->width;
    _mapRows = map->height;

    if (load) {
        const lang::Dynamic stored = save->data.field(SaveRecordCheck::RECORD_FIELD);
        if (stored.isNull()) {
            platform::Log::warn("play: " + save_slot + " holds no game to continue; a new game starts");
            load = false;
            first = true;
        }
    }
    if (load) {
        loadSaveData();
        const std::string savedLevel = save_data.field("level").asString();
        // The zone is the part before the first underscore: "caves_3" gives "caves". Without an
        // underscore find returns npos and the whole name is used.
        zone = savedLevel.substr(0, savedLevel.find('_'));
    } else {
        zone = "caves";
    }

    add(TWEENS);
    add(ENEMY_TWEENS);
    add(speech_bubble_tweens);

    environment = group();
    environment_collisions = group();
    pushable = group<Pushme>();
    blocks = group();

    direction_ui = lang::make<PxText>(2, PxG::height - 12, PxG::width - 4, std::string("CLOCKWISE"));
    direction_ui->setFormat(std::string(SMALL_FONT), 5, PxColor(0xFFFFFFFFu), std::string("right"),
                            PxTextBorderStyle::SHADOW, PxColor(0xFF000000u));
    direction_ui->borderSize = 2;
    direction_ui->borderQuality = 1;
    direction_ui->scrollFactor->set(0, 0);

    projectile_barriers = group();
    back = group();
    front = group();
    player_stuff = group();
    faders = group();
    speech_bubble = group();
    checkpoints = group();
    enemies = group();
    spawners = group();
    spikes = group();
    items = group();
    emitters = group<PxTypedEmitter>();
    for (int i = 0; i < 10; ++i) {
        auto smoke = lang::make<PxTypedEmitter>(0.0, 0.0);
        smoke->loadParticles(lang::Dynamic(SMOKE_IMAGE));
        smoke->launchMode = PxEmitterMode::CIRCLE;
        smoke->speed.set(15, 15);
        smoke->lifespan.set(0.1, 0.5);
        smoke->scale->set(2, 2, 1, 1, 0.5, 0.5, 0.25, 0.25);
        emitters->add(smoke);
    }
    projectiles = group();
    all_walls = group();
    bg_tilemaps = group();
    bg_images = group();
    boundaries = group<Boundary>();

    leaf_emitter = lang::make<PxTypedEmitter>(0.0, 0.0);
    leaf_emitter->loadParticles(lang::Dynamic(LEAF_IMAGE));
    leaf_emitter->launchMode = PxEmitterMode::CIRCLE;
    leaf_emitter->speed.set(-10, 10);
    leaf_emitter->lifespan.set(0.5, 1.1);
    leaf_emitter->angle.set(0, std::nullopt, 0, 360);

    loaded_tilemaps.clear();
    unloaded_tilemaps.clear();

    if (load) {
        loadSaveDataSolids();
    } else {
        solids = std::make_shared<WallGrid>();
    }

    const std::string sprite = SaveRecordCheck::playerSprite(optionValues);
    player = lang::make<Player>(0.0, 0.0, solids, sprite);
    // The player starts without collisions and with its animation paused. update takes this
    // missing collision flag as the sign that the player is waiting, and shows the "Ready."
    // bubble.
    player->set_allowCollisions(PxObject::NONE);
    if (player->sprite && player->sprite->get_animation()) player->sprite->get_animation()->set_paused(true);
    player->TWEENS = TWEENS;

    frame = lang::make<PxSprite>(0.0, 0.0, lang::Dynamic(FRAME_IMAGE));

    // The state holds the player and the player holds these callbacks, so capturing the state
    // strongly would make a cycle that keeps both alive.
    auto weak = lang::weakSelf(this);
    player->onstep = [weak] {
        if (auto self = weak.lock()) self->checkCheckpoints();
    };
    player->onland = [weak] {
        if (auto self = weak.lock()) self->onPlayerLand();
    };
    player->onjump = [weak] {
        if (auto self = weak.lock()) self->onPlayerJump();
    };
    player->cantpush = [weak] {
        if (auto self = weak.lock()) self->onPlayerCantPush();
    };

    controls_locked = false;
    if (PxG::camera) PxG::camera->follow(player, PxCameraFollowStyle::LOCKON, 1);

    if (load) {
        loadSaveDataPlayer();
    } else if (PxG::camera) {
        PxG::camera->bgColor = Constants::CLOCKWISE;
    }

    // The comparison is with true itself, so a missing option means no music. The track name comes
    // from the player, which is why this follows the loading of the saved player.
    if (optionValues.field("music") == lang::Dynamic(true))
        PxG::sound->playMusic(lang::Dynamic("assets/music/" + player->song + ".ogg"), Constants::MUSIC_VOLUME, true);

    if (first) {
        const bool pad = PxG::gamepads && PxG::gamepads->firstActive;
        control_icon = lang::make<PxSprite>(0.0, 0.0, lang::Dynamic(pad ? GAMEPAD_JUMP_IMAGE : KEYBOARD_JUMP_IMAGE));
    }

    // The product is a double and is rounded up, so a last block that is only partly covered still
    // counts: 10.25 blocks become 11.
    BLOCKS_X = static_cast<std::int32_t>(std::ceil(static_cast<double>(map->width) * Constants::TILESIZE / BLOCKWIDTH));
    loadSolidMap(map);
    loadFromTiledMap();
    // A death before the first checkpoint must find a record of this game:
    // a new game is saved quietly where its player stands, as it is turned.
    if (!load) writeRecord(player->x, player->y, player->angle, true);

    add(bg_parallax);
    add(bg_images);
    add(back);
    add(front);
    add(emitters);
    add(pushable);
    add(player_stuff);
    if (player->emitter) {
        player->emitter->x = player->x;
        player->emitter->y = player->y;
        player_stuff->add(player->emitter);
    }
    if (player->indicator) player_stuff->add(player->indicator);
    player_stuff->add(player);
    if (player->sprite) player_stuff->add(player->sprite);
    player->pushable = pushable;
    add(all_walls);
    add(environment);
    add(frame);
    add(speech_bubble);

    // The level has been read by now. Code after this point has to use _level, _mapColumns and
    // _mapRows instead of the map.
    map = nullptr;
    bg_parallax->active = false;
    bg_parallax->set_allowCollisions(PxObject::NONE);
    // Being inactive does not pin the frame in place: update writes its position directly.
    frame->active = false;
    frame->set_allowCollisions(PxObject::NONE);

    cancelButton = lang::make<PxSprite>(PxG::width * 0.5, 24.0);
    cancelButton->loadGraphic(lang::Dynamic(CANCEL_IMAGE), true, 24, 32);
    cancelButton->get_animation()->add("normal_up", {0}, 1, true);
    cancelButton->get_animation()->add("hover_up", {1}, 1, true);
    cancelButton->get_animation()->add("normal_down", {2}, 1, true);
    cancelButton->get_animation()->add("hover_down", {3}, 1, true);
    cancelButton->scrollFactor->set(0, 0);

    add(direction_ui);

    Super::create();

    // Looked up after the base create, because a null _ui would make every button null.
    music_button = button(_ui, "button_music");
    if (music_button) {
        music_button->set_toggled(optionValues.field("music") == lang::Dynamic(true));
        if (music_button->toggled) music_button->forceStateHandler("down_button");
    }
    sound_button = button(_ui, "button_sound");
    if (sound_button) {
        sound_button->set_toggled(optionValues.field("sound") == lang::Dynamic(true));
        if (sound_button->toggled) sound_button->forceStateHandler("down_button");
    }

    music_control = action({PxKey::M, PxKey::F1}, PAD_Y, PxInputStatus::JUST_PRESSED);
    sound_control = action({PxKey::S, PxKey::F2}, PAD_X, PxInputStatus::JUST_PRESSED);
    fullscreen_control = action({PxKey::F, PxKey::F3}, PAD_BACK, PxInputStatus::JUST_PRESSED);

    menu_button = button(_ui, "button_menu");
    buttons = group();
    for (const auto& b : {music_button, sound_button, menu_button})
        if (b) buttons->add(b);
    if (_ui) _ui->scrollFactor->set(0, 0);

    // Comes last because it needs the checkpoints and the player's saved position and turn in
    // place.
    if (load) placeOnCheckpoint();
}

// Moves a continued player to the nearest checkpoint, unless it already touches one. Distances are
// measured between the sprites' origin points and not their corners, so sprites of different sizes
// compare fairly.
void PlayState::placeOnCheckpoint() {
    if (PxG::overlap(player, checkpoints)) return;
    std::shared_ptr<PxSprite> nearest;
    // Also the search limit: a distance of 999.9 is cut to 999 and accepted, while 1000 is not.
    std::int32_t best = 1000;
    const double px = player->x + player->origin->x, py = player->y + player->origin->y;
    for (const auto& member : *checkpoints->members) {
        auto checkpoint = std::dynamic_pointer_cast<PxSprite>(member);
        if (!checkpoint) continue;
        const double d = Constants::distance(px, py, checkpoint->x + checkpoint->origin->x,
                                             checkpoint->y + checkpoint->origin->y);
        // The cap keeps the value within the integer's range, as converting a larger double is
        // undefined. Cutting to whole pixels makes 40.2 and 40.9 equal, and the strict comparison
        // below then keeps the one listed first.
        const auto whole = static_cast<std::int32_t>(std::min(d, 1e9));
        if (whole < best) {
            best = whole;
            nearest = checkpoint;
        }
    }
    // No checkpoint near: the player stays where the save put it.
    if (!nearest) return;
    player->setPosition(nearest->x, nearest->y);
    player->setTurn(player->turn, nearest->angle);
}

// Shows the mouse pointer for 3 seconds after it last moved or was pressed. The hiding comes
// first, so a movement in the very update that ends the countdown leaves the pointer visible.
void PlayState::updatePointer(double elapsed) {
    auto mouse = PxG::mouse;
    if (!mouse) return;
    if (mouse->visible) {
        if (mouse_cooldown > 0) mouse_cooldown -= elapsed;
        if (mouse_cooldown <= 0) mouse->set_visible(false);
    }
    const std::pair<std::int32_t, std::int32_t> position{mouse->screenX, mouse->screenY};
    // The first call has no earlier position to compare with and so never counts as a movement.
    const bool moved = _lastPointer && *_lastPointer != position;
    _lastPointer = position;
    if (moved || mouse->get_justPressed()) {
        mouse->set_visible(true);
        mouse_cooldown = 3;
    }
}

void PlayState::update(double elapsed) {
    // Counted before the early returns below, so the odd and even turns go on while the game is
    // loading or the player is dead.
    ++frames;
    updatePointer(elapsed);
    if (music_control && music_control->check()) {
        PxG::sound->play(lang::Dynamic(SELECT_SOUND));
        toggleMusic();
    }
    if (sound_control && sound_control->check()) {
        PxG::sound->play(lang::Dynamic(SELECT_SOUND));
        toggleSound();
    }
    if (fullscreen_control && fullscreen_control->check()) {
        PxG::sound->play(lang::Dynamic(SELECT_SOUND));
        PxG::set_fullscreen(!PxG::get_fullscreen());
    }
    if (loading) return;
    // With a dead player the members still update, but the clock, the controls and the overlap
    // checks stand still.
    if (!player->alive) {
        Super::update(elapsed);
        return;
    }
    clock += elapsed;
    if (saving > 0) saving -= elapsed;
    if (explosion_sound) explosion_sound->update(elapsed);
    if (hit_sound) hit_sound->update(elapsed);
    // Centres the frame on the player: a player at x 100 and 16 wide with a frame 320 wide gives
    // 100 + 8 - 160 = -52.
    frame->x = player->x + player->width * 0.5 - frame->width * 0.5;
    frame->y = player->y + player->height * 0.5 - frame->height * 0.5;

    // Read before the members update, so an input takes effect in the same step.
    if (!controls_locked && !cutscene) doControls();
    Super::update(elapsed);

    // The test for an empty bubble group keeps a new bubble from being made at each update while
    // the player waits.
    if (player->allowCollisions == PxObject::NONE && speech_bubble->length == 0 && !cutscene && !first)
        speechBubble(player->x + 8, player->y, "Ready.", 32, -1, angleToDirection(player->angle));

    // The overlap checks are split over odd and even updates to spread their cost, so each runs at
    // half the update rate. Something that must be noticed in every single update does not belong
    // in either half.
    if (frames % 2 == 1) {
        hideMenus();
        if (exit) {
            auto weak = lang::weakSelf(this);
            PxG::overlap(player, exit, [weak](const std::shared_ptr<PxBasic>& a, const std::shared_ptr<PxBasic>& b) {
                if (auto self = weak.lock())
                    self->onExit(std::dynamic_pointer_cast<PxObject>(a), std::dynamic_pointer_cast<PxObject>(b));
            });
        }
        checkProjectiles();
        checkEnemies();
    } else {
        checkRegions();
        checkItems();
        if (faders->length > 0) {
            auto weak = lang::weakSelf(this);
            PxG::overlap(player, faders, [weak](const std::shared_ptr<PxBasic>& a, const std::shared_ptr<PxBasic>& b) {
                if (auto self = weak.lock())
                    self->onFader(std::dynamic_pointer_cast<PxObject>(a), std::dynamic_pointer_cast<PxObject>(b));
            });
        }
        // Fragile ground is tested only while the player is neither paused nor in a jump.
        if (!player->ispaused() && !player->isjumping()) checkFragile();
    }
}

void PlayState::checkRegions() {
    // Entering a region rebuilds the groups; the list of regions stays.
    std::vector<std::shared_ptr<Boundary>> regions;
    for (const auto& member : *boundaries->members)
        if (auto region = std::dynamic_pointer_cast<Boundary>(member)) regions.push_back(region);
    for (const auto& region : regions)
        if (region->name != level && region->overlaps(player)) loadBoundaryRegion(region, false);
}

void PlayState::destroy() {
    // The tweens are stopped while their targets still exist, before the base class destroys the
    // members. The null checks allow for a state whose init has not run.
    if (TWEENS) TWEENS->clear();
    if (ENEMY_TWEENS) ENEMY_TWEENS->clear();
    if (speech_bubble_tweens) speech_bubble_tweens->clear();
    if (control_tween) control_tween->cancel();
    control_tween = nullptr;
    Super::destroy();
    // Released after the base destroy, when the members that may show these pictures have been
    // torn down.
    releaseLevelPictures();
    _blockFrames = nullptr;
}
