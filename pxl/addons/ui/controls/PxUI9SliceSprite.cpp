/*
 * Paints a picture at changing sizes by cutting it into nine sections, keeping the corners at
 * their own size and stretching or repeating the rest. resize() first looks for a finished picture
 * under a key made of source, slices, size and mode, and paints a new canvas when there is none.
 * Painting goes from working out the cuts, to placing the parts, to cutting each section, to
 * filling its target area. Cut sections sit in a static cache shared between sprites, and a use
 * count per paint id decides when they are dropped, so a sprite gives up its id in destroy().
 */
#include "pxl/addons/ui/controls/PxUI9SliceSprite.h"

#include "lang/ClassInfo.h"
#include "lang/Exception.h"
#include "lang/Std.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"
#include "pxl/PxG.h"
#include "pxl/addons/ui/layout/U.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "pxl/util/LabelValuePair.h"
#include "pxl/util/PxStringUtil.h"

#include <algorithm>
#include <array>

LANG_DEFINE_CLASS(PxUI9SliceSprite, "pxl.addons.ui.PxUI9SliceSprite", nullptr)

std::int32_t PxUI9SliceSprite::bitmapsCreated = 0;
// While this is false, every paint cuts its sections from the source again, and sections stored
// earlier are neither read nor replaced.
bool PxUI9SliceSprite::useSectionCache = true;
std::map<std::string, std::shared_ptr<platform::BitmapData>> PxUI9SliceSprite::sectionCache;
// Keyed by the ids from makePaintScale9Id. An entry pairs the use count of that id with the
// section keys to erase from sectionCache once the count runs out.
std::map<std::string, PxUI9SliceSprite::CounterEntry> PxUI9SliceSprite::cacheCounter;
// Scratch rectangles for the nine source cuts. Each paintScale9 call overwrites them, so their
// contents hold only until the next call.
std::map<std::string, std::shared_ptr<PxRect>> PxUI9SliceSprite::_staticRects;
std::int32_t PxUI9SliceSprite::_rawPixelsCount = 0;

namespace {

// The nine parts in the order of their section keys.
constexpr std::array<const char*, 9> PART_NAMES = {"top.left", "top",         "top.right",
                                                   "left",     "middle",      "right",
                                                   "bottom.left", "bottom",   "bottom.right"};

// A null list gives "null" and an empty one gives no text, so the two lead to different keys. The
// list 4, 4, 7, 7 becomes "4,4,7,7".
std::string joinSlices(const PxUI9SliceSprite::SliceList& slices) {
    std::string text;
    if (!slices) return "null";
    for (std::size_t i = 0; i < slices->size(); ++i) {
        if (i > 0) text += ",";
        text += std::to_string((*slices)[i]);
    }
    return text;
}


// Names a section by its source and its place there: asset "a" with a 3 by 4 cut at 4,0 gives
// "a_4_0_3_4_". Target size, tile and smooth are left out because a section is cut before they
// apply, which lets sprites of different sizes share it.
std::string sectionKey(const std::string& assetID, const PxRect& r) {
    return assetID + "_" + std::to_string(lang::Std::toInt(r.x)) + "_" + std::to_string(lang::Std::toInt(r.y)) + "_" +
           std::to_string(lang::Std::toInt(r.width)) + "_" + std::to_string(lang::Std::toInt(r.height)) + "_";
}

// Works in place, so the caller's rectangle loses its fractions too.
void truncate(PxRect& r) {
    r.x = lang::Std::toInt(r.x);
    r.y = lang::Std::toInt(r.y);
    r.width = lang::Std::toInt(r.width);
    r.height = lang::Std::toInt(r.height);
}

}  // namespace

