/*
 * Wraps bitmaps in graphics, finds them again through the cache in PxG.bitmap and gives them up
 * when their use ends. Factories given an asset, class, bitmap or size work out the final key
 * first, return the graphic already stored under it, and otherwise obtain pixels and store a new
 * graphic. Where the pixels came from is noted on the new graphic, and an assets reload reads that
 * note to fetch them again. Use counts work the other way: a count falling to 0 can ask the cache
 * to remove the graphic.
 */
#include "pxl/graphics/PxGraphic.h"

#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "pxl/PxG.h"
#include "pxl/graphics/frames/PxFramesCollection.h"
#include "pxl/graphics/frames/PxImageFrame.h"
#include "pxl/math/PxRect.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "pxl/util/PxDestroyUtil.h"

#include <algorithm>
#include <string>

LANG_DEFINE_CLASS(PxGraphic, "pxl.graphics.PxGraphic", [](lang::ClassInfo& c) {
    // Writes by name go through the setters, so they can free the graphic just as a direct call
    // does.
    c.property("useCount", &PxGraphic::_useCount, &PxGraphic::set_useCount);
    c.property("destroyOnNoUse", &PxGraphic::_destroyOnNoUse, &PxGraphic::set_destroyOnNoUse);
    c.field("persist", &PxGraphic::persist);
    c.field("unique", &PxGraphic::unique);
    c.field("width", &PxGraphic::width);
    c.field("height", &PxGraphic::height);
    c.accessor("canBeDumped", &PxGraphic::get_canBeDumped);
    c.accessor("isDumped", &PxGraphic::get_isDumped);
})

bool PxGraphic::defaultPersist = false;

void PxGraphic::init(const Key& key_, const std::shared_ptr<platform::BitmapData>& bitmap_,
                     std::optional<bool> persist_) {
    Super::init();
    width = 0;
    height = 0;
    // Written directly: at this point set_useCount(0) would ask the cache to remove a graphic that
    // is still being built.
    _destroyOnNoUse = true;
    _useCount = 0;
    unique = false;
    _isDumped = false;
    key = key_;
    persist = persist_.value_or(defaultPersist);
    frameCollections = std::make_unique<std::map<PxFrameCollectionType, WeakCollectionList>>();
    frameCollectionTypes = std::make_unique<std::vector<PxFrameCollectionType>>();
    // Must follow the zeroed sizes: a null bitmap is ignored and leaves the graphic 0 by 0.
    set_bitmap(bitmap_);
    // The quad-batch shader is attached by the batch renderer when present.
    shader = nullptr;
}

std::shared_ptr<PxGraphic> PxGraphic::createGraphic(std::shared_ptr<platform::BitmapData> bitmap, const Key& key,
                                                    bool unique, bool cache) {
    // Copying first means that drawing on a unique graphic cannot reach the caller's bitmap. A
    // null bitmap passes through and gives a graphic without pixels.
    if (unique && bitmap) bitmap = bitmap->clone();
    if (cache) {
        auto graphic = lang::make<PxGraphic>(key, bitmap);
        graphic->unique = unique;
        PxG::bitmap->storeGraphic(graphic);
        return graphic;
    }
    return lang::make<PxGraphic>(std::nullopt, bitmap);
}

std::shared_ptr<PxGraphic> PxGraphic::fromAssetKey(const std::string& source, bool unique, const Key& key,
                                                   bool cache) {
    if (!cache) {
        if (!platform::Assets::exists(source)) return nullptr;
        auto bitmap = platform::Assets::getBitmapData(source, false);
        if (!bitmap) return nullptr;
        return createGraphic(bitmap, key, unique, false);
    }
    auto finalKey = PxG::bitmap->generateKey(source, key, unique);
    // A hit returns before the asset library is asked, so a stored graphic is found even if its
    // asset is not.
    if (auto cached = PxG::bitmap->getByKey(finalKey)) return cached;
    if (!platform::Assets::exists(source)) return nullptr;
    auto bitmap = platform::Assets::getBitmapData(source, false);
    if (!bitmap) return nullptr;
    auto graphic = createGraphic(bitmap, finalKey, unique, true);
    graphic->assetsKey = source;
    return graphic;
}

