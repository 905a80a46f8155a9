#pragma once

#include "lang/Dynamic.h"
#include "lang/Function.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "pxl/PxSprite.h"
#include "pxl/ui/PxBarFillDirection.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class BitmapData;
}
class PxFrame;
class PxImageFrame;
class PxPoint;
class PxRect;

// A sprite that shows a value between `min` and `max` as a partly filled
// bar: a back (empty) image covered by the part of a front (filled) image
// that stands for the value, quantised to `numDivisions` steps. The value
// is clamped; landing on an end calls that end's callback (and, with
// `killOnEmpty`, kills the bar at `min`). A bar can follow a numeric field
// of a parent object.
//
// Tile mode: both images are cached graphics keyed by what they show, so
// equal bars share them; the back image is the sprite's frame and the front
// a second frame clipped to the filled part, drawn over it with the same
// transform. The front graphic counts as a use (like a sprite's graphic)
// while the bar shows it. Blit mode: the bar owns both images as bitmaps
// and composes them into its own canvas whenever its value is set.
class PxBar : public PxSprite {
    LANG_CLASS(PxBar, PxSprite)

public:
    // When false, `update` places the bar at the parent's x and y plus
    // `positionOffset` (none counts as (0, 0)).
    bool fixedPosition = true;
    // Pixels per percent along the fill axis; only toString reads it.
    double pxPerPercent = 0;
    // Pooled when set; returned to the pool by destroy.
    std::shared_ptr<PxPoint> positionOffset;
    bool killOnEmpty = false;
    // Write through set_value.
    double value = 0;
    double min = 0;
    double max = 100;
    double range = 100;
    // Value units per percent; only toString reads it.
    double pct = 1;
    std::int32_t numDivisions = 100;
    // Called when a value set leaves the value at min, or at max.
    lang::Func<void()> emptyCallback;
    lang::Func<void()> filledCallback;
    // Name of the followed field of the parent.
    std::string parentVariable;
    // Size of the images, pixels.
    std::int32_t barWidth = 100;
    std::int32_t barHeight = 10;
    // Tile mode: the whole front image. Write through set_frontFrames.
    std::shared_ptr<PxImageFrame> frontFrames;
    // Write through set_fillDirection.
    PxBarFillDirection fillDirection = PxBarFillDirection::LEFT_TO_RIGHT;
    bool _fillHorizontal = true;
    // Tile mode: the front frame clipped to the filled part.
    std::shared_ptr<PxFrame> _frontFrame;
    // Tile mode: the filled part, rounded; the clip rectangle.
    std::shared_ptr<PxRect> _filledPxRect;
    // Blit mode: the back and front images and where they go.
    std::shared_ptr<platform::BitmapData> _emptyBar;
    std::optional<platform::Rectangle> _emptyBarRect;
    std::shared_ptr<platform::BitmapData> _filledBar;
    std::optional<platform::Point> _zeroOffset;
    // The part of the front image to show, and (blit mode) where it goes.
    platform::Rectangle _filledBarRect;
    platform::Point _filledBarPoint;
    std::int32_t _maxPercent = 100;

    // The followed object: a record, or an engine object (held weakly: it
    // usually owns the bar); null when none or when the object is gone.
    lang::Dynamic get_parent() const;
    void set_parent(const lang::Dynamic& parent);

    // Stores min and max (min must be below max) and sets the value again,
    // clamped (min when it is not a number). Throws the text "PxBar: max
    // cannot be less than or equal to min", changing nothing, otherwise.
    void setRange(double min, double max);
    double get_value() const { return value; }
    // Clamps, fires the end actions, redraws; returns `v` unclamped.
    double set_value(double v);
    // Whole percent of the range, measured from min.
    double get_percent() const;
    void updateValueFromParent();
    PxBarFillDirection set_fillDirection(PxBarFillDirection direction);

