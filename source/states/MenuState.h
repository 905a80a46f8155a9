#pragma once

#include "lang/Dynamic.h"
#include "lang/Function.h"
#include "source/states/DorivodozoState.h"

#include <memory>
#include <string>

class PxActionDigital;
class PxSave;
class PxSprite;
class PxState;
class PxText;
class PxUIButton;

// The title menu, the game's first state: the animated title card with the
// player character in the chosen sprite, the layout "menustate", the title
// music, and the ways on: the save slots (continue or new game), the
// player-sprite chooser, music, sound and fullscreen switches, three web
// pages and quit. `playgame` fades out into the intro or the play state.
class MenuState : public DorivodozoState {
    LANG_CLASS(MenuState, DorivodozoState)
public:
    static constexpr const char* LAYOUT = "menustate";
    static constexpr const char* OPTIONS = "options_memory";
    static constexpr const char* TITLE_MUSIC = "assets/music/mothlight of freedom.ogg";
    static constexpr const char* SELECT_SOUND = "assets/sounds/select.wav";
    static constexpr const char* FONT = "assets/fonts/LittleLeague.ttf";
    // The three web pages.
    static constexpr const char* STORE_PAGE = "https://quillbramble.example.org/";
    static constexpr const char* MOBILE_STORE_PAGE = "https://quillbramble.example.org/mobile";
    static constexpr const char* MORE_GAMES_PAGE = "https://quillbramble.example.org/games";
    // How many times an empty current slot is read before the title gives up
    // (an unreadable one is read once).
    static constexpr int SLOT_TRIES = 5;

    // Makes the play state for a game (true: continue the current slot).
    using PlayStateFactory = lang::Func<std::shared_ptr<PxState>(bool)>;
    // Set by the play state's registration; while none is set, starting a
    // game logs a line and stays on the title.
    static PlayStateFactory playStateFactory;
    // Opens a web address (the system's opener); tests replace it.
    static lang::Func<bool(const std::string&)> urlOpener;

    // Said on the title when the level cannot be read.
    static constexpr const char* NO_LEVEL = "The level cannot be read: the game cannot be played.";

    std::string title = "quillbramble";
    // The level can be read: new game and continue lead into play. False
    // (the level refused) leaves them dimmed and doing nothing, says so on
    // the title, and reads no slot.
    bool playable = true;
    std::shared_ptr<PxSave> options;
    // The current slot's checked record, or null.
    lang::Dynamic save_data;
    std::shared_ptr<PxUIButton> music_button;
    std::shared_ptr<PxUIButton> sound_button;
    std::shared_ptr<PxActionDigital> music_control;
    std::shared_ptr<PxActionDigital> sound_control;
    std::shared_ptr<PxActionDigital> fullscreen_control;
    std::shared_ptr<PxSprite> player_1;
    std::shared_ptr<PxText> title_text;
    // NO_LEVEL on show; null while the game can be played.
    std::shared_ptr<PxText> no_level_text;
    std::shared_ptr<PxText> exclamation;
    std::shared_ptr<PxSprite> title_bar;

    void create() override;
    void update(double elapsed) override;
    void getEvent(const std::string& name, const std::shared_ptr<lang::Object>& sender, const lang::Dynamic& data,
                  const std::shared_ptr<lang::Array>& params) override;
    void destroy() override;

    void toggleMusic();
    void toggleSound();
    // Null counts as false (a new game).
    void playgame(const lang::Dynamic& load);
    // Loads a sheet of the player's sprites into the title's character and
    // starts its 5, 5, 5, 4 animation (the chooser calls it too).
    void showPlayerSprite(const std::string& sheet);

    static void execUrl(const std::string& address);
    // The title's progress text: the first floor(L x p) characters.
    static std::string titleAt(const std::string& title, double progress);

protected:
    MenuState() = default;
    void init() { Super::init(); }

private:
    void readCurrentSlot(const std::string& slot);
    void titleProgress(double progress);
    void titleDone();
    void cursorEvent(const std::string& event);
};
