#pragma once

#include "lang/ClassInfo.h"
#include "lang/Dynamic.h"
#include "lang/Object.h"
#include "pxl/util/PxColor.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class BitmapData;
class Event;
}
class PxGraphic;

// The graphics cache (PxG.bitmap): graphics by exact, case-sensitive key.
// Makes the keys of new graphics, finds the key of a bitmap it holds, frees
// unused graphics at state switches and passes asset reloads on.
class BitmapFrontEnd : public lang::Object {
    LANG_CLASS(BitmapFrontEnd, lang::Object)

public:
    using Key = std::optional<std::string>;

    // The graphics by key.
    std::map<std::string, std::shared_ptr<PxGraphic>> _cache;
    // Last number `getUniqueKey` appended; shared by every base, never reset.
    std::int32_t _lastUniqueKeyIndex = 0;

    // The graphic for a source: a PxGraphic (itself unless unique), a bitmap,
    // or anything else read as an asset id by its text form (null reads
    // "null"). Null when an asset cannot be had.
    std::shared_ptr<PxGraphic> add(const lang::Dynamic& graphic, bool unique = false, const Key& key = std::nullopt);
    std::shared_ptr<PxGraphic> add(const std::shared_ptr<PxGraphic>& graphic, bool unique = false,
                                   const Key& key = std::nullopt);
    std::shared_ptr<PxGraphic> add(const std::shared_ptr<platform::BitmapData>& bitmap, bool unique = false,
                                   const Key& key = std::nullopt);
    // A cached solid rectangle (see PxGraphic::fromRectangle).
    std::shared_ptr<PxGraphic> create(std::int32_t width, std::int32_t height, PxColor color,
                                      bool unique = false, const Key& key = std::nullopt);
    std::shared_ptr<PxGraphic> getByKey(const Key& key) const;
    bool hasKey(const Key& key) const;
    // Stores the graphic under its own key, replacing any entry.
    std::shared_ptr<PxGraphic> storeGraphic(const std::shared_ptr<PxGraphic>& graphic);
    // userKey, else systemKey; made unique when asked or when both are none.
    std::string generateKey(const Key& systemKey, const Key& userKey, bool unique = false);
    // baseKey ("pixels" for none) when free, else baseKey followed by the
    // next free counter value.
    std::string getUniqueKey(const Key& baseKey = std::nullopt);
    // The key of a cached graphic whose bitmap is this very object.
    Key findKeyForBitmap(const std::shared_ptr<platform::BitmapData>& bitmap) const;
    // Out of both caches (when keyed), then destroyed.
    void remove(const std::shared_ptr<PxGraphic>& graphic);
    void removeByKey(const Key& key);
    // `remove` when the use count is exactly 0 and the graphic not persistent.
    void removeIfNoUse(const std::shared_ptr<PxGraphic>& graphic);
    // Destroys every graphic that is not persistent and whose use count is
    // below 1. Called at every state switch, after the old state is gone.
    void clearCache();
    // Destroys every graphic, persistent and used ones too.
    void reset();
    // Tile rendering: the render context may be new after a resize.
    void onContext();
    // The asset libraries changed: graphics made from assets or bitmap
    // classes fetch their pixels again.
    void onAssetsReload();
    void onAssetsReload(platform::Event& event);

protected:
    BitmapFrontEnd() = default;
    void init();

private:
    void dropKey(const Key& key);
    std::vector<std::string> snapshotKeys() const;
};
