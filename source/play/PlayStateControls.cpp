// The play controls: touches with the on-screen cancel button, the stop,
// jump, cancel and menu actions; the top buttons that fade under the
// player; the side a speech bubble takes for an angle.

#include "source/play/PlayState.h"

#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/input/actions/PxActionDigital.h"
#include "pxl/input/touch/PxTouch.h"
#include "pxl/input/touch/PxTouchManager.h"
#include "pxl/math/PxPoint.h"
#include "pxl/text/PxText.h"
#include "pxl/tweens/PxTween.h"
#include "source/actors/Player.h"

#include <cmath>

namespace playstate_controls {

// Fades the cancel button's alpha from `from` to `to` in 0.2 s.
void fade(const std::shared_ptr<PxSprite>& button, double from, double to) {
    // Held weakly so that a fade still running when the button is released by its owner simply
    // stops having an effect.
    std::weak_ptr<PxSprite> weak = button;
    PxTween::num(from, to, 0.2, lang::Dynamic::object({{"onComplete", lang::Dynamic()}}), [weak](double value) {
        if (auto b = weak.lock()) b->set_alpha(value);
    });
}

}  // namespace playstate_controls

// Handles touches first, then the stop, jump, cancel and menu actions. Full collisions on the
// player stand for play under way; otherwise a release or a jump steps through the intro. restore
// takes the collisions away, so play after a death resumes through that same path.
void PlayState::doControls() {
    using playstate_controls::fade;
    const bool playing = player->allowCollisions == PxObject::ANY;
    if (PxG::touches && PxG::touches->list) {
        // Walks a copy of the list, so a handler that changes the live list cannot upset the loop.
        const auto touches = *PxG::touches->list;
        for (const auto& touch : touches) {
            if (!touch) continue;
            // A new touch away from the buttons holds the player and brings up the cancel button
            // near the finger.
            if (touch->get_justPressed() && !touch->overlaps(buttons) && playing) {
                player->pause();
                cancelButton->x = touch->screenX - cancelButton->width / 2;
                // Keeps a gap of 12 between finger and button, on the side with more room. On a
                // screen 240 high with a button 16 high, a touch at 200 puts it at 200 - 12 - 16 =
                // 172, and a touch at 60 puts it at 72.
                cancelButton->y = touch->screenY > PxG::height / 2.0 ? touch->screenY - 12 - cancelButton->height
                                                                    : touch->screenY + 12.0;
                // Remembered from the start of the touch, so the picture's up or down variant does
                // not flip when the finger later crosses the middle of the screen.
                cancelY = touch->screenY;
                cancelButton->set_alpha(0);
                fade(cancelButton, 0, 1);
            }
            if (touch->get_pressed() || touch->get_justPressed()) {
                const std::string suffix = cancelY > PxG::height / 2.0 ? "_up" : "_down";
                const bool over = touch->overlaps(cancelButton);
                cancelButton->get_animation()->play((over ? "hover" : "normal") + suffix);
                // The indicator is hidden while the finger is over the cancel button, since
                // letting go there would cancel the move.
                if (player->indicator) player->indicator->visible = !over;
            }
            if (touch->get_justReleased() && !touch->overlaps(buttons)) {
                // Read afresh instead of using playing, because an earlier touch in this loop may
                // have ended the intro or otherwise changed the collisions.
                if (player->allowCollisions == PxObject::ANY) {
                    // cancel comes before unpause, so the player resumes with the move already
                    // called off; the cancel action below keeps the same order.
                    if (touch->overlaps(cancelButton)) player->cancel();
                    player->unpause();
                    // Starts from the present alpha, as a quick tap can end before the 0.2 second
                    // fade-in has.
                    fade(cancelButton, cancelButton->alpha, 0);
                } else if (!intro.empty()) {
                    doIntro();
                } else {
                    endIntro();
                }
            }
        }
    }
    if (stop->check() && player->allowCollisions == PxObject::ANY) player->pause();
    // Jump is tested before cancel, so when both are pressed in one frame the jump wins.
    if (jump->check()) {
        if (player->allowCollisions == PxObject::ANY)
            player->unpause();
        else if (!intro.empty())
            doIntro();
        else
            endIntro();
    } else if (cancel->check()) {
        player->cancel();
        player->unpause();
    }
    if (menu->check()) mainmenu();
}

// Dims the top buttons while the player is near the top of the screen, and switches direction_ui
// to the left when the player is in the right quarter.
void PlayState::hideMenus() {
    // The player's place on the screen, unrounded (a pixel-perfect screen
    // position would floor 15.5 to 15).
    double screenX = player->x, screenY = player->y;
    // The scroll factor scales how far the camera shifts the player on the screen. Without a
    // camera the world position is used as it is.
    if (PxG::camera) {
        screenX -= PxG::camera->scroll->x * player->scrollFactor->x;
        screenY -= PxG::camera->scroll->y * player->scrollFactor->y;
    }
    // The limit is inclusive and has no lower end, so a player above the visible area also dims
    // the buttons.
    const double alpha = screenY <= 15 ? 0.3 : 1.0;
    for (const auto& b : {menu_button, music_button, sound_button})
        if (b) b->set_alpha(alpha);
    // On a screen 320 wide the change comes past x 240; at exactly 240 the alignment is still
    // right.
    direction_ui->set_alignment(std::string(screenX > 0.75 * PxG::width ? "left" : "right"));
}

// Rounds to a whole degree before matching, so a tween's 89.6 still gives "right". Angles are
// compared as given, without wrapping: "left" needs -90, not 270. Anything unmatched gives "up".
std::string PlayState::angleToDirection(double angle) {
    const double a = std::floor(angle + 0.5);
    if (a == 90) return "right";
    if (a == 180) return "down";
    if (a == -90) return "left";
    return "up";
}