// The ratio, axis and anchor point are stored before the size is applied, because resize() reads
// all three. With sizeOnly just the width and height are set: nothing is painted and no paint id
// is taken.
void PxUI9SliceSprite::init(double x_, double y_, const lang::Dynamic& source, const platform::Rectangle& rect,
                            const SliceList& slices, std::int32_t tile, bool smooth, const std::string& id,
                            double ratio, const std::shared_ptr<PxPoint>& resizePoint, std::int32_t ratioAxis,
                            bool sizeOnly, PxColor color_) {
    paintScale9_id.clear();
    _slice9.reset();
    _tile = 0;
    _smooth = false;
    _asset_id.clear();
    _raw_pixels = nullptr;
    Super::init(x_, y_);
    set_color(color_);
    _slice9 = slices;
    _tile = tile;
    _smooth = smooth;

    const lang::Dynamic graphicSource = source.isNull() ? lang::Dynamic(DEFAULT_SOURCE) : source;
    if (graphicSource.isString()) {
        // A string source is only remembered as an id here; its pixels are looked up when a paint
        // needs them.
        _asset_id = graphicSource.asString();
    } else if (graphicSource.isInstance()) {
        const auto& object = graphicSource.asInstance();
        if (auto bitmap = std::dynamic_pointer_cast<platform::BitmapData>(object)) {
            _raw_pixels = bitmap;
            // The caller's id stands for these pixels in every cache key, so two different bitmaps
            // given the same id would share sections and finished pictures.
            _asset_id = id;
        } else if (auto g = std::dynamic_pointer_cast<PxGraphic>(object)) {
            _asset_id = g->key.value_or("");
            _raw_pixels = g->bitmap;
        }
    }
    // Pixels without an id would share sections and pictures with every
    // other such source.
    if (_raw_pixels && _asset_id.empty()) _asset_id = "<raw pixels " + std::to_string(++_rawPixelsCount) + ">";

    set_resize_ratio(ratio);
    resize_ratio_axis = ratioAxis;
    if (resizePoint) set_resize_point(resizePoint);

    if (!sizeOnly) {
        resize(rect.width, rect.height);
    } else {
        auto size = U::applyResize(resize_ratio, resize_ratio_axis, rect.width, rect.height);
        set_width(size->x);
        set_height(size->y);
    }
}

// Holds everything that changes the finished pixels: asset "a", slices 4,4,7,7, size 100 by 20,
// tile 0 and no smoothing give "a_4,4,7,7_100x20_0_false". A new setting that affects painting has
// to go in here, or sprites would pick up each other's pictures.
std::string PxUI9SliceSprite::graphicKey(const std::string& assetID, const SliceList& slices, std::int32_t width_,
                                         std::int32_t height_, std::int32_t tile, bool smooth) {
    return assetID + "_" + joinSlices(slices) + "_" + std::to_string(width_) + "x" + std::to_string(height_) + "_" +
           std::to_string(tile) + "_" + (smooth ? "true" : "false");
}

