#pragma once

#include <cstdint>
#include <memory>

namespace platform {
class BitmapData;
class TextField;
}  // namespace platform

// Helpers of the debugger's windows: their text fields (one line, the
// engine's debugger font, a colour with alpha) and the pass every debugger
// bitmap goes through before it is shown.
class DebuggerUtil {
public:
    DebuggerUtil() = delete;

    // A new text field set up by initTextField.
    static std::shared_ptr<platform::TextField> createTextField(double x = 0, double y = 0,
                                                                std::uint32_t color = 0xFFFFFFFF,
                                                                std::int32_t size = 12);
    // Places `field` at (x, y) and makes it one line, not selectable, sized
    // to its text from the left, with the debugger font at `size` in the
    // colour's RGB; the colour's top byte becomes the field's alpha (0x80:
    // 128/255, 0: invisible). Text set afterwards takes this format.
    // Returns `field`.
    static std::shared_ptr<platform::TextField> initTextField(const std::shared_ptr<platform::TextField>& field,
                                                              double x = 0, double y = 0,
                                                              std::uint32_t color = 0xFFFFFFFF,
                                                              std::int32_t size = 12);
    // The bitmap as it is: debugger pictures are drawn at their own size.
    static std::shared_ptr<platform::BitmapData> fixSize(const std::shared_ptr<platform::BitmapData>& bitmapData);
};
