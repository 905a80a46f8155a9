#pragma once

#include "lang/Dynamic.h"
#include "platform/display/Rectangle.h"
#include "pxl/addons/ui/controls/PxUISprite.h"
#include "pxl/util/PxColor.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class BitmapData;
}
class PxPoint;
class PxRect;

// A sprite painted from nine parts of a small source image at any size: the
// corners keep their size, the edges and the middle are stretched (through a
// scaling matrix, smoothed when asked) or tiled along each axis. Panels,
// popup frames and the skins of buttons, tab menus and drop-down menus are
// made this way.
//
// Two caches are shared by every instance: the cut-out source parts
// (sections), counted by the paint ids that use them and purged when the
// last sprite lets go, and the finished pictures, kept in PxG.bitmap under a
// key made of source id, slices, whole-pixel size, tiling and smoothing, so
// that a second sprite of the same look paints nothing.
//
// The slice list is x1, y1, x2, y2: the inner top-left and bottom-right
// corners of the middle part, in source pixels. Slices outside the source
// are clamped to it, so that no part has a negative size; a part of no
// width or height paints nothing.
class PxUI9SliceSprite : public PxUISprite {
    LANG_CLASS(PxUI9SliceSprite, PxUISprite)

public:
    using SliceList = std::optional<std::vector<std::int32_t>>;

    // Use count and section keys of one paint id.
    struct CounterEntry {
        std::int32_t useCount = 0;
        // The nine section keys, top.left to bottom.right; none once purged.
        std::optional<std::vector<std::string>> subKeys;
    };

    // The id of the source used when none is given.
    static constexpr const char* DEFAULT_SOURCE = "pxl/pxl-ui/img/chrome.png";
    // Tile flags.
    static constexpr std::int32_t TILE_NONE = 0x00;
    static constexpr std::int32_t TILE_VERTICAL = 0x01;
    static constexpr std::int32_t TILE_HORIZONTAL = 0x10;
    static constexpr std::int32_t TILE_BOTH = 0x11;

    // Sections built so far (a counter for diagnostics).
    static std::int32_t bitmapsCreated;
    // Whether built sections are kept in sectionCache.
    static bool useSectionCache;
    // Cut-out source parts by section key.
    static std::map<std::string, std::shared_ptr<platform::BitmapData>> sectionCache;
    // Use counts by paint id.
    static std::map<std::string, CounterEntry> cacheCounter;
    // The nine source rectangles of the last paint, by part name
    // ("top.left", "top", ..., "bottom.right").
    static std::map<std::string, std::shared_ptr<PxRect>> _staticRects;

    // The paint id this sprite holds one use of; empty for none.
    std::string paintScale9_id;
    // x1, y1, x2, y2; [4, 4, 7, 7] from the first resize on when missing or
    // empty. Every value is written into the keys.
    SliceList _slice9;
    std::int32_t _tile = 0;
    bool _smooth = false;
    // The source's id in every key: its asset id, the id given with raw
    // pixels, or a graphic's cache key. Raw pixels given without an id get
    // one of their own, so that different pictures never share a cached
    // section or picture.
    std::string _asset_id;
    // The source pixels when the source is not an asset id.
    std::shared_ptr<platform::BitmapData> _raw_pixels;

    // Repaints at width x height (sides below 1 become 1, the ratio applied
    // by U::applyResize), reusing a cached picture of the same key; then
    // keeps resize_point in place. A source that cannot be found raises an
    // error naming it and leaves the sprite's picture as it was.
    void resize(double width, double height) override;
    // Releases the paint id, then destroys as a sprite. A second call does
    // nothing more.
    void destroy() override;

    // One use of `id` fewer; at 0 its sections are purged. Unknown ids and
    // the empty id do nothing.
    static void noLongerUsingCachedID(const std::string& id);
    // Drops the sections listed for `id` and its counter entry.
    static void purgeSections(const std::string& id);

    // Paints `slices` of the source into `canvas` at `rect`'s size; returns
    // the paint id, or "" for a null slice list (nothing painted). Does not
    // count a use.
    static std::string paintScale9(const std::shared_ptr<platform::BitmapData>& canvas, const std::string& assetID,
                                   const SliceList& slices, const std::shared_ptr<PxRect>& rect, std::int32_t tile = 0,
                                   bool smooth = false,
                                   const std::shared_ptr<platform::BitmapData>& raw = nullptr);
    // asset id + "_" + slices joined by "," + "_" + "(x: . | y: . | w: . | h: .)".
    static std::string makePaintScale9Id(const std::string& assetID, const SliceList& slices,
                                         const std::shared_ptr<PxRect>& rect);
    // Paints the parts the map holds; truncates `rect` in place.
    static void paintCompoundBitmap(const std::shared_ptr<platform::BitmapData>& canvas, const std::string& assetID,
                                    const std::map<std::string, std::shared_ptr<PxRect>>& parts,
                                    const std::shared_ptr<PxRect>& rect, std::int32_t tile = 0, bool smooth = false,
                                    const std::shared_ptr<platform::BitmapData>& raw = nullptr);
    // Cuts (or finds) the section of `source` and paints it into `dest`;
    // truncates both rectangles in place.
    static void paintBitmapSection(const std::shared_ptr<platform::BitmapData>& canvas, const std::string& assetID,
                                   const std::shared_ptr<PxRect>& sourceRect, const std::shared_ptr<PxRect>& destRect,
                                   std::shared_ptr<platform::BitmapData> sourceBitmap = nullptr, std::int32_t tile = 0,
                                   bool smooth = false, const std::shared_ptr<platform::BitmapData>& raw = nullptr);
    // Stretches or tiles `source` into `dest` of the canvas, replacing the
    // pixels there. An empty source paints nothing.
    static void bitmapFillRect(const std::shared_ptr<platform::BitmapData>& canvas, const platform::Rectangle& dest,
                               const std::shared_ptr<platform::BitmapData>& source, std::int32_t tile = 0,
                               bool smooth = false);

    // The graphic key of a finished picture.
    static std::string graphicKey(const std::string& assetID, const SliceList& slices, std::int32_t width,
                                  std::int32_t height, std::int32_t tile, bool smooth);

protected:
    PxUI9SliceSprite() = default;
    // (x, y, source (asset id, bitmap or PxGraphic; null: DEFAULT_SOURCE),
    // rectangle (its width and height are the first size), slices, tile
    // flags, smoothing, id of a bitmap source, ratio, resize point, ratio
    // axis, size only (compute the size, paint nothing), colour).
    void init(double x, double y, const lang::Dynamic& source, const platform::Rectangle& rect,
              const SliceList& slices = std::nullopt, std::int32_t tile = 0, bool smooth = false,
              const std::string& id = "", double ratio = -1, const std::shared_ptr<PxPoint>& resizePoint = nullptr,
              std::int32_t ratioAxis = 1, bool sizeOnly = false, PxColor color = PxColor(0xFFFFFFFFu));

private:
    static std::int32_t _rawPixelsCount;
};
