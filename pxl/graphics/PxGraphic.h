#pragma once

#include "lang/ClassInfo.h"
#include "lang/Object.h"
#include "pxl/util/PxColor.h"
#include "pxl/graphics/frames/PxFrameCollectionType.h"
#include "pxl/util/IPxDestroyable.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class BitmapData;
}
class PxFramesCollection;
class PxGraphicsShader;
class PxImageFrame;

// One bitmap shared by everything that shows it: the key it is cached under
// (PxG.bitmap), a use count kept by its holders, where its pixels came from
// (an asset id or a built-in bitmap class) so that they can be fetched
// again, the frame collections cut from it and its quad-batch shader. Made
// only by the static factories, which answer from the cache first.
class PxGraphic : public lang::Object, public IPxDestroyable {
    LANG_CLASS(PxGraphic, lang::Object)

public:
    // A kind of bitmap built into the program, made on demand. `name` is its
    // full dotted name and its cache key; `create` returns null when what it
    // makes is not a bitmap.
    struct BitmapClass {
        std::string name;
        std::function<std::shared_ptr<platform::BitmapData>(std::int32_t, std::int32_t)> create;
    };
    using CollectionList = std::vector<std::shared_ptr<PxFramesCollection>>;
    using WeakCollectionList = std::vector<std::weak_ptr<PxFramesCollection>>;
    using Key = std::optional<std::string>;

    // `persist` of a graphic constructed without one.
    static bool defaultPersist;

    // Cache key; none for a graphic made outside the cache and after destroy.
    Key key;
    // The pixels; write through `set_bitmap` (which ignores null).
    std::shared_ptr<platform::BitmapData> bitmap;
    // Size of the last non-null bitmap set.
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Asset id the pixels were loaded from.
    Key assetsKey;
    // Built-in bitmap class the pixels were made from.
    std::shared_ptr<const BitmapClass> assetsClass;
    // Survives clearCache and is never freed for lack of use.
    bool persist = false;
    // Shader of this graphic's quad batches; none until the batch shader
    // is provided.
    std::shared_ptr<PxGraphicsShader> shader;
    // Every collection cut from this graphic, by type, held weakly: a
    // collection holds its graphic (see PxFramesCollection), and whoever
    // holds the collection keeps both. Null after destroy.
    std::unique_ptr<std::map<PxFrameCollectionType, WeakCollectionList>> frameCollections;
    // Types whose collections `destroy` destroys; nothing adds to it.
    std::unique_ptr<std::vector<PxFrameCollectionType>> frameCollectionTypes;
    // Holds a private copy of its bitmap; reloaded pixels are copied too.
    bool unique = false;
    // The whole-bitmap collection last handed out by get_imageFrame (weak,
    // for the same reason).
    std::weak_ptr<PxImageFrame> _imageFrame;
    std::int32_t _useCount = 0;
    bool _destroyOnNoUse = true;
    bool _isDumped = false;

    // Factories. `unique` asks for a unique key (and, except fromRectangle,
    // a copy of the bitmap); `key` replaces the base key; `cache` false makes
    // an uncached graphic with no key.
    // Null when the asset library does not know `source` as an asset.
    static std::shared_ptr<PxGraphic> fromAssetKey(const std::string& source, bool unique = false,
                                                   const Key& key = std::nullopt, bool cache = true);
    static std::shared_ptr<PxGraphic> fromClass(const std::shared_ptr<const BitmapClass>& source,
                                                bool unique = false, const Key& key = std::nullopt,
                                                bool cache = true);
    static std::shared_ptr<PxGraphic> fromBitmapData(const std::shared_ptr<platform::BitmapData>& source,
                                                     bool unique = false, const Key& key = std::nullopt,
                                                     bool cache = true);
    // `source` itself unless `unique`; then a cached copy under a unique key.
    static std::shared_ptr<PxGraphic> fromGraphic(const std::shared_ptr<PxGraphic>& source, bool unique = false,
                                                  const Key& key = std::nullopt);
    // A solid rectangle keyed "<width>x<height>:<color as signed decimal>".
    static std::shared_ptr<PxGraphic> fromRectangle(std::int32_t width, std::int32_t height,
                                                    PxColor color, bool unique = false,
                                                    const Key& key = std::nullopt);

    std::int32_t get_useCount() const { return _useCount; }
    // A count of 0 or below frees the graphic (out of the cache, destroyed)
    // unless it is persistent or `destroyOnNoUse` is off.
    std::int32_t set_useCount(std::int32_t value);
    bool get_destroyOnNoUse() const { return _destroyOnNoUse; }
    // Switching it on frees a cached, non-persistent graphic at count 0.
    bool set_destroyOnNoUse(bool value);
    // The one-frame collection over the whole bitmap, made on first read and
    // found again while anything holds it.
    std::shared_ptr<PxImageFrame> get_imageFrame();
    std::shared_ptr<platform::BitmapData> set_bitmap(const std::shared_ptr<platform::BitmapData>& value);
    // The pixels can be fetched again (an asset id or a bitmap class is set).
    bool get_canBeDumped() const { return assetsClass != nullptr || assetsKey.has_value(); }
    bool get_isDumped() const { return _isDumped; }

    // Lists a collection under its type (a collection without one is not).
    void addFrameCollection(const std::shared_ptr<PxFramesCollection>& collection);
    // The live collections registered under `type`, in the order they were
    // made (the type's entry is created empty when there is none; collections
    // gone since are dropped from it). After destroy: an empty list.
    CollectionList getCollectionsOfType(const PxFrameCollectionType& type);

    // The pixels fetched again from the bitmap class or the asset (copied
    // when unique); null when neither gives any.
    std::shared_ptr<platform::BitmapData> getBitmapFromSystem();
    // Installs freshly fetched pixels when there are any; frames stay.
    void undump();
    // Pixels are never released: does nothing.
    void dump();
    void onContext();
    void onAssetsReload();

    // Disposes the bitmap (still referenced, sizes kept), drops key, shader
    // and sources, and the frame registry. Does not touch the cache.
    void destroy() override;

protected:
    PxGraphic() = default;
    void init(const Key& key, const std::shared_ptr<platform::BitmapData>& bitmap,
              std::optional<bool> persist = std::nullopt);

private:
    static std::shared_ptr<PxGraphic> createGraphic(std::shared_ptr<platform::BitmapData> bitmap, const Key& key,
                                                    bool unique = false, bool cache = true);
};
