/*
 * Holds graphics in a map by string key and hands out keys for new ones. The add overloads and
 * create only forward to PxGraphic's factory functions; the one method here that writes entries is
 * storeGraphic, and dropKey is the common way out. Methods that go through the whole cache to free
 * or refresh graphics walk a copy of the keys and look each one up again, so the map may change
 * under them.
 */
#include "pxl/system/frontEnds/BitmapFrontEnd.h"

#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/events/Event.h"
#include "pxl/graphics/PxGraphic.h"

#include <vector>

LANG_DEFINE_CLASS(BitmapFrontEnd, "pxl.system.frontEnds.BitmapFrontEnd", nullptr)

void BitmapFrontEnd::init() {
    Super::init();
    _lastUniqueKeyIndex = 0;
    reset();
}

// Picks the source kind by type: PxGraphic first, then BitmapData. An instance of another class,
// or a null one, fails both casts and goes on to the text form as an asset id.
std::shared_ptr<PxGraphic> BitmapFrontEnd::add(const lang::Dynamic& graphic, bool unique, const Key& key) {
    if (graphic.isInstance()) {
        const auto& obj = graphic.asInstance();
        if (auto g = std::dynamic_pointer_cast<PxGraphic>(obj)) return add(g, unique, key);
        if (auto b = std::dynamic_pointer_cast<platform::BitmapData>(obj)) return add(b, unique, key);
    }
    return PxGraphic::fromAssetKey(graphic.toString(), unique, key, true);
}

std::shared_ptr<PxGraphic> BitmapFrontEnd::add(const std::shared_ptr<PxGraphic>& graphic, bool unique,
                                               const Key& key) {
    return PxGraphic::fromGraphic(graphic, unique, key);
}

std::shared_ptr<PxGraphic> BitmapFrontEnd::add(const std::shared_ptr<platform::BitmapData>& bitmap, bool unique,
                                               const Key& key) {
    return PxGraphic::fromBitmapData(bitmap, unique, key, true);
}

std::shared_ptr<PxGraphic> BitmapFrontEnd::create(std::int32_t width, std::int32_t height, PxColor color,
                                                  bool unique, const Key& key) {
    return PxGraphic::fromRectangle(width, height, color, unique, key);
}

std::shared_ptr<PxGraphic> BitmapFrontEnd::getByKey(const Key& key) const {
    if (!key) return nullptr;
    auto it = _cache.find(*key);
    return it == _cache.end() ? nullptr : it->second;
}

bool BitmapFrontEnd::hasKey(const Key& key) const {
    // An entry that holds a null graphic counts as absent, so its key is free for reuse.
    return getByKey(key) != nullptr;
}

std::shared_ptr<PxGraphic> BitmapFrontEnd::storeGraphic(const std::shared_ptr<PxGraphic>& graphic) {
    // A graphic without a key is handed back uncached. A replaced entry only loses this map's
    // reference; it is not destroyed here.
    if (graphic && graphic->key) _cache[*graphic->key] = graphic;
    return graphic;
}

std::string BitmapFrontEnd::generateKey(const Key& systemKey, const Key& userKey, bool unique) {
    Key key = userKey ? userKey : systemKey;
    // Without unique, a key already in the cache is returned as it is. With unique, a cached
    // "hero" and a counter at 4 give "hero5" if that is free.
    if (unique || !key) return getUniqueKey(key);
    return *key;
}

// Tries the bare base first, then counts on from the shared counter. With "pixels" and "pixels3"
// cached and the counter at 2, 3 is taken, so "pixels4" is returned and the counter becomes 4.
// Nothing is reserved: until a graphic is stored under a free base, asking again returns that same
// base.
std::string BitmapFrontEnd::getUniqueKey(const Key& baseKey) {
    std::string base = baseKey.value_or("pixels");
    if (!hasKey(base)) return base;
    std::int32_t n = _lastUniqueKeyIndex;
    std::string candidate;
    do {
        ++n;
        candidate = base + std::to_string(n);
    } while (hasKey(candidate));
    _lastUniqueKeyIndex = n;
    return candidate;
}

BitmapFrontEnd::Key BitmapFrontEnd::findKeyForBitmap(const std::shared_ptr<platform::BitmapData>& bitmap) const {
    if (!bitmap) return std::nullopt;
    // Compares object identity, not pixels. When several graphics share the bitmap, the first key
    // in map order wins.
    for (const auto& [key, graphic] : _cache) {
        if (graphic && graphic->bitmap == bitmap) return key;
    }
    return std::nullopt;
}

// Only unlinks the key from the asset cache and this map; destroying the graphic is left to the
// caller.
void BitmapFrontEnd::dropKey(const Key& key) {
    if (!key) return;
    platform::Assets::removeBitmapData(*key);
    _cache.erase(*key);
}

// Erasing an entry inside a range loop over the map would invalidate the loop's iterator, so
// callers loop over copied keys instead.
std::vector<std::string> BitmapFrontEnd::snapshotKeys() const {
    std::vector<std::string> keys;
    keys.reserve(_cache.size());
    for (const auto& entry : _cache) keys.push_back(entry.first);
    return keys;
}

void BitmapFrontEnd::remove(const std::shared_ptr<PxGraphic>& graphic) {
    if (!graphic) return;
    if (graphic->key) dropKey(graphic->key);
    graphic->destroy();
}

void BitmapFrontEnd::removeByKey(const Key& key) {
    if (!key) return;
    // This reference keeps the graphic alive after dropKey erases the entry, so it can still be
    // destroyed.
    auto graphic = getByKey(key);
    dropKey(key);
    if (graphic) graphic->destroy();
}

void BitmapFrontEnd::removeIfNoUse(const std::shared_ptr<PxGraphic>& graphic) {
    if (graphic && graphic->get_useCount() == 0 && !graphic->persist) remove(graphic);
}

void BitmapFrontEnd::clearCache() {
    for (const auto& key : snapshotKeys()) {
        // Destroying an earlier graphic may have removed this key since the snapshot, hence the
        // null test.
        auto graphic = getByKey(key);
        if (!graphic || graphic->persist || graphic->get_useCount() > 0) continue;
        dropKey(key);
        graphic->destroy();
    }
}

void BitmapFrontEnd::reset() {
    for (const auto& key : snapshotKeys()) {
        auto graphic = getByKey(key);
        dropKey(key);
        if (graphic) graphic->destroy();
    }
    // Drops entries stored while the loop ran, which the snapshot does not contain; destroy is not
    // called on those.
    _cache.clear();
}

void BitmapFrontEnd::onContext() {
    for (const auto& key : snapshotKeys()) {
        auto graphic = getByKey(key);
        // Graphics that are not dumped are left alone.
        if (graphic && graphic->get_isDumped()) graphic->onContext();
    }
}

void BitmapFrontEnd::onAssetsReload() {
    for (const auto& key : snapshotKeys()) {
        auto graphic = getByKey(key);
        if (graphic && graphic->get_canBeDumped()) graphic->onAssetsReload();
    }
}

void BitmapFrontEnd::onAssetsReload(platform::Event&) {
    onAssetsReload();
}
