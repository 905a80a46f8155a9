/*
 * Runs the title screen: it reads the options and the current slot, animates the title, and turns
 * buttons and shortcut keys into actions. create does the setup in order, since the options decide
 * the sprite, volume, music and button states, and the slot decides where the cursor starts.
 * getEvent and update are the two ways in for input, and both reach the same toggle methods, which
 * store and flush the option they change. playgame fades out and switches either to the play state
 * or to GoalState.
 */
#include "source/states/MenuState.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "platform/app/Log.h"
#include "platform/app/StartupTimeline.h"
#include "platform/system/Sys.h"
#include "platform/system/UrlOpener.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/addons/ui/layout/Anchor.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/screens/PxUICursor.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/input/actions/PxActionDigital.h"
#include "pxl/system/PxAssets.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSound.h"
#include "pxl/system/sound/PxSoundGroup.h"
#include "pxl/text/PxText.h"
#include "pxl/tweens/PxEase.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/util/PxSave.h"
#include "source/Constants.h"
#include "source/play/SaveRecordCheck.h"
#include "source/states/GoalState.h"
#include "source/states/HatState.h"
#include "source/states/SavesState.h"
#include "source/states/SlotRecords.h"

#include <cmath>

LANG_DEFINE_CLASS(MenuState, "MenuState", nullptr)

MenuState::PlayStateFactory MenuState::playStateFactory;
// A replaceable function, so that execUrl does not depend on the platform's opener; an empty one
// makes links do nothing.
lang::Func<bool(const std::string&)> MenuState::urlOpener = &platform::UrlOpener::open;

namespace menu_state {

constexpr std::int32_t KEY_M = 77, KEY_F1 = 112, KEY_S = 83, KEY_F2 = 113, KEY_F = 70, KEY_F3 = 114;
constexpr std::int32_t PAD_X = 2, PAD_Y = 3, PAD_START = 7;
constexpr std::int32_t JUST_PRESSED = 2;

// The cursor's place of "quit" in the layout's order, where it starts when
// the game cannot be played; the line saying so lies under the title.
constexpr std::int32_t QUIT_LOCATION = 5;
constexpr double NO_LEVEL_Y = 20;

// A value that is not a bool is neither true nor false here, so a caller's choice of test decides
// what a missing or odd option means: playback tests isFalse and so defaults to on.
bool isTrue(const lang::Dynamic& v) { return v.isBool() && v.asBool(); }
bool isFalse(const lang::Dynamic& v) { return v.isBool() && !v.asBool(); }

}  // namespace menu_state

// Gives the first part of the text, in characters as lang::Std counts them, rounded down: 10
// characters at 0.55 give floor(5.5) = 5. Written as !(progress > 0) so that NaN also yields an
// empty string, and capped at 1 so the count cannot pass the length.
std::string MenuState::titleAt(const std::string& text, double progress) {
    if (!(progress > 0)) return "";
    std::int32_t length = lang::Std::charLength(text);
    auto count = static_cast<std::int32_t>(std::floor(length * std::min(progress, 1.0)));
    return lang::Std::charSubstr(text, 0, count);
}

