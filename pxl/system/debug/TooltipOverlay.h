#pragma once

#include "platform/display/Point.h"
#include "platform/display/Sprite.h"
#include "pxl/util/IPxDestroyable.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Bitmap;
class DisplayObject;
class Event;
class TextField;
}  // namespace platform

// A debugger tooltip: a dark box of text with a black strip under it,
// shown 10 pixels right of and below the pointer when it enters its owner
// and hidden when it leaves. It does not follow the pointer and is moved
// onto the stage whenever it is shown. It needs a parent before it is
// shown (showing moves it to the top of its parent's children).
class TooltipOverlay : public platform::Sprite, public IPxDestroyable {
    LANG_CLASS(TooltipOverlay, platform::Sprite)

public:
    // Box size in pixels: the content size (truncated) plus 8.
    std::int32_t _width = 0;
    std::int32_t _height = 0;
    std::shared_ptr<platform::Bitmap> _background;
    std::shared_ptr<platform::Bitmap> _shadow;
    // At (2, 1), `_width` wide, word-wrapped; its users may change the text
    // and then call updateSize.
    std::shared_ptr<platform::TextField> textField;
    // The object whose pointer events show and hide the box; held weakly.
    std::weak_ptr<platform::DisplayObject> owner;
    // A fixed content size; a coordinate of 0 or less (or not a number)
    // takes the text's own size in that direction.
    platform::Point maxSize;

    // Shows or hides the box. Showing puts it on top of its parent's
    // children and onto the stage (ensureOnScreen). Hides the display
    // object's own setter on purpose: every change of visibility goes
    // through here.
    void setVisible(bool value);
    // Sizes the box from `maxSize` or from the text.
    void updateSize();
    // Moves the box so that it lies on its stage: left and top edges first
    // to 0 when negative, then right and bottom edges back onto the stage's
    // edges (a box larger than the stage ends with its left or top edge off).
    void ensureOnScreen();
    // The owner's "mouseOver" (while hidden: placed at the pointer plus 10
    // and shown) and "mouseOut" (hidden).
    void handleMouseEvents(platform::Event& event);
    // Stops listening to the owner and drops it; the box is hidden. Calling
    // it again does nothing more.
    void destroy() override;

protected:
    TooltipOverlay() = default;
    void init(const std::shared_ptr<platform::DisplayObject>& owner, const std::string& text, double width = 0,
              double height = 0);

private:
    void listenToOwner(bool add);
};
