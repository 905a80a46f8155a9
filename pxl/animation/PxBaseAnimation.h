#pragma once

#include "lang/ClassInfo.h"
#include "lang/Object.h"
#include "pxl/util/IPxDestroyable.h"

#include <cstdint>
#include <memory>
#include <string>

class PxAnimationController;

// Common base of the animations a sprite's controller plays: a name and the
// frame index it last selected, which it pushes to its controller while it
// is the controller's current animation.
class PxBaseAnimation : public lang::Object, public IPxDestroyable {
    LANG_CLASS(PxBaseAnimation, lang::Object)

public:
    // The controller reported to; held weakly (the controller owns us).
    std::weak_ptr<PxAnimationController> parent;
    std::string name;
    // Position in the sprite's frame collection last selected.
    std::int32_t curIndex = 0;

    // Stores the index and, while this is the parent's current animation,
    // shows that frame through the parent's `frameIndex`.
    virtual std::int32_t set_curIndex(std::int32_t value);
    // Drops the parent and the name.
    void destroy() override;

protected:
    PxBaseAnimation() = default;
    void init(const std::shared_ptr<PxAnimationController>& parent, std::string name);
};