void MenuState::create() {
    platform::StartupTimeline::markAfterNextFrame("title");
    set_bgColor(Constants::CLOCKWISE);
    if (PxG::camera) PxG::camera->fade(0xFF000000u, 0.33, true);

    _xml_id = LAYOUT;
    _makeCursor = true;
    // A global default, set before the base create and not set back in this class's destroy.
    PxAssets::FONT_DEFAULT = FONT;

    options = lang::make<PxSave>();
    if (!options->bind(OPTIONS))
        platform::Log::warn("menus: the options cannot be read (" + options->bindError + "); defaults are used");

    music_control = lang::make<PxActionDigital>("music");
    music_control->addKey(menu_state::KEY_M, menu_state::JUST_PRESSED);
    music_control->addKey(menu_state::KEY_F1, menu_state::JUST_PRESSED);
    music_control->addGamepad(menu_state::PAD_Y, menu_state::JUST_PRESSED);
    sound_control = lang::make<PxActionDigital>("sound");
    sound_control->addKey(menu_state::KEY_S, menu_state::JUST_PRESSED);
    sound_control->addKey(menu_state::KEY_F2, menu_state::JUST_PRESSED);
    sound_control->addGamepad(menu_state::PAD_X, menu_state::JUST_PRESSED);
    fullscreen_control = lang::make<PxActionDigital>("fullscreen");
    fullscreen_control->addKey(menu_state::KEY_F, menu_state::JUST_PRESSED);
    fullscreen_control->addKey(menu_state::KEY_F3, menu_state::JUST_PRESSED);
    fullscreen_control->addGamepad(menu_state::PAD_START, menu_state::JUST_PRESSED);

    // An empty object stands in for unreadable options, so the slot and sprite checks below run
    // the same way in both cases.
    const lang::Dynamic optionData = options->isBound() ? options->data : lang::Dynamic::object();
    // Without the level no slot can be checked or played: none is read.
    playable = SlotRecords::level() != nullptr;
    if (playable) readCurrentSlot(SaveRecordCheck::saveSlot(optionData));
    const std::string sprite = SaveRecordCheck::playerSprite(optionData);

    player_1 = lang::make<PxSprite>(15, 88);
    add(player_1);
    showPlayerSprite(sprite);

    add(lang::make<PxSprite>(0, 0, lang::Dynamic("assets/gfx/ui/splash.png")));

    title_text = lang::make<PxText>(35, 89, 66, std::string());
    title_text->setFormat(std::string(FONT), 5, PxColor(0xFFFFFFFFu), std::string("left"));
    exclamation = lang::make<PxText>(96, 89, 10, std::string("!"));
    exclamation->setFormat(std::string(FONT), 5, PxColor(Constants::COLOR), std::string("left"));
    exclamation->set_visible(false);

    title_bar = lang::make<PxSprite>(35, 89);
    // The bar spans x 35 to 96 (35 + 61), where the exclamation mark stands. Its origin is moved
    // to the left edge and its x scale starts at 0, so the tween makes it grow rightwards instead
    // of out from its middle.
    title_bar->makeGraphic(61, 11, PxColor(Constants::COLOR));
    title_bar->scale.set(0, 1);
    title_bar->origin.set(0, 0);

    PxG::sound->play(lang::Dynamic("assets/sounds/title_1.wav"));
    std::weak_ptr<MenuState> weak = std::static_pointer_cast<MenuState>(lang::self(this));
    PxTween::tween(lang::Dynamic(std::shared_ptr<PxPoint>(title_bar->scale)), lang::Dynamic::object({{"x", 1}}), 0.5,
                   lang::Dynamic::object({
                       {"ease", PxEase::function("quartInOut")},
                       {"onUpdate", PxTween::callback([weak](std::shared_ptr<PxTween> tween) {
                            auto self = weak.lock();
                            if (!self || !tween) return;
                            // Uses plain elapsed time, not the eased value, so text and bar run at
                            // different rates: after 0.125 of 0.5 s the text is at 0.25, while
                            // quartInOut has the bar at 8 * 0.25^4, about 0.03. A zero duration
                            // counts as finished instead of dividing by zero.
                            double p = tween->duration > 0
                                           ? (tween->_secondsSinceStart - tween->_delayToUse) / tween->duration
                                           : 1;
                            self->titleProgress(p < 0 ? 0 : p);
                        })},
                       {"onComplete", PxTween::callback([weak](std::shared_ptr<PxTween>) {
                            if (auto self = weak.lock()) self->titleDone();
                        })},
                   }));

    auto caret = lang::make<PxSprite>(title_bar->x - 3, title_bar->y + 4, lang::Dynamic("assets/images/caret.png"));
    caret->set_angle(90);
    auto frame = lang::make<PxSprite>(-240, (PxG::height - 360) * 0.5, lang::Dynamic("assets/images/frame_new.png"));
    add(frame);
    add(title_bar);
    add(caret);
    add(exclamation);
    add(title_text);

    // Makes the hover sound and then the layout, so everything that touches `_ui` or `cursor`
    // comes after it.
    Super::create();
    if (_ui) _ui->setMode("full");

    if (options->isBound()) {
        // Fills in missing settings so that the tests below and the toggles find a real bool. They
        // are not flushed here; a later toggle writes them along.
        if (options->data.field("music").isNull()) options->data.setField("music", true);
        if (options->data.field("sound").isNull()) options->data.setField("sound", true);
    }
    const lang::Dynamic soundOption = options->isBound() ? options->data.field("sound") : lang::Dynamic(true);
    const lang::Dynamic musicOption = options->isBound() ? options->data.field("music") : lang::Dynamic(true);
    // Sound off means volume 0 for the default group, which the hover sound also belongs to;
    // sounds are still played, silently.
    PxG::sound->defaultSoundGroup->set_volume(menu_state::isFalse(soundOption) ? 0 : Constants::SOUND_VOLUME);

    if (cursor) {
        cursor->callback = [weak](const std::string& event, const PxUICursor::Widget&) {
            if (auto self = weak.lock()) self->cursorEvent(event);
        };
        cursor->setDefaultKeys(0x10010100);
        cursor->anchor = lang::make<Anchor>(0, 0, Anchor::LEFT, Anchor::TOP, Anchor::RIGHT, Anchor::TOP);
        cursor->loadGraphic(lang::Dynamic("assets/gfx/ui/cursor_muted.png"), true, 4, 11);
        // Only a record with `items` counts as a game to continue. The cursor then starts at
        // location 4, else at 3, and at 5 when there is no level.
        bool canContinue = save_data.isObject() && !save_data.field("items").isNull();
        cursor->findVisibleLocation(!playable ? menu_state::QUIT_LOCATION : canContinue ? 4 : 3, false, false);
    }
    if (!playable) {
        for (const char* name : {"button_new_game", "button_continue"})
            if (auto button = _ui ? std::dynamic_pointer_cast<PxUIButton>(_ui->getAsset(name)) : nullptr) {
                // Dimmed and left out of button updates; getEvent also refuses the ids that lead
                // into play, so an event that still arrives starts nothing.
                button->set_alpha(0.5);
                button->set_skipButtonUpdate(true);
            }
        no_level_text = lang::make<PxText>(0, menu_state::NO_LEVEL_Y, PxG::width, std::string(NO_LEVEL));
        no_level_text->setFormat(std::string(FONT), 5, PxColor(Constants::SECONDARY_COLOR), std::string("center"));
        add(no_level_text);
    }

    if (_ui) {
        music_button = std::dynamic_pointer_cast<PxUIButton>(_ui->getAsset("button_music"));
        sound_button = std::dynamic_pointer_cast<PxUIButton>(_ui->getAsset("button_sound"));
    }
    if (music_button) {
        music_button->set_toggled(menu_state::isTrue(musicOption));
        if (music_button->toggled) music_button->forceStateHandler("down_button");
    }
    if (sound_button) {
        sound_button->set_toggled(menu_state::isTrue(soundOption));
        if (sound_button->toggled) sound_button->forceStateHandler("down_button");
    }
    if (!menu_state::isFalse(musicOption))
        PxG::sound->playMusic(lang::Dynamic(TITLE_MUSIC), Constants::MUSIC_VOLUME, true);
}

