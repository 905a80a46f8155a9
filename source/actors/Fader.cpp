/*
 * Lets a fader be made from loosely typed values: a position or size argument that isn't a number
 * becomes 0 before the base init.
 */
#include "source/actors/Fader.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(Fader, "Fader", nullptr)

namespace {

double numberOrZero(const lang::Dynamic& value) { return value.isNumber() ? value.asFloat() : 0; }

}  // namespace

void Fader::init(const lang::Dynamic& x_, const lang::Dynamic& y_, const lang::Dynamic& width_,
                 const lang::Dynamic& height_) {
    Super::init(numberOrZero(x_), numberOrZero(y_), numberOrZero(width_), numberOrZero(height_));
}
