#pragma once

#include "lang/ClassInfo.h"
#include "lang/Dynamic.h"
#include "lang/Object.h"
#include "pxl/util/IPxDestroyable.h"
#include "pxl/util/PxColor.h"

#include <memory>
#include <optional>
#include <string>

class PxPoint;
class PxRect;

// Settings of one state transition. May be shared between states; neither
// the states nor their transitions destroy it.
class TransitionData : public lang::Object, public IPxDestroyable {
    LANG_CLASS(TransitionData, lang::Object)

public:
    // "fade", "tiles" or "none" (no transition).
    std::string type = "fade";
    // Settings of the tile effect (fields "asset", "width", "height",
    // "frameRate"); the tile effect stores a default record here when null.
    lang::Dynamic tileData;
    PxColor color = PxColor(PxColor::WHITE);
    // Seconds.
    double duration = 1.0;
    // Only the signs matter to the fade; the tile sweep uses the values.
    std::shared_ptr<PxPoint> direction;
    // Options of the effect's tweens; the fade writes its "onComplete".
    lang::Dynamic tweenOptions;
    // The area covered; by default the whole game area.
    std::shared_ptr<PxRect> region;

    // Drops the tile data, direction, tween options and region.
    void destroy() override;

protected:
    TransitionData() = default;
    // A missing type is "fade"; a missing direction (0, 0); a missing region
    // (0, 0, PxG.width, PxG.height).
    void init(std::optional<std::string> type = std::nullopt, PxColor color = PxColor(PxColor::WHITE),
              double duration = 1.0, std::shared_ptr<PxPoint> direction = nullptr,
              lang::Dynamic tileData = nullptr, std::shared_ptr<PxRect> region = nullptr);
};
