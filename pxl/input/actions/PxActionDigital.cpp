/*
 * Builds keyboard bindings for an on/off action and calls the callback after a check that comes
 * out true; the evaluation itself is inherited.
 */
#include "pxl/input/actions/PxActionDigital.h"

#include "lang/ClassInfo.h"
#include "pxl/input/actions/PxActionInputDigital.h"
#include "pxl/input/actions/PxActionInputDigitalKeyboard.h"

LANG_DEFINE_CLASS(PxActionDigital, "pxl.input.actions.PxActionDigital", nullptr)

void PxActionDigital::init(std::string n, Callback cb) {
    Super::init(PxInputType::DIGITAL, std::move(n));
    callback = std::move(cb);
}

std::shared_ptr<PxActionDigital> PxActionDigital::add(const std::shared_ptr<PxActionInputDigital>& input) {
    addGenericInput(input);
    return lang::self(this);
}

std::shared_ptr<PxActionDigital> PxActionDigital::addKey(std::int32_t key, std::int32_t trigger) {
    // Makes a new object on each call, so the duplicate test, which compares pointers, does not
    // reject it: adding one key twice gives two bindings.
    return add(lang::make<PxActionInputDigitalKeyboard>(key, trigger));
}

bool PxActionDigital::check() {
    bool result = Super::check();
    if (result && callback) callback(lang::self(this));
    return result;
}

void PxActionDigital::destroy() {
    callback = nullptr;
    Super::destroy();
}