void PxUI9SliceSprite::resize(double w, double h) {
    // The test is made on the whole-number part, so 0.9 becomes 1 while 1.5 stays as given.
    if (lang::Std::toInt(w) < 1) w = 1;
    if (lang::Std::toInt(h) < 1) h = 1;
    // The old size has to be read before loadGraphic swaps the picture, as the anchor step at the
    // end needs the difference.
    const double oldWidth = get_width();
    const double oldHeight = get_height();

    auto size = U::applyResize(resize_ratio, resize_ratio_axis, w, h);
    const double pw = size->x;
    const double ph = size->y;
    const std::int32_t iw = lang::Std::toInt(pw);
    const std::int32_t ih = lang::Std::toInt(ph);

    // The default is stored back before the key is built, so the key names the slices really used.
    // It puts the cuts at 4 and 7 on both axes, leaving a middle of 3 by 3 source pixels.
    if (!_slice9 || _slice9->empty()) _slice9 = std::vector<std::int32_t>{4, 4, 7, 7};
    const std::string key = graphicKey(_asset_id, _slice9, iw, ih, _tile, _smooth);

    // On a hit the painting is skipped, so sprites with the same source, slices, size and mode
    // share one picture.
    if (PxG::bitmap->getByKey(key)) {
        loadGraphic(lang::Dynamic(key), false, iw, ih, false);
    } else {
        auto canvas = lang::make<platform::BitmapData>(iw, ih, true, 0xFFFFFFFFu);
        auto target = PxRect::get(0, 0, pw, ph);
        // Taken before painting because paintCompoundBitmap truncates target in place. With a
        // fractional size, an id built afterwards would differ from the one paintScale9
        // registered.
        const std::string id = makePaintScale9Id(_asset_id, _slice9, target);
        try {
            paintScale9(canvas, _asset_id, _slice9, target, _tile, _smooth, _raw_pixels);
        } catch (...) {
            target->put();
            throw;
        }
        target->put();
        // Repainting under the same id must not count twice. On the first paint previous is empty
        // and matches no counter entry, since real ids contain underscores, so releasing it does
        // nothing.
        if (id != paintScale9_id) {
            const std::string previous = paintScale9_id;
            paintScale9_id = id;
            cacheCounter[id].useCount += 1;
            noLongerUsingCachedID(previous);
        }
        loadGraphic(lang::Dynamic(canvas), false, canvas->width(), canvas->height(), false, key);
    }

    const double newWidth = get_width();
    const double newHeight = get_height();
    if (resize_point) {
        // Shifts the sprite against its growth so that the anchor stays put. Growing from 100 to
        // 140 with an anchor x of 0.5 moves it 20 to the left; an anchor of 0 leaves the left edge
        // in place, and 1 keeps the right edge.
        set_x(x - (newWidth - oldWidth) * resize_point->x);
        set_y(y - (newHeight - oldHeight) * resize_point->y);
    }
}

void PxUI9SliceSprite::destroy() {
    // The id is copied and cleared before the release, so a second destroy() finds nothing to
    // release and cannot lower the count of other sprites.
    const std::string id = paintScale9_id;
    paintScale9_id.clear();
    noLongerUsingCachedID(id);
    Super::destroy();
}

// Unknown ids are ignored. When the count reaches zero the id's sections are purged along with its
// entry.
void PxUI9SliceSprite::noLongerUsingCachedID(const std::string& id) {
    auto it = cacheCounter.find(id);
    if (it == cacheCounter.end()) return;
    it->second.useCount -= 1;
    if (it->second.useCount <= 0) purgeSections(id);
}

// Another id of the same source and slices may list the same section keys. Erasing them costs it
// only a fresh cut at its next paint, as paintBitmapSection rebuilds whatever is missing.
void PxUI9SliceSprite::purgeSections(const std::string& id) {
    auto it = cacheCounter.find(id);
    if (it == cacheCounter.end()) return;
    if (it->second.subKeys)
        for (const auto& key : *it->second.subKeys) sectionCache.erase(key);
    it->second.subKeys.reset();
    cacheCounter.erase(it);
}

// Unlike graphicKey, this leaves out tile and smooth, because they do not change which sections
// are cut.
std::string PxUI9SliceSprite::makePaintScale9Id(const std::string& assetID, const SliceList& slices,
                                                const std::shared_ptr<PxRect>& rect) {
    return assetID + "_" + joinSlices(slices) + "_" +
           PxStringUtil::getDebugString({LabelValuePair::getWeak("x", rect->x), LabelValuePair::getWeak("y", rect->y),
                                         LabelValuePair::getWeak("w", rect->width),
                                         LabelValuePair::getWeak("h", rect->height)});
}

