/*
 * Keeps the key of the source image apart from the picture on show, so that repeated resizes scale
 * from the source and not from an earlier scaled copy. loadGraphic records the key, resize turns
 * it into a scaled copy through U::loadScaledImage, and loadFromScaledGraphic shows that copy
 * without recording it. resize applies the ratio before the reload and corrects the position after
 * it.
 */
#include "pxl/addons/ui/controls/PxUISprite.h"

#include "lang/ClassInfo.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "pxl/addons/ui/layout/U.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/math/PxPoint.h"

#include <cmath>

LANG_DEFINE_CLASS(PxUISprite, "pxl.addons.ui.PxUISprite", [](lang::ClassInfo& c) {
    c.property("resize_ratio", &PxUISprite::resize_ratio, &PxUISprite::set_resize_ratio);
    c.field("resize_ratio_axis", &PxUISprite::resize_ratio_axis);
})

void PxUISprite::init(double x_, double y_, const lang::Dynamic& simpleGraphic) {
    resize_ratio = 0;
    resize_ratio_axis = 1;
    // Cleared before Super::init, because a graphic passed there comes back through loadGraphic
    // and sets the key; clearing it afterwards would lose that key.
    _originalKey.clear();
    Super::init(x_, y_, simpleGraphic);
}

PxSprite& PxUISprite::loadGraphic(const lang::Dynamic& source, bool animated, std::int32_t frameWidth_,
                                  std::int32_t frameHeight_, bool unique, const std::optional<std::string>& key) {
    Super::loadGraphic(source, animated, frameWidth_, frameHeight_, unique, key);
    if (graphic) {
        // The asset id wins over the cache key. A graphic with neither leaves the earlier key
        // remembered.
        if (graphic->assetsKey)
            _originalKey = *graphic->assetsKey;
        else if (graphic->key)
            _originalKey = *graphic->key;
    }
    return *this;
}

void PxUISprite::loadFromScaledGraphic(const lang::Dynamic& source, bool animated, std::int32_t frameWidth_,
                                       std::int32_t frameHeight_, bool unique,
                                       const std::optional<std::string>& key) {
    // Super is named so that this class's override is skipped; otherwise the key of the scaled
    // copy would replace the source key.
    Super::loadGraphic(source, animated, frameWidth_, frameHeight_, unique, key);
}

double PxUISprite::set_resize_ratio(double value) {
    resize_ratio = value;
    return value;
}

std::shared_ptr<PxPoint> PxUISprite::set_resize_point(const std::shared_ptr<PxPoint>& point) {
    if (point) {
        if (resize_point) resize_point->put();
        resize_point = PxPoint::get(point->x, point->y);
    }
    return resize_point;
}

void PxUISprite::resize(double w, double h) {
    const double oldWidth = get_width();
    const double oldHeight = get_height();
    // With a ratio of 2, a request of 100 x 100 becomes 100 x 50 on axis 1 and 200 x 100 on any
    // other axis value.
    if (resize_ratio > 0 && std::fabs(w / h - resize_ratio) > 0.0001) {
        if (resize_ratio_axis == 1)
            h = w / resize_ratio;
        else
            w = h * resize_ratio;
    }
    if (!_originalKey.empty()) {
        // The layout's image rule puts "assets/gfx/" in front of an id; an
        // image the library knows under the remembered key itself (a
        // built-in one) is named past that rule.
        std::string source = _originalKey;
        if (platform::Assets::exists(source, platform::AssetType::IMAGE)) source = "raw:" + source;
        if (platform::Assets::exists(U::gfx(source), platform::AssetType::IMAGE)) {
            auto key = U::loadScaledImage(source, w, h);
            if (key && !key->empty()) loadFromScaledGraphic(lang::Dynamic(*key));
        }
    }
    const double newWidth = get_width();
    const double newHeight = get_height();
    if (resize_point) {
        // Growing from 100 to 150 wide with a fraction of 0.5 moves x left by 25, which leaves the
        // centre in place.
        set_x(x - (newWidth - oldWidth) * resize_point->x);
        set_y(y - (newHeight - oldHeight) * resize_point->y);
    }
}

void PxUISprite::destroy() {
    ptr_owner.reset();
    if (resize_point) resize_point->put();
    resize_point = nullptr;
    Super::destroy();
}
