/*
 * Decides whether a cursor binding is held or has just gone down by joining a device check with
 * tests of two optional code lists. pressed and justPressed run their virtual check first and look
 * at the lists only when it succeeds. The base versions of the checks all answer false, so a
 * binding works only through a subclass that overrides them.
 */
#include "pxl/addons/ui/input/PxBaseMultiInput.h"

#include "lang/ClassInfo.h"

#include <algorithm>
#include <typeinfo>

LANG_DEFINE_CLASS(PxBaseMultiInput, "pxl.addons.ui.PxBaseMultiInput", nullptr)

namespace {

// Every code of `mine` is found in `theirs`.
bool containsAll(const PxBaseMultiInput::Codes& mine, const PxBaseMultiInput::Codes& theirs) {
    // An empty `mine` passes against any list.
    for (std::int32_t code : *mine)
        if (std::find(theirs->begin(), theirs->end(), code) == theirs->end()) return false;
    return true;
}

}  // namespace

bool PxBaseMultiInput::pressed() { return checkPressed() && passCombosAndForbiddens(); }

bool PxBaseMultiInput::justPressed() { return checkJustPressed() && passCombosAndForbiddens(); }

// Each list test is told the answer it should find, by default true for combos and false for
// forbiddens; a null list skips its test.
bool PxBaseMultiInput::passCombosAndForbiddens(bool combosValue, bool forbiddensValue) {
    bool combosOk = !combos || checkCombos(combosValue);
    bool forbiddensOk = !forbiddens || checkForbiddens(forbiddensValue);
    return combosOk && forbiddensOk;
}

bool PxBaseMultiInput::equals(const std::shared_ptr<PxBaseMultiInput>& other) const {
    if (!other) return false;
    const PxBaseMultiInput& that = *other;
    if (typeid(*this) != typeid(that)) return false;
    if (input != other->input) return false;
    // Presence has to match first, because containsAll dereferences both lists.
    if (static_cast<bool>(combos) != static_cast<bool>(other->combos)) return false;
    if (static_cast<bool>(forbiddens) != static_cast<bool>(other->forbiddens)) return false;
    // With {1} here and {1, 2} in the other this passes, but the reverse call fails on 2.
    if (combos && !containsAll(combos, other->combos)) return false;
    if (forbiddens && !containsAll(forbiddens, other->forbiddens)) return false;
    return true;
}

bool PxBaseMultiInput::checkJustPressed() { return false; }
bool PxBaseMultiInput::checkPressed() { return false; }
bool PxBaseMultiInput::checkCombos(bool) { return false; }
bool PxBaseMultiInput::checkForbiddens(bool) { return false; }

void PxBaseMultiInput::destroy() {
    combos = nullptr;
    forbiddens = nullptr;
}