std::shared_ptr<PxGraphic> PxGraphic::fromClass(const std::shared_ptr<const BitmapClass>& source, bool unique,
                                                const Key& key, bool cache) {
    if (!source) return nullptr;
    if (!cache) return createGraphic(source->create ? source->create(0, 0) : nullptr, key, unique, false);
    auto finalKey = PxG::bitmap->generateKey(source->name, key, unique);
    if (auto cached = PxG::bitmap->getByKey(finalKey)) return cached;
    auto graphic = createGraphic(source->create ? source->create(0, 0) : nullptr, finalKey, unique, true);
    graphic->assetsClass = source;
    return graphic;
}

std::shared_ptr<PxGraphic> PxGraphic::fromBitmapData(const std::shared_ptr<platform::BitmapData>& source,
                                                     bool unique, const Key& key, bool cache) {
    if (!cache) return createGraphic(source, key, unique, false);
    // A bitmap that already belongs to a cached graphic takes that graphic's key as its base key
    // and inherits its source, so a copy of it can also be fetched again on an assets reload.
    auto found = PxG::bitmap->findKeyForBitmap(source);
    Key assetsKey;
    std::shared_ptr<const BitmapClass> assetsClass;
    if (found) {
        if (auto owner = PxG::bitmap->getByKey(*found)) {
            assetsKey = owner->assetsKey;
            assetsClass = owner->assetsClass;
        }
    }
    auto finalKey = PxG::bitmap->generateKey(found, key, unique);
    if (auto cached = PxG::bitmap->getByKey(finalKey)) return cached;
    auto graphic = createGraphic(source, finalKey, unique, true);
    graphic->assetsKey = assetsKey;
    graphic->assetsClass = assetsClass;
    return graphic;
}

std::shared_ptr<PxGraphic> PxGraphic::fromGraphic(const std::shared_ptr<PxGraphic>& source, bool unique,
                                                  const Key& key) {
    if (!unique || !source) return source;
    auto finalKey = PxG::bitmap->generateKey(source->key, key, true);
    auto graphic = createGraphic(source->bitmap, finalKey, true, true);
    graphic->unique = true;
    graphic->assetsClass = source->assetsClass;
    graphic->assetsKey = source->assetsKey;
    PxG::bitmap->storeGraphic(graphic);
    return graphic;
}

std::shared_ptr<PxGraphic> PxGraphic::fromRectangle(std::int32_t width, std::int32_t height, PxColor color,
                                                    bool unique, const Key& key) {
    // The key holds the colour as a signed number, the bitmap gets the same 32 bits unsigned: 10
    // by 20 in 0xFFFF0000 gives "10x20:-65536".
    std::string base = std::to_string(width) + "x" + std::to_string(height) + ":" +
                       std::to_string(static_cast<std::int32_t>(color));
    auto finalKey = PxG::bitmap->generateKey(base, key, unique);
    if (auto cached = PxG::bitmap->getByKey(finalKey)) return cached;
    auto bitmap = lang::make<platform::BitmapData>(width, height, true,
                                                   static_cast<std::uint32_t>(static_cast<std::int32_t>(color)));
    // The bitmap was made just above, so no private copy is needed. No source is recorded, so an
    // assets reload leaves the rectangle alone.
    return createGraphic(bitmap, finalKey, false, true);
}

std::int32_t PxGraphic::set_useCount(std::int32_t value) {
    if (value <= 0 && _destroyOnNoUse && !persist) {
        // Removal may drop the last other owner; `keep` holds the graphic alive until the count
        // below is written.
        auto keep = lang::self(this);
        PxG::bitmap->remove(keep);
    }
    _useCount = value;
    return value;
}

