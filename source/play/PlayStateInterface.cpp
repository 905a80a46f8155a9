// The interface: the layout's button events, the music and sound toggles,
// the pause menu, and the opening lines.

#include "source/play/PlayState.h"

#include <algorithm>

#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/PxSubState.h"
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSound.h"
#include "pxl/system/sound/PxSoundGroup.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/misc/VarTween.h"
#include "pxl/util/PxSave.h"
#include "source/Constants.h"
#include "source/actors/Player.h"

namespace playstate_interface {

// Flips an option: true when it was false, false otherwise (also when it
// was missing). Options that do not read are kept in memory only.
bool flipOption(const std::shared_ptr<PxSave>& options, const char* key) {
    // Only a stored false turns into true. While the save is unbound the && stops before data is
    // read and the result is false on every call.
    const bool now = options->isBound() && options->data.field(key) == lang::Dynamic(false);
    // This changes the options in memory only; both toggles call flush() themselves once the
    // button shows the new state.
    if (options->isBound()) options->data.asObject()->set(key, now);
    return now;
}

// A null button is accepted, so an option can be flipped while its button does not exist.
void showToggle(const std::shared_ptr<PxUIButton>& button, bool on) {
    if (!button) return;
    button->set_toggled(on);
    if (on) button->forceStateHandler("down_button");
}

}  // namespace playstate_interface

// Events are told apart by name alone and the sender is ignored. For a click, the first entry of
// params is the button's id and selects the action.
void PlayState::getEvent(const std::string& name, const std::shared_ptr<lang::Object>&, const lang::Dynamic&,
                         const std::shared_ptr<lang::Array>& params) {
    if (name == "click_button") {
        if (!params || params->empty()) return;
        // Played before the id is looked at, so a click whose id matches no action still makes the
        // sound.
        PxG::sound->play(lang::Dynamic(SELECT_SOUND), 1, false, nullptr, true);
        const lang::Dynamic& id = params->front();
        const std::string action = id.isString() ? id.asString() : id.toString();
        if (action == "main_menu")
            mainmenu();
        else if (action == "music")
            toggleMusic();
        else if (action == "sound")
            toggleSound();
    } else if (name == "over_button") {
        // The playing check keeps a sound that is still running from being started again when the
        // pointer crosses several buttons.
        if (hover_sound && !hover_sound->get_playing()) hover_sound->play();
    }
}

// The option is flipped first and the music then follows the new value, so what is heard and what
// is stored agree.
void PlayState::toggleMusic() {
    const bool on = playstate_interface::flipOption(options, "music");
    if (on) {
        // The track comes from player->song, so the player must exist by now; a song "x" plays
        // "assets/music/x.ogg".
        PxG::sound->playMusic(lang::Dynamic("assets/music/" + player->song + ".ogg"), Constants::MUSIC_VOLUME, true);
    } else if (PxG::sound->music) {
        PxG::sound->music->stop();
    }
    playstate_interface::showToggle(music_button, on);
    if (options->isBound()) (void)options->flush();
}

void PlayState::toggleSound() {
    const bool on = playstate_interface::flipOption(options, "sound");
    // Switching off sets the volume of the default group to 0 instead of stopping its sounds, so
    // switching on again makes those still running audible.
    PxG::sound->defaultSoundGroup->set_volume(on ? Constants::SOUND_VOLUME : 0);
    playstate_interface::showToggle(sound_button, on);
    if (options->isBound()) (void)options->flush();
}

// Does nothing when no menu factory is set or when the factory returns null. The menu button
// passes no page; the item pickups pass "map", "compass" or "music".
void PlayState::mainmenu(const std::optional<std::string>& page) {
    if (!optionsMenu) return;
    if (auto screen = optionsMenu(page)) openSubState(screen);
}

// Each call takes one line off the front of intro and shows it over the player. With no lines left
// it still opens a bubble, empty and 10 wide.
void PlayState::doIntro() {
    std::string line;
    std::int32_t width = 10;
    double offset = 0;
    if (!intro.empty()) {
        line = intro.front();
        intro.erase(intro.begin());
        const auto n = static_cast<std::int32_t>(line.size());
        // Four pixels per character plus a margin of 10, and half the text width as the icon's
        // shift: "ok" has n = 2, so width is 18 and offset is 4.
        width = 4 * n + 10;
        offset = 2 * n;
    }
    speechBubble(player->x + 8, player->y, line, width, -1, "up", true);
    // The ping-pong tween below never finishes by itself. Without cancelling it here, each new
    // line would leave one more tween driving the same icon's alpha.
    if (control_tween) {
        control_tween->cancel();
        control_tween->destroy();
        control_tween = nullptr;
    }
    if (!control_icon) return;
    speech_bubble->remove(control_icon);
    // For "ok" this is player->x + 4 + 4 + 5, so the icon stands 13 pixels right of the player's x
    // and moves further right with longer lines.
    control_icon->x = player->x + 4 + offset + 5;
    control_icon->y = player->y - 12;
    control_icon->set_alpha(0.15);
    control_tween = std::static_pointer_cast<PxTween>(PxTween::tween(lang::Dynamic(control_icon), lang::Dynamic::object({{"alpha", 1}}), 0.4,
                                   lang::Dynamic::object({{"type", PxTween::PINGPONG}})));
    speech_bubble->add(control_icon);
}

// Gives control back after the opening lines: collisions return on all sides and a current
// animation, if there is one, runs on.
void PlayState::endIntro() {
    first = false;
    cutscene = false;
    player->set_allowCollisions(PxObject::ANY);
    if (player->sprite && player->sprite->get_animation() && player->sprite->get_animation()->get_curAnim())
        player->sprite->get_animation()->set_paused(false);
    speech_bubble->clear();
}

// Freezes the enemies and spawners without pausing the whole state: their tween manager leaves the
// state and their members stop updating. The player and the TWEENS manager are untouched, so a
// pickup can still be animated.
void PlayState::psuedo_pause() {
    // The slot is left empty: the update skips it until the unpause.
    remove(ENEMY_TWEENS);
    for (const auto& g : {enemies, spawners})
        if (g && g->members)
            for (const auto& member : *g->members)
                if (member) member->active = false;
}

void PlayState::psuedo_unpause() {
    // The search keeps ENEMY_TWEENS from being added twice when this runs without a pause before
    // it; a manager listed twice would be updated twice a frame.
    if (!members || std::find(members->begin(), members->end(), ENEMY_TWEENS) == members->end()) add(ENEMY_TWEENS);
    for (const auto& g : {enemies, spawners})
        if (g && g->members)
            for (const auto& member : *g->members)
                if (member) member->active = true;
}
