/*
 * Reveals a stored text step by step from update, with a pause taking precedence over the
 * character timer and the timer over typing.
 */
#include "source/actors/AnimatedText.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"

LANG_DEFINE_CLASS(AnimatedText, "AnimatedText", nullptr)

void AnimatedText::init(double x_, double y_, double fieldWidth, const std::string& text_, double speed_,
                        double delay_) {
    Super::init(x_, y_, fieldWidth, text_);
    // The base init was given the full text; clearing it makes typing start from an empty label.
    set_text("");
    master_text = text_;
    timer = 0;
    speed = speed_;
    cursor = 0;
    delay = delay_;
    effects = false;
}

void AnimatedText::update(double elapsed) {
    if (delay > 0) {
        delay -= elapsed;
    } else if (timer > 0) {
        timer -= elapsed * speed;
    } else if (cursor >= 0 && static_cast<std::size_t>(cursor) < lang::Std::charLength(master_text)) {
        // A call types at most one character, and the timer restarts at 1 without carrying over
        // any overshoot.
        timer = 1;
        const std::string c = lang::Std::charSubstr(master_text, static_cast<std::size_t>(cursor), 1);
        if (c == "*" && effects) delay = EFFECT_PAUSE;
        set_text(text + c);
        ++cursor;
    }
}
