/*
 * Covers or uncovers the screen by tweening a single sprite. init builds the sprite for the
 * direction; start takes the property and its end points from setTweenValues, places the sprite
 * and starts the tween, whose completion leads through finishTween to the base's timed finish.
 * makeSprite and setTweenValues must agree, since the sprite's size and the place of its solid
 * part decide at which offset the screen is covered.
 */
#include "pxl/addons/transition/TransitionFade.h"

#include "lang/Reflect.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/addons/transition/GraphicDiagonalGradient.h"
#include "pxl/addons/transition/TransitionData.h"
#include "pxl/addons/transition/TransitionStatus.h"
#include "pxl/math/PxPoint.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/misc/VarTween.h"
#include "pxl/util/PxGradient.h"

LANG_DEFINE_CLASS(TransitionFade, "pxl.addons.transition.TransitionFade", [](lang::ClassInfo& c) {
    c.field("tweenStr", &TransitionFade::tweenStr);
    c.field("tweenStr2", &TransitionFade::tweenStr2);
    c.field("tweenValStart", &TransitionFade::tweenValStart);
    c.field("tweenValStart2", &TransitionFade::tweenValStart2);
    c.field("tweenValEnd", &TransitionFade::tweenValEnd);
    c.field("tweenValEnd2", &TransitionFade::tweenValEnd2);
})

void TransitionFade::init(std::shared_ptr<TransitionData> data) {
    Super::init(std::move(data));
    // Reads _data, as the parameter has been moved into the base.
    double dx = _data && _data->direction ? _data->direction->x : 0;
    double dy = _data && _data->direction ? _data->direction->y : 0;
    back = makeSprite(dx, dy);
    add(back);
}

std::shared_ptr<PxSprite> TransitionFade::makeSprite(double dx, double dy) {
    const std::int32_t W = PxG::width, H = PxG::height;
    const PxColor color = _data ? _data->color : PxColor(PxColor::WHITE);
    const std::vector<PxColor> colors{color, PxColor(0)};
    auto sprite = lang::make<PxSprite>(0, 0);
    if (dx == 0 && dy == 0) {
        sprite->makeGraphic(W, H, color);
    } else if (dx == 0 || dy == 0) {
        // A band: one half solid, the half towards the direction fading to
        // transparent. Its bitmap is its own, under a key of its own: the
        // gradient must not end up in the cache's shared solid rectangle of
        // that size and colour, which other sprites show.
        const bool vertical = dx == 0;
        const bool positive = vertical ? dy > 0 : dx > 0;
        const std::string key = "pxl.addons.transition.TransitionFade.band";
        // The colour changes along one axis only, so the bitmap is one pixel thick and the scale
        // below stretches it over the screen. With a 1280 by 720 game, a vertical band is 1 by
        // 1440 pixels, scaled 1280 times in x.
        if (vertical)
            sprite->makeGraphic(1, 2 * H, color, true, key);
        else
            sprite->makeGraphic(2 * W, 1, color, true, key);
        auto pixels = sprite->get_pixels();
        // The rotation puts the transparent end of the gradient at the outer edge of the band:
        // downwards for 90, upwards for 270, to the right for 0 and to the left for 180.
        std::int32_t rotation = vertical ? (positive ? 90 : 270) : (positive ? 0 : 180);
        auto gradient = vertical ? PxGradient::createGradientBitmapData(1, H, colors, 1, rotation)
                                 : PxGradient::createGradientBitmapData(W, 1, colors, 1, rotation);
        if (pixels && gradient) {
            // A positive direction puts the gradient in the second half, at offset H or W, and
            // leaves the first half solid; a negative one does the reverse.
            platform::Point at = vertical ? platform::Point{0, positive ? static_cast<double>(H) : 0.0}
                                          : platform::Point{positive ? static_cast<double>(W) : 0.0, 0};
            pixels->copyPixels(*gradient, gradient->rect(), at);
            gradient->dispose();
            sprite->set_pixels(pixels);
        }
        if (vertical)
            sprite->scale.set(W, 1);
        else
            sprite->scale.set(1, H);
        // Brings width and height in line with the scale. setTweenValues computes its offsets from
        // them, so without this a vertical band would count as 1 pixel wide, and the stretched
        // image would not start at the sprite's x and y.
        sprite->updateHitbox();
    } else {
        // The bitmap has its soft corner at the lower right, which suits a direction of right and
        // down. The flips move that corner to the side the direction points to, so one bitmap
        // serves all four diagonals.
        sprite->loadGraphic(lang::Dynamic(getGradient()));
        sprite->set_flipX(dx < 0);
        sprite->set_flipY(dy < 0);
    }
    return sprite;
}

