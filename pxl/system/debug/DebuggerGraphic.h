#pragma once

#include "platform/display/BitmapData.h"

#include <string>

// Base of the debugger's built-in pictures (icons and cursors): a class per
// picture, whose instances hold its pixels at the picture's own size
// whatever size they are made with (made with 0 and 0 by convention), so
// that the class itself can be handed around as "a picture to make".
class DebuggerGraphic : public platform::BitmapData {
    LANG_CLASS(DebuggerGraphic, platform::BitmapData)

protected:
    DebuggerGraphic() = default;
    // Takes the size and pixels of the built-in PNG resource `id`. A
    // missing resource (only a broken build) throws lang::DataError.
    void initFrom(const std::string& id);
};
