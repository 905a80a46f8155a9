#pragma once

#include "lang/Dynamic.h"
#include "pxl/tweens/PxTween.h"

#include <memory>
#include <string>
#include <vector>

// Tweens numeric fields of any object by name: each field of the properties
// record names a field (or a dotted path, "scale.x") of the object, and its
// value is the value to reach. Fields are read and written through the
// by-name access of the language runtime, so an engine object's setters run
// on every write. The start values are read on the first update that begins
// with the delay passed, and reused by every later run.
//
// A bad properties record, a missing field or path step, or a field that is
// not a number throws (a lang::Exception with the message text) from that
// update; fields recorded before the failing one stay recorded.
class VarTween : public PxTween {
    LANG_CLASS(VarTween, PxTween)

public:
    // One tweened field: the object holding it (the tweened object, or the
    // one at the end of the path), its name, start value and range.
    struct PropertyInfo {
        lang::Dynamic object;
        std::string field;
        double startValue = 0;
        double range = 0;
    };

    lang::Dynamic _object;
    lang::Dynamic _properties;
    // Empty until the start values have been read; null before `tween`
    // and after destroy.
    std::shared_ptr<std::vector<PropertyInfo>> _propertyInfos;

    // Stores the object and properties, empties the records, sets the
    // duration and starts the tween.
    std::shared_ptr<VarTween> tween(const lang::Dynamic& object, const lang::Dynamic& properties, double duration);
    // Reads the start values and builds the records; throws on bad input.
    void initializeVars();
    void update(double elapsed) override;
    void destroy() override;

protected:
    VarTween() = default;
    void init(const lang::Dynamic& options = nullptr, const std::shared_ptr<PxTweenManager>& manager = nullptr) {
        Super::init(options, manager);
    }
};
