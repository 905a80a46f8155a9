#pragma once

#include "pxl/addons/ui/interfaces/IPxUIWidget.h"
#include "pxl/group/PxSpriteGroup.h"

#include <memory>

class PxRect;

// The toolkit's container widget: a sprite group with a name that works out
// its bounds again whenever members come and go. The layout engine itself,
// the layout's `group` elements and the compound controls (check box, radio
// group, tab menu, drop-down menu, stepper, list, tooltip) are groups.
class PxUIGroup : public PxSpriteGroup, public IPxUIWidget {
    LANG_CLASS(PxUIGroup, PxSpriteGroup)
    PXUI_WIDGET_ACCESSORS

public:
    // A group that reports events of its own (check box, radio group) sends
    // them only while this is true.
    bool broadcastToPxUI = true;
    // While true, `add` and `remove` call calcBounds.
    bool autoBounds = true;

    std::shared_ptr<PxSprite> add(const std::shared_ptr<PxSprite>& sprite) override;
    std::shared_ptr<PxSprite> remove(const std::shared_ptr<PxSprite>& sprite, bool splice = false) override;
    // The rectangle around the members: a widget counts with its size, any
    // other sprite only with its position. The extent goes through the size
    // setters (which a plain sprite group ignores); `rect`, when given, gets
    // the left and top edges and the size the group reports. Without
    // members the size becomes 0 and `rect` is left alone.
    void calcBounds(const std::shared_ptr<PxRect>& rect = nullptr);
    // Whether the sprite itself is one of the members.
    bool hasThis(const std::shared_ptr<PxSprite>& sprite) const;
    // Sets every member's scroll factor; the group's own is unchanged.
    void setScrollFactor(double x, double y);

protected:
    PxUIGroup() = default;
    void init(double x = 0, double y = 0);
};
