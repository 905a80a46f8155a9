// Speech bubbles: a line in a coloured box with a caret pointing at the
// speaker, one at a time.

#include "source/play/PlayState.h"

#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/math/PxPoint.h"
#include "pxl/text/PxText.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/PxTweenManager.h"
#include "pxl/tweens/PxEase.h"
#include "pxl/tweens/misc/VarTween.h"
#include "pxl/effects/particles/PxTypedEmitter.h"
#include "pxl/math/PxRect.h"

#include <algorithm>
#include "source/Constants.h"

// Places a bubble for the speaker at x, y. The direction is a wish that the camera edges may
// overrule unless keepDirection is set; width is both the box's width and the text's. displayTime
// is in seconds, and -1 leaves the bubble up until something clears it.
void PlayState::speechBubble(double x, double y, const std::string& text, std::int32_t width, double displayTime,
                             const std::string& direction, bool keepDirection) {
    std::string side = direction;
    // Turns the bubble inwards near an edge, sides before top and bottom. With the camera at 0,
    // 320 wide, and a width of 32, x 20 gives "right" and x 300 gives "left", even in a corner.
    if (!keepDirection && PxG::camera) {
        const double sx = PxG::camera->scroll->x, sy = PxG::camera->scroll->y;
        const double W = PxG::camera->width, H = PxG::camera->height;
        if (x < sx + width)
            side = "right";
        else if (x > sx + W - width)
            side = "left";
        else if (y < sy + 32)
            side = "down";
        else if (y > sy + H - 32)
            side = "up";
    }
    // The old tweens go before the old parts, so none is left working on a bubble that is no
    // longer shown.
    speech_bubble_tweens->clear();
    // The group also holds the floating text from splash, which disappears along with the old
    // bubble.
    speech_bubble->clear();

    const double w = width;
    // The layout for "up", also used for any name not matched below. With x 100, y 50 and width 32
    // the box starts at 81, 30; being 12 high, it ends at 42, just where the caret begins.
    double boxX = x - 3 - w / 2, boxY = y - 20, caretX = x - 5, caretY = y - 8, caretAngle = 0;
    if (side == "down") {
        boxX = x - 6 - w / 2, boxY = y + 16, caretX = x - 6, caretY = y + 12, caretAngle = 180;
    } else if (side == "right") {
        boxX = x + 6, boxY = y - 2, caretX = x + 3, caretY = y + 2, caretAngle = 90;
    } else if (side == "left") {
        boxX = x - w - 12, boxY = y - 2, caretX = x - 12, caretY = y + 2, caretAngle = -90;
    }
    auto box = lang::make<PxSprite>(boxX, boxY);
    box->makeGraphic(width, 12, PxColor(Constants::COLOR));
    auto caret = lang::make<PxSprite>(caretX, caretY, lang::Dynamic(CARET_IMAGE));
    caret->set_angle(caretAngle);
    auto line = lang::make<PxText>(boxX, boxY + 1, w, text);
    line->setFormat(std::string(SMALL_FONT), 5, PxColor(0xFFFFFFFFu), std::string("center"));

    // The order is the drawing order: the line is added last so that the box does not cover it.
    const std::vector<std::shared_ptr<PxSprite>> parts{box, caret, line};
    for (const auto& part : parts) speech_bubble->add(part);
    for (const auto& part : parts) {
        part->set_alpha(0);
        speech_bubble_tweens->tween(lang::Dynamic(part), lang::Dynamic::object({{"alpha", 1}}), 0.2);
    }
    // No fade-out is set up, so the parts stay until the next bubble or a clear removes them.
    if (displayTime == -1) return;
    std::weak_ptr<Group> weakGroup = speech_bubble;
    for (const auto& part : parts) {
        std::weak_ptr<PxSprite> weakPart = part;
        // The delay counts from now and includes the fade-in: a displayTime of 1 starts the
        // fade-out after 1 second and removes the part after 1.2.
        speech_bubble_tweens->tween(
            lang::Dynamic(part), lang::Dynamic::object({{"alpha", 0}}), 0.2,
            lang::Dynamic::object({{"startDelay", displayTime},
                                   {"onComplete", PxTween::callback([weakGroup, weakPart](std::shared_ptr<PxTween>) {
                                        // Group and part are held weakly, since either may be gone
                                        // by the time the fade ends.
                                        auto gone = weakPart.lock();
                                        if (!gone) return;
                                        if (auto g = weakGroup.lock()) g->remove(gone);
                                        gone->destroy();
                                    })}}));
    }
}

