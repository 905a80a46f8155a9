/*
 * Holds the settings of one transition and fills in what the caller left out. Effects share the
 * object rather than copying it, so what one of them writes here, such as default tile data or a
 * completion handler, is seen by the next user.
 */
#include "pxl/addons/transition/TransitionData.h"

#include "pxl/PxG.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"

LANG_DEFINE_CLASS(TransitionData, "pxl.addons.transition.TransitionData", [](lang::ClassInfo& c) {
    c.field("type", &TransitionData::type);
    c.field("tileData", &TransitionData::tileData);
    c.field("color", &TransitionData::color);
    c.field("duration", &TransitionData::duration);
    c.field("direction", &TransitionData::direction);
    c.field("tweenOptions", &TransitionData::tweenOptions);
    c.field("region", &TransitionData::region);
})

void TransitionData::init(std::optional<std::string> type_, PxColor color_, double duration_,
                          std::shared_ptr<PxPoint> direction_, lang::Dynamic tileData_,
                          std::shared_ptr<PxRect> region_) {
    Super::init();
    type = type_ ? *type_ : std::string("fade");
    color = color_;
    duration = duration_;
    direction = direction_ ? std::move(direction_) : lang::make<PxPoint>(0, 0);
    tileData = std::move(tileData_);
    // The game size is read now, so a default region does not follow a later resize.
    region = region_ ? std::move(region_) : lang::make<PxRect>(0, 0, PxG::width, PxG::height);
    tweenOptions = lang::Dynamic::object({{"onComplete", nullptr}});
}

void TransitionData::destroy() {
    tileData = nullptr;
    direction = nullptr;
    // The fields are cleared in the object itself, so another holder of the options loses the
    // callbacks too. A second destroy finds null and skips this.
    if (tweenOptions.isObject()) {
        tweenOptions.setField("onComplete", nullptr);
        tweenOptions.setField("ease", nullptr);
    }
    tweenOptions = nullptr;
    region = nullptr;
}
