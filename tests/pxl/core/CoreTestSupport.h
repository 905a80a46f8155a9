#pragma once

#include "pxl/PxG.h"
#include "pxl/PxState.h"
#include "pxl/PxSubState.h"
#include "pxl/input/IPxInputManager.h"
#include "pxl/system/frontEnds/InputFrontEnd.h"

#include <memory>
#include <string>
#include <vector>

namespace coretest {

// The shared record of what happened, in order.
std::vector<std::string>& journal();

// A state that writes its create, update, draw and destroy into the journal
// under its name.
class LogState : public PxState {
    LANG_CLASS(LogState, PxState)
public:
    std::string name = "state";
    lang::Func<void()> onUpdate;
    lang::Func<void()> onCreate;
    void create() override;
    void update(double elapsed) override;
    void draw() override;
    void destroy() override;

protected:
    void init() { Super::init(); }
};

class LogSubState : public PxSubState {
    LANG_CLASS(LogSubState, PxSubState)
public:
    std::string name = "sub";
    lang::Func<void()> onUpdate;
    void create() override;
    void update(double elapsed) override;
    void draw() override;
    void destroy() override;

protected:
    void init(std::string n = "sub") {
        Super::init();
        name = std::move(n);
    }
};

// An input manager that writes its calls into the journal.
class LogInput : public lang::Object, public IPxInputManager {
    LANG_CLASS(LogInput, lang::Object)
public:
    void destroy() override { journal().push_back("input destroy"); }
    void reset() override { journal().push_back("input reset"); }
    void update() override { journal().push_back("input update"); }
    void onFocus() override { journal().push_back("input focus"); }
    void onFocusLost() override { journal().push_back("input focusLost"); }
};

// Empties PxG's input list and puts one LogInput into it.
std::shared_ptr<LogInput> installLogInput();

}  // namespace coretest
