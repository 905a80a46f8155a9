#pragma once

#include "lang/Dynamic.h"
#include "pxl/PxSprite.h"
#include "pxl/addons/ui/interfaces/IPxUIWidget.h"
#include "pxl/addons/ui/interfaces/IResizable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class PxPoint;

// The toolkit's plain sprite: a sprite a layout can name and resize.
// Resizing does not stretch the picture: it reloads the image last loaded
// through `loadGraphic`, scaled to the new size (U::loadScaledImage), and
// can keep a width-to-height ratio and a point of the sprite in place. A
// sprite that never loaded an image (a colour box made by makeGraphic) is
// left as it is by `resize`. Base of the tile test, nine-slice and line
// sprites.
class PxUISprite : public PxSprite, public IPxUIWidget, public IResizable {
    LANG_CLASS(PxUISprite, PxSprite)
    PXUI_WIDGET_ACCESSORS

public:
    // For the owner's own use (held weakly: the owner holds the sprite);
    // cleared by destroy.
    std::weak_ptr<lang::Object> ptr_owner;
    // Width / height that `resize` keeps; 0 or less: none. Write through
    // set_resize_ratio.
    double resize_ratio = 0;
    // 1: the height follows the ratio; any other value: the width does.
    std::int32_t resize_ratio_axis = 1;
    // The point, as fractions of the size, that stays in place when
    // `resize` changes the size ((0.5, 0.5) the centre). The sprite's own
    // pooled copy; write through set_resize_point.
    std::shared_ptr<PxPoint> resize_point;
    // Asset key of the image last loaded through loadGraphic: the source of
    // every scaled reload. Empty until then.
    std::string _originalKey;

    // Loads as PxSprite does, then remembers the graphic's asset id (its
    // cache key when it has none). A load that leaves no graphic keeps the
    // key as it was.
    PxSprite& loadGraphic(const lang::Dynamic& source, bool animated = false, std::int32_t frameWidth = 0,
                          std::int32_t frameHeight = 0, bool unique = false,
                          const std::optional<std::string>& key = std::nullopt) override;
    // Loads as PxSprite does without touching _originalKey: shows a scaled
    // copy while the source stays remembered.
    void loadFromScaledGraphic(const lang::Dynamic& source, bool animated = false, std::int32_t frameWidth = 0,
                               std::int32_t frameHeight = 0, bool unique = false,
                               const std::optional<std::string>& key = std::nullopt);
    double set_resize_ratio(double value);
    // Keeps a copy of `point`; null keeps the current point. Returns the
    // point now held.
    std::shared_ptr<PxPoint> set_resize_point(const std::shared_ptr<PxPoint>& point);
    // Reloads the remembered image at width x height (pixels, truncated),
    // after the ratio made one side follow the other, then moves the sprite
    // so that resize_point stays where it was. A key that loads nothing
    // leaves graphic, size and position unchanged.
    void resize(double width, double height) override;
    void destroy() override;

protected:
    PxUISprite() = default;
    // A graphic given here goes through this class's loadGraphic.
    void init(double x = 0, double y = 0, const lang::Dynamic& simpleGraphic = lang::Dynamic());
};
