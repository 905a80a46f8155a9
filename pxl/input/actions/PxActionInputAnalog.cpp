/*
 * Turns a pair of sampled values into a moved state per axis and decides from these whether the
 * binding fires. updateValues has to run once per evaluation, before check, because the
 * just-pressed and just-released states advance with each call. A firing check then offers the
 * pair to the action.
 */
#include "pxl/input/actions/PxActionInputAnalog.h"

#include "lang/ClassInfo.h"
#include "pxl/input/PxInput.h"
#include "pxl/input/PxInputStatus.h"
#include "pxl/input/actions/PxAction.h"

LANG_DEFINE_CLASS(PxActionInputAnalog, "pxl.input.actions.PxActionInputAnalog", nullptr)

void PxActionInputAnalog::init(PxInputDevice d, std::int32_t id, std::int32_t trig, std::int32_t ax,
                               std::int32_t devID) {
    Super::init(PxInputType::ANALOG, d, id, trig, devID);
    axis = ax;
    x = 0;
    y = 0;
    xMoved = lang::make<PxInput>(0);
    yMoved = lang::make<PxInput>(1);
}

void PxActionInputAnalog::updateValues(double newX, double newY) {
    // NaN != 0, so a NaN sample counts as moved.
    if (newX != 0)
        xMoved->press();
    else
        xMoved->release();
    if (newY != 0)
        yMoved->press();
    else
        yMoved->release();
    x = newX;
    y = newY;
}

bool PxActionInputAnalog::checkAxis(bool isX, std::int32_t state) const {
    const auto& input = isX ? xMoved : yMoved;
    return input && input->hasState(state);
}

bool PxActionInputAnalog::check(PxAction& action) {
    if (!xMoved || !yMoved) return false;
    auto atRest = [](const PxInput& input) { return input.get_released(); };
    auto moved = [](const PxInput& input) { return input.get_pressed(); };
    bool fires = false;
    switch (axis) {
        case X: fires = checkAxis(true, trigger); break;
        case Y: fires = checkAxis(false, trigger); break;
        // With JUST_PRESSED, both axes must leave zero in the same sample.
        case BOTH: fires = checkAxis(true, trigger) && checkAxis(false, trigger); break;
        case EITHER: {
            const PxInput& mx = *xMoved;
            const PxInput& my = *yMoved;
            switch (trigger) {
                case PxInputStatus::PRESSED: fires = moved(mx) || moved(my); break;
                case PxInputStatus::RELEASED: fires = atRest(mx) || atRest(my); break;
                case PxInputStatus::JUST_PRESSED:
                    // Fires when the stick as a whole starts to move: x going from 0 to 0.4 fires
                    // while y rests, but not while y was already held.
                    fires = (mx.get_justPressed() && atRest(my)) || (my.get_justPressed() && atRest(mx)) ||
                            (mx.get_justPressed() && my.get_justPressed());
                    break;
                case PxInputStatus::JUST_RELEASED:
                    // Released includes just released, so both axes returning to zero in one
                    // sample fires too.
                    fires = (mx.get_justReleased() && atRest(my)) || (my.get_justReleased() && atRest(mx));
                    break;
                default: fires = false;
            }
            break;
        }
        default: fires = false;
    }
    if (!fires) return false;
    // The action asks its bindings from the last added to the first, so keeping a value that is
    // already set lets the latest binding win, even with a 0.
    if (!action._x) action._x = x;
    if (!action._y) action._y = y;
    return true;
}
