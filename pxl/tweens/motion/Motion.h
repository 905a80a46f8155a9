#pragma once

#include "pxl/tweens/PxTween.h"

#include <memory>

class PxObject;

// Base of the tweens that move an object along a path by writing its
// position on every update. The object trails the motion by one update:
// each update first places it on the previous update's point and then
// computes the new one; only the last update of a run places it on the end
// point at once. The object is kept immovable from `setObject` until the
// motion ends (onEnd); looping runs keep it immovable between runs.
class Motion : public PxTween {
    LANG_CLASS(Motion, PxTween)

public:
    // The point of the last update: where the object is put.
    double x = 0;
    double y = 0;
    std::shared_ptr<PxObject> _object;
    bool _wasObjectImmovable = false;

    // Remembers the object's immovable flag and makes it immovable.
    std::shared_ptr<Motion> setObject(const std::shared_ptr<PxObject>& object);
    // Puts the object (when there is one) on (x, y).
    void postUpdate();
    void update(double elapsed) override;
    // Gives the object its immovable flag back (when it still has one),
    // then the base end.
    void onEnd() override;
    void destroy() override;

protected:
    Motion() = default;
    void init(const lang::Dynamic& options = nullptr, const std::shared_ptr<PxTweenManager>& manager = nullptr) {
        Super::init(options, manager);
        x = y = 0;
    }
};