bool PxGraphic::set_destroyOnNoUse(bool value) {
    // Unlike set_useCount, this also requires a key, so a graphic made outside the cache is left
    // alone.
    if (value && _useCount <= 0 && key && !persist) {
        auto keep = lang::self(this);
        PxG::bitmap->remove(keep);
    }
    _destroyOnNoUse = value;
    return value;
}

std::shared_ptr<PxImageFrame> PxGraphic::get_imageFrame() {
    if (auto held = _imageFrame.lock()) return held;
    // The size comes from the bitmap, 0 by 0 without one. The caller must hold the result: only a
    // weak reference stays here, and once the collection is gone the next call builds another.
    double w = bitmap ? bitmap->width() : 0;
    double h = bitmap ? bitmap->height() : 0;
    auto image = PxImageFrame::fromRectangle(lang::self(this), PxRect::get(0, 0, w, h));
    _imageFrame = image;
    return image;
}

std::shared_ptr<platform::BitmapData> PxGraphic::set_bitmap(const std::shared_ptr<platform::BitmapData>& value) {
    if (value) {
        bitmap = value;
        width = value->width();
        height = value->height();
    }
    return value;
}

void PxGraphic::addFrameCollection(const std::shared_ptr<PxFramesCollection>& collection) {
    // Calls after destroy are ignored too. Duplicates are not checked: a collection added twice is
    // listed twice.
    if (!collection || !collection->type || !frameCollections) return;
    (*frameCollections)[*collection->type].push_back(collection);
}

PxGraphic::CollectionList PxGraphic::getCollectionsOfType(const PxFrameCollectionType& type) {
    CollectionList live;
    // A destroyed graphic keeps no registry: lookups find nothing.
    if (!frameCollections) return live;
    auto& stored = (*frameCollections)[type];
    // One pass both purges and gathers. Each entry is locked once and that strong pointer goes
    // into the result, so a collection cannot vanish between the test and its use.
    std::erase_if(stored, [&](const std::weak_ptr<PxFramesCollection>& entry) {
        auto collection = entry.lock();
        if (!collection) return true;
        live.push_back(std::move(collection));
        return false;
    });
    return live;
}

std::shared_ptr<platform::BitmapData> PxGraphic::getBitmapFromSystem() {
    std::shared_ptr<platform::BitmapData> result;
    // The class wins over the asset id when both are set, even if it yields nothing.
    if (assetsClass) {
        if (assetsClass->create) result = assetsClass->create(0, 0);
    } else if (assetsKey) {
        if (platform::Assets::exists(*assetsKey)) result = platform::Assets::getBitmapData(*assetsKey, false);
    }
    if (result && unique) result = result->clone();
    return result;
}

void PxGraphic::undump() {
    auto fresh = getBitmapFromSystem();
    if (fresh) set_bitmap(fresh);
    _isDumped = false;
}

void PxGraphic::dump() {}

void PxGraphic::onContext() {
    if (_isDumped) undump();
}

void PxGraphic::onAssetsReload() {
    if (get_canBeDumped()) undump();
}

void PxGraphic::destroy() {
    // The disposed bitmap stays referenced (a null would be ignored by the
    // setter anyway), so width and height keep their values.
    if (bitmap) bitmap->dispose();
    shader = nullptr;
    key.reset();
    assetsKey.reset();
    assetsClass = nullptr;
    _imageFrame.reset();
    if (!frameCollections) return;
    for (const auto& type : *frameCollectionTypes) {
        auto it = frameCollections->find(type);
        if (it == frameCollections->end()) continue;
        for (const auto& entry : it->second)
            if (auto collection = entry.lock()) collection->destroy();
    }
    // Dropped after the loop that walks it. From here on addFrameCollection ignores its argument,
    // and a second destroy stops at the null test above.
    frameCollections.reset();
    frameCollectionTypes.reset();
}
