/*
 * Runs the shared evaluation and then hands the action itself to the callback when the result is
 * true.
 */
#include "pxl/input/actions/PxActionAnalog.h"

#include "lang/ClassInfo.h"
#include "pxl/input/actions/PxActionInputAnalog.h"

LANG_DEFINE_CLASS(PxActionAnalog, "pxl.input.actions.PxActionAnalog", nullptr)

void PxActionAnalog::init(std::string n, Callback cb) {
    Super::init(PxInputType::ANALOG, std::move(n));
    callback = std::move(cb);
}

std::shared_ptr<PxActionAnalog> PxActionAnalog::add(const std::shared_ptr<PxActionInputAnalog>& input) {
    addGenericInput(input);
    return lang::self(this);
}

bool PxActionAnalog::check() {
    bool result = Super::check();
    if (result && callback) callback(lang::self(this));
    return result;
}

void PxActionAnalog::destroy() {
    // With the callback gone first, a check made while the bindings are destroyed cannot call it.
    callback = nullptr;
    Super::destroy();
}
