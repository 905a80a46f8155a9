#pragma once

#include "pxl/text/PxText.h"

#include <cstdint>
#include <string>

// A text label that types its text out one character (a whole Unicode
// character) at a time, optionally pausing 3 seconds after each "*". It
// neither moves nor animates otherwise. No screen of the game makes one.
class AnimatedText : public PxText {
    LANG_CLASS(AnimatedText, PxText)

public:
    // Seconds of the pause after a typed "*" when `effects` is on.
    static constexpr double EFFECT_PAUSE = 3;

    // The full text to type out; may be changed (a longer text resumes
    // typing from `cursor`).
    std::string master_text;
    // Speed-scaled seconds left before the next character.
    double timer = 0;
    // How fast `timer` runs down: 1 types one character a second.
    double speed = 1;
    // Index in `master_text`, in characters, of the next character to show.
    std::int32_t cursor = 0;
    // Seconds of pause before typing (re)starts.
    double delay = 0;
    // Each "*" typed adds a pause of EFFECT_PAUSE seconds (the "*" is shown
    // too).
    bool effects = false;

    // One branch per call: the pause runs down, or the timer, or the next
    // character is typed, or (all shown) nothing.
    void update(double elapsed) override;

protected:
    AnimatedText() = default;
    // The text object at (x, y) with that field width, the default size and
    // font, showing nothing yet.
    void init(double x = 0, double y = 0, double fieldWidth = 0, const std::string& text = "", double speed = 1,
              double delay = 0);
};
