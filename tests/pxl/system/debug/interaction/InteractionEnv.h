#pragma once

#include "pxl/system/debug/PxDebugger.h"
#include "pxl/system/debug/interaction/Interaction.h"
#include "pxl/system/debug/interaction/tools/Tool.h"
#include "pxl/util/PxSignal0.h"
#include "tests/pxl/system/debug/DebugTestEnv.h"

#include <memory>
#include <string>

namespace debugtest {

// Listeners a signal holds now.
inline std::size_t handlerCount(const PxSignal0& signal) { return signal.handlers ? signal.handlers->size() : 0; }

// A tools window in a debugger overlay at the stage's origin (the overlay
// is also where its cursors live), activated, with the debugger visible.
class InteractionTest : public DebugTest {
protected:
    void SetUp() override {
        DebugTest::SetUp();
        PxG::debugger->visible = true;
        stage->addChildAt(overlay, 0);
        brain = lang::make<Interaction>(overlay);
        overlay->addChild(brain);
        frame();
    }
    void TearDown() override {
        if (brain) brain->destroy();
        DebugTest::TearDown();
    }

    // The registered tool of that name.
    std::shared_ptr<Tool> tool(const std::string& name) const {
        for (const auto& t : *brain->_tools)
            if (t->getName() == name) return t;
        return nullptr;
    }
    // The stage point in the middle of a tool's button.
    platform::Point buttonCentre(const std::string& name) const {
        auto button = tool(name)->button;
        return button->localToGlobal({5.5, 5.5});
    }

    std::shared_ptr<PxDebugger> overlay = lang::make<PxDebugger>();
    std::shared_ptr<Interaction> brain;
};

}  // namespace debugtest
