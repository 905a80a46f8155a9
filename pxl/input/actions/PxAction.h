#pragma once

#include "lang/Object.h"
#include "pxl/input/actions/PxInputType.h"
#include "pxl/util/IPxDestroyable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PxActionInput;

// A named, device-independent input (jump, confirm, menu) bound to any
// number of concrete inputs. Game code asks the action once or more per
// step; it evaluates its bindings at most once per game tick (PxG::game's
// ticks) and answers further checks in that tick from its cache. A check
// while the tick count is still 0 answers false without asking anything.
class PxAction : public lang::Object, public IPxDestroyable {
    LANG_CLASS(PxAction, lang::Object)

public:
    using Binding = std::shared_ptr<PxActionInput>;

    PxInputType type = PxInputType::DIGITAL;
    // Never used to look actions up.
    std::string name;
    // The result of the latest check.
    bool triggered = false;
    // The bindings in the order added; null after destroy.
    std::shared_ptr<std::vector<Binding>> inputs;
    // Analog values a firing binding reported during the current check.
    std::optional<double> _x;
    std::optional<double> _y;
    // Tick of the last evaluation and its result.
    std::int32_t _timestamp = 0;
    bool _checked = false;

    // Evaluates the action (bindings from the last added to the first: a
    // destroyed one is dropped, the others are updated and asked, with no
    // early stop) unless it was evaluated in this tick; clears _x and _y
    // first in either case. Sets and returns `triggered`.
    virtual bool check();
    // Destroys every binding and drops the list; later checks answer false.
    void destroy() override;

    // Appends the binding unless this very object is bound already (a new
    // list when destroyed before). Returns the action.
    std::shared_ptr<PxAction> addGenericInput(const Binding& input);
    bool checkExists(const Binding& input) const;

protected:
    PxAction() = default;
    void init(PxInputType type, std::string name);
};
