/*
 * Runs Main's whole construction first and only then dispatches the added-to-stage event, so
 * listeners added during construction hear it.
 */
#include "source/DocumentClass.h"

#include "lang/ClassInfo.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/events/Event.h"

LANG_DEFINE_CLASS(DocumentClass, "DocumentClass", nullptr)

void DocumentClass::init(const std::shared_ptr<platform::DisplayObjectContainer>& current) {
    Super::init(current);
    dispatchEvent(lang::make<platform::Event>(platform::Event::ADDED_TO_STAGE, false, false));
}