// Leaves the record in `save_data`, or null when there is none, and null is what keeps the cursor
// off the continue place. An unreadable slot ends the loop on the first try; an empty one is
// traced SLOT_TRIES times.
void MenuState::readCurrentSlot(const std::string& slot) {
    save_data = lang::Dynamic();
    for (int attempt = 1; attempt <= SLOT_TRIES; ++attempt) {
        SlotRecords::Slot content = SlotRecords::read(slot);
        if (content.state == SlotRecords::State::RECORD) {
            save_data = content.record;
            return;
        }
        if (content.state == SlotRecords::State::UNREADABLE) {
            // A file that cannot be bound or a refused record: asking again
            // reads the same file, so it is read (and logged) once.
            return;
        }
        // A slot that was bound but holds no record reads the same on every
        // try (a save is read from its file once per run), so the tries do
        // not wait.
        platform::Log::trace("MenuState.cpp", __LINE__, "No save data found: , " + slot + ", " + slot + ", null");
    }
}

// Also called by HatState for each new look, so it must work while the title is already up; before
// player_1 exists it does nothing.
void MenuState::showPlayerSprite(const std::string& sheet) {
    if (!player_1) return;
    player_1->loadGraphic(lang::Dynamic("assets/images/" + sheet), true, 16, 16);
    if (const auto& animation = player_1->get_animation()) {
        animation->add("main", {5, 5, 5, 4}, 1, true);
        animation->play(std::string("main"));
    }
}

void MenuState::titleProgress(double progress) {
    if (title_text) title_text->set_text(titleAt(title, progress));
}

void MenuState::titleDone() {
    // Sets the whole text itself, because titleAt rounds down and a last update short of 1 would
    // leave characters off.
    if (title_text) title_text->set_text(title);
    if (exclamation) exclamation->set_visible(true);
    PxG::sound->play(lang::Dynamic("assets/sounds/title_2.wav"));
}

void MenuState::cursorEvent(const std::string& event) {
    if (event == "cursor_jump" && hover_sound) hover_sound->play();
}

