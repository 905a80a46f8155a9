/*
 * Evaluates an action by polling its bindings and caching the answer per game tick. A check first
 * clears the analog values, then either returns the cached result or walks the bindings, which may
 * write those values back through the action reference they receive. Adding bindings edits the
 * shared list in place, while destroying replaces the pointer to it.
 */
#include "pxl/input/actions/PxAction.h"

#include "lang/ClassInfo.h"
#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/input/actions/PxActionInput.h"
#include "pxl/util/PxDestroyUtil.h"

#include <algorithm>

LANG_DEFINE_CLASS(PxAction, "pxl.input.actions.PxAction", nullptr)

void PxAction::init(PxInputType t, std::string n) {
    Super::init();
    type = t;
    name = std::move(n);
    inputs = std::make_shared<std::vector<Binding>>();
}

bool PxAction::check() {
    _x.reset();
    _y.reset();
    std::int32_t ticks = PxG::game ? PxG::game->ticks : 0;
    if (ticks == _timestamp) {
        triggered = _checked;
        return _checked;
    }
    _timestamp = ticks;
    _checked = false;
    // Holds the list while bindings run, in case one destroys the action.
    if (auto list = inputs) {
        for (std::size_t i = list->size(); i-- > 0;) {
            // A binding may shrink the list while it runs, so the index is tested again before
            // each access.
            if (i >= list->size()) continue;
            Binding input = (*list)[i];
            if (!input || input->destroyed) {
                list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            input->update();
            if (input->check(*this)) _checked = true;
        }
    }
    triggered = _checked;
    return _checked;
}

void PxAction::destroy() { inputs = PxDestroyUtil::destroyArray(inputs); }

std::shared_ptr<PxAction> PxAction::addGenericInput(const Binding& input) {
    if (!inputs) inputs = std::make_shared<std::vector<Binding>>();
    if (input && !checkExists(input)) inputs->push_back(input);
    return lang::self(this);
}

bool PxAction::checkExists(const Binding& input) const {
    return inputs && std::find(inputs->begin(), inputs->end(), input) != inputs->end();
}
