/*
 * Fills the key fields on top of the base event and copies them in clone. The arguments go by
 * position, and neighbours share a type (three ints, then four bools), so a swapped pair would
 * still compile.
 */
#include "platform/events/KeyboardEvent.h"

#include "lang/ClassInfo.h"

namespace platform {

LANG_DEFINE_CLASS(KeyboardEvent, "platform.KeyboardEvent", nullptr)

void KeyboardEvent::init(std::string type_, bool bubbles_, bool cancelable_, int charCode_, int keyCode_, int keyLocation_, bool ctrlKey_, bool altKey_, bool shiftKey_, bool commandKey_) {
    Super::init(std::move(type_), bubbles_, cancelable_);
    charCode = charCode_;
    keyCode = keyCode_;
    keyLocation = keyLocation_;
    ctrlKey = ctrlKey_;
    altKey = altKey_;
    shiftKey = shiftKey_;
    commandKey = commandKey_;
}

std::shared_ptr<Event> KeyboardEvent::clone() const {
    auto e = lang::make<KeyboardEvent>(type, bubbles, cancelable, charCode, keyCode, keyLocation, ctrlKey, altKey, shiftKey, commandKey);
    return e;
}

}  // namespace platform
