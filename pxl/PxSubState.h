#pragma once

#include "lang/Function.h"
#include "pxl/PxState.h"

#include <cstdint>
#include <memory>

class PxBGSprite;

// A state opened over another one (a popup or an overlay), painted with a
// background colour before its members and closed back to its parent.
class PxSubState : public PxState {
    LANG_CLASS(PxSubState, PxState)

public:
    // Called at every opening.
    lang::Func<void()> openCallback;
    // Called when closed or replaced.
    lang::Func<void()> closeCallback;
    // The state that opened it; set at each opening, cleared by destroy.
    std::weak_ptr<PxState> _parentState;
    // Tile mode only: paints the background colour over each camera's view
    // before the members; its single pixel holds the colour.
    std::shared_ptr<PxBGSprite> _bgSprite;
    // ARGB; 0 is fully transparent.
    std::uint32_t _bgColor = 0;
    // `create` has run; set at the first opening and never cleared.
    bool _created = false;

    std::uint32_t get_bgColor() const override;
    std::uint32_t set_bgColor(std::uint32_t color) override;
    // Asks the parent to close this sub-state when it is still its open one.
    virtual void close();

    void draw() override;
    void destroy() override;

protected:
    PxSubState() = default;
    void init(std::uint32_t bgColor = 0);
};
