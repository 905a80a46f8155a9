#pragma once

#include "lang/Dynamic.h"
#include "lang/Object.h"
#include "pxl/util/IPxDestroyable.h"

#include <cstdint>
#include <memory>
#include <vector>

class Anchor;
class IPxUITooltipHost;
class PxObject;
class PxPoint;
class PxSprite;
class PxState;
class PxSubState;
class PxUITooltip;

// One registration of a tooltip manager: the watched button (the
// registered button itself, or a blank button laid over a registered
// object), how long the pointer has rested on it, and the tooltip data.
class PxUITooltipEntry : public lang::Object, public IPxDestroyable {
    LANG_CLASS(PxUITooltipEntry, lang::Object)

public:
    // The registered object when it is no button; null for a button.
    std::shared_ptr<PxObject> obj;
    // A sprite that is an IPxUIButton.
    std::shared_ptr<PxSprite> btn;
    // Seconds the pointer has rested on `btn`.
    double count = 0;
    // The tooltip data record: "title", "body", "anchor" (Anchor), "style"
    // (tooltip style), "delay" (seconds; -1: none), "moving" (follow the
    // button), "init" (the style was completed).
    lang::Dynamic data;
    // A disabled entry never shows; its count stays 0.
    bool enabled = true;
    // A sticky entry is not hidden by the pointer leaving; its count stays.
    bool sticky = false;

    // Drops button, object and data (the data's anchor and style too).
    void destroy() override;

protected:
    PxUITooltipEntry() = default;
    // Missing "delay" becomes -1 and missing "moving" false in `data`.
    void init(const std::shared_ptr<PxSprite>& btn, const lang::Dynamic& data, const std::shared_ptr<PxObject>& obj);
};

// The hover tooltips of one screen (a state or a sub-state, which owns the
// manager): objects are registered with tooltip data; every update the
// manager watches whether the pointer rests on each of them and, after a
// delay, shows one shared tooltip beside it, styled and filled for it. At
// most one tooltip shows at a time. A tooltip that would leave the game's
// screen has its anchor flipped (the flip stays in that anchor object).
class PxUITooltipManager : public lang::Object, public IPxDestroyable {
    LANG_CLASS(PxUITooltipManager, lang::Object)

public:
    bool autoFlipAnchor = true;
    // For registrations whose data has no anchor.
    std::shared_ptr<Anchor> defaultAnchor;
    // When a record, its "anchor" (Anchor) places every tooltip against its
    // "object" (PxObject) instead of against the hovered object.
    lang::Dynamic fixedPosition;
    // Completes every registration's style.
    lang::Dynamic defaultStyle;
    // Seconds the pointer must rest (strictly more) before a tooltip shows.
    double delay = 0.1;
    // Whether a tooltip shown again after a flip shows its arrow.
    bool showTooltipArrow = false;
    // When true, `add` completes the style at once.
    bool _init = false;
    std::vector<std::shared_ptr<PxUITooltipEntry>> list;
    // The one tooltip of the screen; null after destroy.
    std::shared_ptr<PxUITooltip> tooltip;
    // Index in `list` of the registration showing; -1 for none.
    std::int32_t current = -1;
    // Where the showing tooltip's button was when it was placed.
    std::shared_ptr<PxPoint> lastPosition;
    // The owner (one of the two).
    std::weak_ptr<PxState> state;
    std::weak_ptr<PxSubState> subState;

    // Takes the "default:tooltip" definition of the owner's layout, when
    // there is one, as the default style. (Construction takes the owners:
    // lang::make<PxUITooltipManager>(state, subState).)
    void init();
    // Registers an object with its tooltip data; a button is watched
    // itself, any other object through a blank button laid over it and
    // added to the owner. Registering again replaces the data.
    void add(const std::shared_ptr<PxObject>& object, const lang::Dynamic& data);
    // The hover watch; `elapsed` in seconds.
    void update(double elapsed);
    void show(std::int32_t index);
    // Only for the registration showing.
    void hide(std::int32_t index);
    // -1 when none (or for null).
    std::int32_t findBtn(const std::shared_ptr<PxSprite>& button) const;
    std::int32_t findObj(const std::shared_ptr<PxObject>& object) const;
    // Flips `anchor` (the tooltip's own when null) in place when the
    // tooltip leaves the PxG::width x PxG::height screen; returns whether
    // it did.
    bool checkAutoFlip(const std::shared_ptr<PxUITooltip>& tooltip, std::shared_ptr<Anchor> anchor);
    // Destroys the entries and the shared tooltip (taking it out of the
    // owner when it shows) and drops everything. The blank buttons belong
    // to the owner and go with it.
    void destroy() override;

protected:
    PxUITooltipManager() = default;
    // One of the two owners (either may be null); the state wins when both
    // are given.
    void init(const std::shared_ptr<PxState>& state, const std::shared_ptr<PxSubState>& subState);

private:
    std::shared_ptr<PxState> owner() const;
    std::shared_ptr<IPxUITooltipHost> host() const;
    void addToOwners(const std::shared_ptr<PxSprite>& sprite);
    void removeFromOwners(const std::shared_ptr<PxSprite>& sprite);
    void showTooltipFor(const PxUITooltipEntry& entry, bool autoSizeVertical, bool autoSizeHorizontal,
                        bool showArrow);
};
