#pragma once

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"

#include <memory>

namespace platform {

// A container with a vector drawing of its own, drawn below its children.
class Sprite : public DisplayObjectContainer {
    LANG_CLASS(Sprite, DisplayObjectContainer)
public:
    // Never null; the same object for the sprite's whole life.
    const std::shared_ptr<Graphics>& graphics() const { return _graphics; }

    bool buttonMode = false;
    bool useHandCursor = true;
    // False: the sprite is never the target of a pointer event; its own
    // drawing and its bitmaps and texts let the pointer through to what
    // lies below (see Stage::mouseTargetAt).
    bool mouseEnabled = true;

protected:
    void init();
    std::optional<Rectangle> contentBounds() const override;
    // The bounds of its vector drawing.
    bool hitsOwnContent(double x, double y) const override;

private:
    std::shared_ptr<Graphics> _graphics;
};

}  // namespace platform