    // Image making; each returns the bar.
    PxBar& createFilledBar(PxColor empty, PxColor fill, bool showBorder = false,
                           PxColor border = PxColor(0xFFFFFFFFu));
    PxBar& createColoredEmptyBar(PxColor empty, bool showBorder = false, PxColor border = PxColor(0xFFFFFFFFu));
    PxBar& createColoredFilledBar(PxColor fill, bool showBorder = false, PxColor border = PxColor(0xFFFFFFFFu));
    PxBar& createGradientBar(const std::vector<PxColor>& empty, const std::vector<PxColor>& fill,
                             std::int32_t chunkSize = 1, std::int32_t rotation = 180, bool showBorder = false,
                             PxColor border = PxColor(0xFFFFFFFFu));
    PxBar& createGradientEmptyBar(const std::vector<PxColor>& empty, std::int32_t chunkSize = 1,
                                  std::int32_t rotation = 180, bool showBorder = false,
                                  PxColor border = PxColor(0xFFFFFFFFu));
    PxBar& createGradientFilledBar(const std::vector<PxColor>& fill, std::int32_t chunkSize = 1,
                                   std::int32_t rotation = 180, bool showBorder = false,
                                   PxColor border = PxColor(0xFFFFFFFFu));
    // A picture is what the graphics cache's `add` takes (a PxGraphic, a
    // bitmap or an asset id); null, or one the cache cannot give, makes a
    // plain image of the background colour.
    PxBar& createImageBar(const lang::Dynamic& empty = lang::Dynamic(), const lang::Dynamic& fill = lang::Dynamic(),
                          PxColor emptyBackground = PxColor(0xFF000000u),
                          PxColor fillBackground = PxColor(0xFF00FF00u));
    PxBar& createImageEmptyBar(const lang::Dynamic& empty = lang::Dynamic(),
                               PxColor emptyBackground = PxColor(0xFF000000u));
    PxBar& createImageFilledBar(const lang::Dynamic& fill = lang::Dynamic(),
                                PxColor fillBackground = PxColor(0xFF00FF00u));

    void updateBar();
    void updateEmptyBar();
    void updateFilledBar();
    // Blit mode answers null.
    std::shared_ptr<PxImageFrame> get_frontFrames() const;
    // Tile mode: shows the whole front image until the next value set. Blit
    // mode: paints its frame into the front bitmap (null changes nothing).
    std::shared_ptr<PxImageFrame> set_frontFrames(const std::shared_ptr<PxImageFrame>& frames);

    void update(double elapsed) override;
    void draw() override;
    void destroy() override;
    std::shared_ptr<platform::BitmapData> set_pixels(const std::shared_ptr<platform::BitmapData>& pixels) override;
    // "(min: 0 | max: 100 | range: 100 | %: 1 | px/%: 1 | value: 0)".
    std::string toString() const override;

protected:
    PxBar() = default;
    void init(double x = 0, double y = 0, std::optional<PxBarFillDirection> direction = std::nullopt,
              std::int32_t width = 100, std::int32_t height = 10, const lang::Dynamic& parent = lang::Dynamic(),
              const std::optional<std::string>& variable = std::nullopt, double min = 0, double max = 100,
              bool showBorder = false);

private:
    enum class Side { EMPTY, FILLED };
    std::string colorKey(Side side, PxColor color, bool showBorder, PxColor border) const;
    std::string gradientKey(const std::vector<PxColor>& colors, std::int32_t chunkSize, std::int32_t rotation,
                            bool showBorder, PxColor border) const;
    std::shared_ptr<platform::BitmapData> makeColored(PxColor color, bool showBorder, PxColor border) const;
    std::shared_ptr<platform::BitmapData> makeGradient(const std::vector<PxColor>& colors, std::int32_t chunkSize,
                                                       std::int32_t rotation, bool showBorder, PxColor border) const;
    // Installs an image on one side: cached under `key` in tile mode, the
    // bar's own bitmap in blit mode.
    void install(Side side, const std::string& key,
                 const std::function<std::shared_ptr<platform::BitmapData>()>& make);
    // Blit mode: a canvas of the bar's size.
    void ensureCanvas();
    lang::Dynamic readParentField(const std::string& name) const;

    lang::Dynamic _parentRecord;
    std::weak_ptr<lang::Object> _parentObject;
};