// Turns the slices into nine source rectangles, registers their section keys under the paint id
// and has them painted. Null slices paint nothing and return an empty id. The use count is not
// raised here; resize() does that once painting has succeeded.
std::string PxUI9SliceSprite::paintScale9(const std::shared_ptr<platform::BitmapData>& canvas,
                                          const std::string& assetID, const SliceList& slices,
                                          const std::shared_ptr<PxRect>& rect, std::int32_t tile, bool smooth,
                                          const std::shared_ptr<platform::BitmapData>& raw) {
    if (!slices) return "";

    std::int32_t w = 0, h = 0;
    bool found = false;
    if (raw) {
        w = raw->width();
        h = raw->height();
        found = true;
    } else if (auto bitmap = U::getBmp(lang::Dynamic(assetID))) {
        w = bitmap->width();
        h = bitmap->height();
        found = true;
    } else if (auto g = PxG::bitmap->getByKey(assetID)) {
        w = g->width;
        h = g->height;
        found = true;
    }
    if (!found) throw lang::Exception("PxUI9SliceSprite: no picture to slice for \"" + assetID + "\"");

    // A short list counts its missing entries as 0.
    auto slice = [&](std::size_t i) { return i < slices->size() ? (*slices)[i] : 0; };
    // Slices outside the source would give parts of negative size.
    const std::int32_t x1 = std::clamp(slice(0), 0, w);
    const std::int32_t y1 = std::clamp(slice(1), 0, h);
    // The second cut is held at or after the first. In a source 12 wide, slices 4 and 20 give cuts
    // 4 and 12 and a right column of width 0; slices 4 and 2 give 4 and 4 and an empty middle
    // column.
    const std::int32_t x2 = std::clamp(slice(2), x1, w);
    const std::int32_t y2 = std::clamp(slice(3), y1, h);

    if (_staticRects.empty())
        for (const char* name : PART_NAMES) _staticRects[name] = lang::make<PxRect>();
    auto setRect = [](const char* name, double rx, double ry, double rw, double rh) {
        auto& r = *_staticRects[name];
        r.x = rx;
        r.y = ry;
        r.width = rw;
        r.height = rh;
    };
    // The nine rectangles cover the source without gaps or overlap. For a 12 by 12 source cut at 4
    // and 7, the columns are 4, 3 and 5 wide and the rows 4, 3 and 5 high.
    setRect("top.left", 0, 0, x1, y1);
    setRect("top", x1, 0, x2 - x1, y1);
    setRect("top.right", x2, 0, w - x2, y1);
    setRect("left", 0, y1, x1, y2 - y1);
    setRect("middle", x1, y1, x2 - x1, y2 - y1);
    setRect("right", x2, y1, w - x2, y2 - y1);
    setRect("bottom.left", 0, y2, x1, h - y2);
    setRect("bottom", x1, y2, x2 - x1, h - y2);
    setRect("bottom.right", x2, y2, w - x2, h - y2);

    const std::string id = makePaintScale9Id(assetID, slices, rect);
    // An existing entry is left alone, since replacing it would lose the count of sprites already
    // using the id.
    if (cacheCounter.find(id) == cacheCounter.end()) {
        CounterEntry entry;
        entry.subKeys = std::vector<std::string>();
        for (const char* name : PART_NAMES) entry.subKeys->push_back(sectionKey(assetID, *_staticRects[name]));
        cacheCounter[id] = entry;
    }

    paintCompoundBitmap(canvas, assetID, _staticRects, rect, tile, smooth, raw);
    return id;
}

