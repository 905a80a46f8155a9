/*
 * Supplies states and an input manager that append a line to one shared journal when the engine
 * calls them, so tests can compare the order of calls across objects. The entry goes in before the
 * base class runs, which puts a parent's line ahead of those its base call causes.
 */
#include "CoreTestSupport.h"

LANG_DEFINE_CLASS(coretest::LogState, "test.core.LogState", nullptr)
LANG_DEFINE_CLASS(coretest::LogSubState, "test.core.LogSubState", nullptr)
LANG_DEFINE_CLASS(coretest::LogInput, "test.core.LogInput", nullptr)

namespace coretest {

std::vector<std::string>& journal() {
    // Built on the first call and kept for the process; nothing here empties it, so entries
    // outlast a test unless it clears them.
    static std::vector<std::string> entries;
    return entries;
}

void LogState::create() {
    journal().push_back(name + " create");
    if (onCreate) onCreate();
}
void LogState::update(double elapsed) {
    journal().push_back(name + " update");
    Super::update(elapsed);
    if (onUpdate) onUpdate();
}
void LogState::draw() {
    journal().push_back(name + " draw");
    Super::draw();
}
void LogState::destroy() {
    journal().push_back(name + " destroy");
    Super::destroy();
}

void LogSubState::create() { journal().push_back(name + " create"); }
void LogSubState::update(double elapsed) {
    journal().push_back(name + " update");
    Super::update(elapsed);
    if (onUpdate) onUpdate();
}
void LogSubState::draw() {
    journal().push_back(name + " draw");
    Super::draw();
}
void LogSubState::destroy() {
    journal().push_back(name + " destroy");
    Super::destroy();
}

std::shared_ptr<LogInput> installLogInput() {
    PxG::inputs->list.clear();
    PxG::inputs->resetOnStateSwitch = true;
    return PxG::inputs->add(lang::make<LogInput>());
}

}  // namespace coretest