std::shared_ptr<platform::BitmapData> TransitionFade::getGradient() {
    const std::int32_t W = PxG::width, H = PxG::height;
    const PxColor color = _data ? _data->color : PxColor(PxColor::WHITE);
    auto image = GraphicDiagonalGradient::create();
    // Starts out opaque white, so if there is no gradient image to draw, the red channel copied
    // below is 255 everywhere and the result is plain solid colour.
    auto scratch = lang::make<platform::BitmapData>(2 * W, 2 * H, true, 0xFFFFFFFFu);
    if (image && image->width() > 0 && image->height() > 0) {
        platform::Matrix matrix;
        matrix.scale(static_cast<double>(scratch->width()) / image->width(),
                     static_cast<double>(scratch->height()) / image->height());
        scratch->draw(*image, matrix, std::nullopt, std::nullopt, std::nullopt, true);
    }
    auto result = lang::make<platform::BitmapData>(3 * W, 3 * H, true, static_cast<std::uint32_t>(
                                                                           static_cast<std::int32_t>(color)));
    // Brightness becomes opacity: white areas of the gradient stay solid and black ones turn
    // transparent. The target point is (3W - 2W, 3H - 2H) = (W, H), so the first W columns and the
    // first H rows keep the colour's own alpha.
    result->copyChannel(*scratch, scratch->rect(),
                        platform::Point{static_cast<double>(result->width() - scratch->width()),
                                        static_cast<double>(result->height() - scratch->height())},
                        platform::BitmapData::RED, platform::BitmapData::ALPHA);
    if (image) image->dispose();
    scratch->dispose();
    return result;
}

void TransitionFade::setTweenValues(std::int32_t status, double dx, double dy) {
    const bool in = status == TransitionStatus::IN;
    const double W = PxG::width, H = PxG::height;
    const double w = back ? back->get_width() : 0;
    const double h = back ? back->get_height() : 0;
    // One axis: covered at 0; a positive direction enters from and leaves
    // towards the negative side, a negative one the other way round.
    auto axis = [in](double d, double screen, double size, double share, double& from, double& to) {
        // share is the part of the sprite that lies before its solid end when the direction is
        // negative: half for a band, two thirds for a diagonal. For a 1280 wide screen and a 3840
        // wide diagonal sprite, IN runs from -3840 to 0 with a positive direction, and from 1280
        // to -3840 * 2/3 = -2560 with a negative one.
        if (d > 0) {
            from = in ? -size : 0;
            to = in ? 0 : -size;
        } else {
            from = in ? screen : -size * share;
            to = in ? -size * share : screen;
        }
    };
    // An empty tweenStr2 tells start that there is no second property, so a value left from an
    // earlier call must go.
    tweenStr2.clear();
    tweenValStart2 = tweenValEnd2 = 0;
    if (dx == 0 && dy == 0) {
        tweenStr = "alpha";
        tweenValStart = in ? 0 : 1;
        tweenValEnd = in ? 1 : 0;
    } else if (dy == 0) {
        tweenStr = "x";
        axis(dx, W, w, 0.5, tweenValStart, tweenValEnd);
    } else if (dx == 0) {
        tweenStr = "y";
        axis(dy, H, h, 0.5, tweenValStart, tweenValEnd);
    } else {
        tweenStr = "x";
        tweenStr2 = "y";
        axis(dx, W, w, 2.0 / 3.0, tweenValStart, tweenValEnd);
        axis(dy, H, h, 2.0 / 3.0, tweenValStart2, tweenValEnd2);
    }
}

namespace {

void setStartValue(PxSprite& sprite, const std::string& name, double value) {
    if (name == "alpha")
        sprite.set_alpha(value);
    else if (name == "x")
        sprite.set_x(value);
    else if (name == "y")
        sprite.set_y(value);
}

}  // namespace

void TransitionFade::start(std::int32_t status) {
    Super::start(status);
    if (!_data || !back) return;
    double dx = _data->direction ? _data->direction->x : 0;
    double dy = _data->direction ? _data->direction->y : 0;
    setTweenValues(status, dx, dy);
    // The tween is given end values only and runs from where the sprite stands, so the start
    // values have to be in place before it is created.
    setStartValue(*back, tweenStr, tweenValStart);
    if (!tweenStr2.empty()) setStartValue(*back, tweenStr2, tweenValStart2);
    auto values = lang::Dynamic::object();
    values.setField(tweenStr, tweenValEnd);
    if (!tweenStr2.empty()) values.setField(tweenStr2, tweenValEnd2);
    // The options can be null, for instance after the settings' destroy, and the handler needs an
    // object to be stored in.
    if (!_data->tweenOptions.isObject()) _data->tweenOptions = lang::Dynamic::object();
    // A weak reference, because the effect holds the settings, the settings hold the options and
    // the options hold this handler. A strong one would close that circle and keep the effect
    // alive.
    std::weak_ptr<TransitionFade> self = lang::self(this);
    _data->tweenOptions.setField("onComplete", lang::DynFunction([self](const std::vector<lang::Dynamic>& args) {
                                     if (auto effect = self.lock()) {
                                         std::shared_ptr<PxTween> tween;
                                         if (!args.empty() && args[0].isInstance())
                                             tween = std::dynamic_pointer_cast<PxTween>(args[0].asInstance());
                                         effect->finishTween(tween);
                                     }
                                     return lang::Dynamic();
                                 }));
    PxTween::tween(lang::Dynamic(back), values, _data->duration, _data->tweenOptions);
}

void TransitionFade::finishTween(std::shared_ptr<PxTween>) { delayThenFinish(); }

void TransitionFade::destroy() {
    // The group's destroy deals with the sprite as a member; afterwards only the extra reference
    // is left to drop.
    Super::destroy();
    back = nullptr;
}