// Shows floating text centred on x that shrinks to three quarters and fades out over duration. Its
// tweens are global, so clearing the bubble's tweens leaves them running.
void PlayState::splash(double x, double y, double, std::int32_t sizeFactor, const std::string& text, double duration,
                       std::uint32_t color, bool replacePrevious) {
    if (replacePrevious && texteffectfade && !texteffectfade->finished) {
        // The fade's completion runs at once: the text on show goes.
        auto fading = texteffectfade;
        if (texteffect) speech_bubble->remove(texteffect);
        // Emptied before the cancel, so a completion that runs from it finds no text to remove a
        // second time.
        texteffect = nullptr;
        fading->cancel();
    }
    // Each character counts as 5 pixels times sizeFactor, which sets the text's width and its
    // limits. In a world 320 wide, "creak" at x 310 would start at 310 - 12.5 = 297.5 and is held
    // at 320 - 7 * 5 = 285; at x 0 it is held at -8.
    const double u = 5.0 * sizeFactor;
    const double n = static_cast<double>(text.size());
    double worldLeft = 0, worldWidth = PxG::width;
    if (PxG::worldBounds) worldLeft = PxG::worldBounds->x, worldWidth = PxG::worldBounds->width;
    // The upper bound wins when the two cross.
    const double left = std::min(std::max(x - n * u / 2, worldLeft - 8), worldLeft + worldWidth - (n + 2) * u);
    auto floating = lang::make<PxText>(left, y - u, n * u, text);
    floating->set_angle(0);
    floating->setFormat(std::string(SMALL_FONT), 5, PxColor(color), std::string("center"));
    texteffect = floating;
    speech_bubble->add(floating);
    std::weak_ptr<PlayState> weak = lang::weakSelf(this);
    // Both tweens below share this callback. The first to finish removes the text, and the second
    // then finds texteffect empty unless a new text has taken its place.
    auto done = PxTween::callback([weak](std::shared_ptr<PxTween>) {
        auto self = weak.lock();
        if (!self) return;
        // Whatever floating text is on show now goes, as the game does.
        if (self->texteffect) self->speech_bubble->remove(self->texteffect);
        self->texteffect = nullptr;
    });
    PxTween::tween(lang::Dynamic(floating), lang::Dynamic::object({{"scale.x", 0.75}, {"scale.y", 0.75}}), duration,
                   lang::Dynamic::object({{"onComplete", done}}));
    // This tween is kept so that a later call with replacePrevious can cut it short. cubeIn starts
    // slowly, which leaves the text readable for most of its time.
    texteffectfade = std::static_pointer_cast<PxTween>(PxTween::tween(lang::Dynamic(floating), lang::Dynamic::object({{"alpha", 0}}), duration,
                                    lang::Dynamic::object({{"ease", PxEase::function("cubeIn")}, {"onComplete", done}})));
}

// Takes the emitters in turn, so several puffs can be in the air at once without making new
// emitters.
void PlayState::dust(double x, double y) {
    if (!emitters || !emitters->members) return;
    const auto slots = static_cast<std::int32_t>(emitters->members->size());
    if (emitter_index < 0 || emitter_index >= slots) return;
    auto emitter = std::dynamic_pointer_cast<PxTypedEmitter>(emitters->members->at(static_cast<std::size_t>(emitter_index)));
    if (!emitter) return;
    // Wraps round to reuse the oldest: with 4 slots, index 3 is followed by 0.
    emitter_index = (emitter_index + 1) % slots;
    emitter->x = x;
    emitter->y = y;
    // One burst of 15 particles at once, not a steady stream.
    emitter->start(true, 1.0, 15);
}