// Places the parts on the canvas. Corners keep their source size, top and bottom fill the width
// between them, left and right fill the height, and the middle takes the rest. With columns 4, 3
// and 5 on a canvas 100 wide, the top part starts at 4 and is 91 wide.
void PxUI9SliceSprite::paintCompoundBitmap(const std::shared_ptr<platform::BitmapData>& canvas,
                                           const std::string& assetID,
                                           const std::map<std::string, std::shared_ptr<PxRect>>& parts,
                                           const std::shared_ptr<PxRect>& rect, std::int32_t tile, bool smooth,
                                           const std::shared_ptr<platform::BitmapData>& raw) {
    truncate(*rect);
    const double W = rect->width;
    const double H = rect->height;
    auto part = [&](const char* name) -> std::shared_ptr<PxRect> {
        auto it = parts.find(name);
        return it == parts.end() ? nullptr : it->second;
    };
    auto topLeft = part("top.left"), topRight = part("top.right"), top = part("top");
    auto bottomLeft = part("bottom.left"), bottomRight = part("bottom.right"), bottom = part("bottom");
    auto left = part("left"), right = part("right"), middle = part("middle");
    auto widthOf = [](const std::shared_ptr<PxRect>& r) { return r ? r->width : 0.0; };
    auto heightOf = [](const std::shared_ptr<PxRect>& r) { return r ? r->height : 0.0; };

    // One target rectangle serves all nine parts in turn, which works because each part is fully
    // painted before the next one sets it.
    auto dest = PxRect::get();
    auto paint = [&](const std::shared_ptr<PxRect>& source, double dx, double dy, double dw, double dh,
                     std::int32_t partTile) {
        if (!source) return;
        dest->x = dx;
        dest->y = dy;
        dest->width = dw;
        dest->height = dh;
        paintBitmapSection(canvas, assetID, source, dest, nullptr, partTile, smooth, raw);
    };
    try {
        paint(topLeft, 0, 0, widthOf(topLeft), heightOf(topLeft), 0);
        paint(topRight, W - widthOf(topRight), 0, widthOf(topRight), heightOf(topRight), 0);
        // Bit 0x10 repeats along the width and 0x01 along the height. An edge receives only the
        // bit for the direction it grows in, while the middle receives the whole value.
        paint(top, widthOf(topLeft), 0, W - widthOf(topLeft) - widthOf(topRight), heightOf(top), tile & 0x10);
        paint(bottomLeft, 0, H - heightOf(bottomLeft), widthOf(bottomLeft), heightOf(bottomLeft), 0);
        paint(bottomRight, W - widthOf(bottomRight), H - heightOf(bottomRight), widthOf(bottomRight),
              heightOf(bottomRight), 0);
        paint(bottom, widthOf(bottomLeft), H - heightOf(bottom), W - widthOf(bottomLeft) - widthOf(bottomRight),
              heightOf(bottom), tile & 0x10);
        paint(left, 0, heightOf(topLeft), widthOf(left), H - heightOf(topLeft) - heightOf(bottomLeft), tile & 0x01);
        paint(right, W - widthOf(right), heightOf(topRight), widthOf(right),
              H - heightOf(topLeft) - heightOf(bottomLeft), tile & 0x01);
        paint(middle, widthOf(left), heightOf(top), W - widthOf(left) - widthOf(right),
              H - heightOf(top) - heightOf(bottom), tile);
    } catch (...) {
        dest->put();
        throw;
    }
    dest->put();
}

// Fetches or cuts one section and paints it into destRect. Both rectangles are truncated in place.
// The cache goes by assetID and source rectangle, not by the bitmap, so the pixels passed in must
// be the ones that assetID stands for.
void PxUI9SliceSprite::paintBitmapSection(const std::shared_ptr<platform::BitmapData>& canvas,
                                          const std::string& assetID, const std::shared_ptr<PxRect>& sourceRect,
                                          const std::shared_ptr<PxRect>& destRect,
                                          std::shared_ptr<platform::BitmapData> sourceBitmap, std::int32_t tile,
                                          bool smooth, const std::shared_ptr<platform::BitmapData>& raw) {
    if (!sourceBitmap) sourceBitmap = raw ? raw : U::getBmp(lang::Dynamic(assetID));
    if (!sourceBitmap) throw lang::Exception("PxUI9SliceSprite: no picture to slice for \"" + assetID + "\"");
    truncate(*sourceRect);
    truncate(*destRect);

    std::shared_ptr<platform::BitmapData> section;
    std::string key;
    const bool cached = useSectionCache;
    if (cached) {
        key = sectionKey(assetID, *sourceRect);
        if (auto it = sectionCache.find(key); it != sectionCache.end()) section = it->second;
    }
    if (!section) {
        section = lang::make<platform::BitmapData>(std::max(0, lang::Std::toInt(sourceRect->width)),
                                                   std::max(0, lang::Std::toInt(sourceRect->height)), true, 0x00FFFFFFu);
        section->copyPixels(*sourceBitmap,
                            platform::Rectangle(sourceRect->x, sourceRect->y, sourceRect->width, sourceRect->height),
                            platform::Point(0, 0));
        if (cached) sectionCache[key] = section;
        // Counts cut sections only, not canvases or the temporary bitmaps used for filling.
        ++bitmapsCreated;
    }

    // On a canvas narrower than its two corners the space between them is negative: width 8 with
    // corners of 4 and 5 leaves -1. Such edges and middles are skipped here, after their section
    // has been cut and cached.
    if (destRect->width > 0 && destRect->height > 0)
        bitmapFillRect(canvas, platform::Rectangle(destRect->x, destRect->y, destRect->width, destRect->height),
                       section, tile, smooth);
}