void MenuState::update(double elapsed) {
    Super::update(elapsed);
    // The shortcuts do what the buttons do, select sound included; fullscreen has no button id in
    // getEvent.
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
}

void MenuState::getEvent(const std::string& name, const std::shared_ptr<lang::Object>&, const lang::Dynamic&,
                         const std::shared_ptr<lang::Array>& params) {
    if (name == "over_button") {
        if (hover_sound) hover_sound->play();
        return;
    }
    if (name != "click_button" || !params || params->empty()) return;
    const std::string id = (*params)[0].toString();
    // No way into play without the level.
    if (!playable && (id == "continue" || id == "new_game_skip")) return;
    PxG::sound->play(lang::Dynamic(SELECT_SOUND));
    if (id == "continue") {
        openSubState(lang::make<SavesState>(true));
    } else if (id == "new_game_skip") {
        openSubState(lang::make<SavesState>(false));
    } else if (id == "hatstore") {
        openSubState(lang::make<HatState>());
    } else if (id == "music") {
        toggleMusic();
    } else if (id == "sound") {
        toggleSound();
    } else if (id == "quit") {
        platform::Sys::exit(0);
    } else if (id == "pc") {
        execUrl(STORE_PAGE);
    } else if (id == "android") {
        execUrl(MOBILE_STORE_PAGE);
    } else if (id == "more_games") {
        execUrl(MORE_GAMES_PAGE);
    }
}

// Turns the music on only when the stored value is false; true or any other value turns it off.
// That mirrors create, which plays unless the value is false, so the first toggle reverses what
// create chose. With unbound options there is no stored state to flip and nothing happens.
void MenuState::toggleMusic() {
    if (!options->isBound()) return;
    const bool on = menu_state::isFalse(options->data.field("music"));
    options->data.setField("music", on);
    if (on) {
        PxG::sound->playMusic(lang::Dynamic(TITLE_MUSIC), Constants::MUSIC_VOLUME, true);
    } else if (PxG::sound->music) {
        PxG::sound->music->cleanup(PxG::sound->music->autoDestroy, true);
    }
    if (music_button) {
        music_button->set_toggled(on);
        if (on) music_button->forceStateHandler("down_button");
    }
    if (!options->flush()) platform::Log::warn("menus: the options could not be written; they stay in memory");
}

void MenuState::toggleSound() {
    if (!options->isBound()) return;
    const bool on = menu_state::isFalse(options->data.field("sound"));
    options->data.setField("sound", on);
    // Sets the group's volume and nothing else, so the play calls in the menus need no check of
    // the option.
    PxG::sound->defaultSoundGroup->set_volume(on ? Constants::SOUND_VOLUME : 0);
    if (sound_button) {
        sound_button->set_toggled(on);
        if (on) sound_button->forceStateHandler("down_button");
    }
    if (!options->flush()) platform::Log::warn("menus: the options could not be written; they stay in memory");
}

void MenuState::playgame(const lang::Dynamic& load) {
    // Accepts a bool or a number: true or 1 continues, while false, 0, null and any other type
    // start a new game.
    const bool continuing = load.isBool() ? load.asBool() : (load.isNumber() && load.asFloat() != 0);
    std::weak_ptr<MenuState> weak = std::static_pointer_cast<MenuState>(lang::self(this));
    // Runs after the fade, when the state may be gone, hence the weak pointer; `self` is only
    // tested for being alive, as no member of it is read.
    auto go = [weak, continuing] {
        auto self = weak.lock();
        if (!self) return;
        if (continuing) {
            // Music stops here for a continued game only. On the way to GoalState it plays on
            // until fall stops it.
            if (PxG::sound->music) PxG::sound->music->cleanup(PxG::sound->music->autoDestroy, true);
            if (!playStateFactory) {
                platform::Log::warn("menus: there is no play state to start");
                return;
            }
            if (auto next = playStateFactory(true)) PxG::switchState(next);
        } else {
            PxG::switchState(lang::make<GoalState>());
        }
    };
    if (PxG::camera) {
        PxG::camera->fade(0xFF000000u, 0.15, false, go, true);
    } else {
        go();
    }
}

void MenuState::execUrl(const std::string& address) {
    if (urlOpener) urlOpener(address);
}

void MenuState::destroy() {
    if (options) options->destroy();
    // Loops over pointers to the members, as destroy can run before create has made them all; null
    // ones are passed over.
    for (auto* action : {&music_control, &sound_control, &fullscreen_control})
        if (*action) (*action)->destroy();
    Super::destroy();
}