// Fills dest by way of a temporary bitmap of the same size, which cuts off any repeat that runs
// over the edge before the result reaches the canvas.
void PxUI9SliceSprite::bitmapFillRect(const std::shared_ptr<platform::BitmapData>& canvas,
                                      const platform::Rectangle& dest,
                                      const std::shared_ptr<platform::BitmapData>& source, std::int32_t tile,
                                      bool smooth) {
    // A part of no width or height has nothing to stretch or repeat (and a
    // repeat step of 0 would never end).
    if (!source || source->width() <= 0 || source->height() <= 0) return;
    const double dw = lang::Std::toInt(dest.width);
    const double dh = lang::Std::toInt(dest.height);
    if (dw <= 0 || dh <= 0) return;
    const double sw = source->width();
    const double sh = source->height();

    auto temp = lang::make<platform::BitmapData>(static_cast<int>(dw), static_cast<int>(dh), true, 0u);
    platform::Matrix matrix;
    platform::Rectangle repeat(0, 0, sw, sh);
    // A stretched direction is scaled to the full target and its repeat unit becomes the whole
    // length. A repeated direction keeps scale 1, so the draw below leaves a single copy at the
    // origin for the loops to multiply.
    if ((tile & 0x10) == 0) {
        matrix.scale(dw / sw, 1);
        repeat.width = dw;
    }
    if ((tile & 0x01) == 0) {
        matrix.scale(1, dh / sh);
        repeat.height = dh;
    }
    // Equal sizes need no scaling, so the pixels are copied directly and smooth has no effect.
    // Corners always come this way.
    if (sw == dw && sh == dh)
        temp->copyPixels(*source, source->rect(), platform::Point(0, 0));
    else
        temp->draw(*source, matrix, std::nullopt, std::nullopt, std::nullopt, smooth);

    if (tile != 0) {
        platform::Point at(0, 0);
        if ((tile & 0x10) != 0) {
            // The step comes before the copy because the first unit is already drawn. With a unit
            // of 3 and a width of 91, copies land at 3, 6 and so on; the one at 90 is cut off at
            // the edge and the last, at 93, falls outside.
            while (at.x < dw) {
                at.x += repeat.width;
                temp->copyPixels(*temp, repeat, at);
            }
        }
        if ((tile & 0x01) != 0) {
            // The position restarts at the origin because the pass across has left x at or past
            // the right edge. The unit is now the full finished row, so this pass copies whole
            // rows downward and must come second.
            at = platform::Point(0, 0);
            repeat.width = dw;
            while (at.y < dh) {
                at.y += repeat.height;
                temp->copyPixels(*temp, repeat, at);
            }
        }
    }
    canvas->copyPixels(*temp, temp->rect(), platform::Point(dest.x, dest.y));
    temp->dispose();
}
