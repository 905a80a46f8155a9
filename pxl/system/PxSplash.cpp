/*
 * Plays a timed logo animation and then hands over to another state. create saves and overrides
 * global settings, puts a drawing and a text on the stage and starts one timer per piece. Each
 * timer runs timerCallback, which draws the piece _curPart points at; the last one starts the
 * fade, whose end runs onComplete to restore the settings and request the switch. _times, _colors
 * and _functions are parallel lists, so their lengths and order have to agree.
 */
#include "pxl/system/PxSplash.h"

#include "lang/ClassInfo.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"
#include "platform/audio/Sound.h"
#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/input/keyboard/PxKeyboard.h"
#include "pxl/system/PxAssets.h"
#include "pxl/system/PxVersion.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSound.h"
#include "pxl/tweens/PxEase.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/util/PxTimer.h"

#include <string>

LANG_DEFINE_CLASS(PxSplash, "pxl.system.PxSplash", nullptr)

const lang::ClassInfo* PxSplash::nextState = nullptr;
bool PxSplash::muted = false;

namespace {

constexpr const char* JINGLE = "pxl/sounds/pxl";

// The engine's name: the first word of its version text.
std::string engineName() {
    // Without a version the name is an empty string.
    std::string version = PxG::VERSION ? PxG::VERSION->toString() : std::string();
    // Text such as "Abc 1.2" gives "Abc"; with no space find returns npos and the whole text is
    // kept.
    return version.substr(0, version.find(' '));
}

std::shared_ptr<platform::Stage> gameStage() { return PxG::game ? PxG::game->stage() : nullptr; }

}  // namespace

void PxSplash::init(std::int32_t maxSize) {
    Super::init(maxSize);
    _curPart = 0;
}

void PxSplash::create() {
    // The old values are read before they are overridden, because onComplete puts them back.
    _cachedBgColor = PxG::cameras->get_bgColor();
    PxG::cameras->set_bgColor(0xFF000000);
    _cachedTimestep = PxG::fixedTimestep;
    PxG::fixedTimestep = false;
    _cachedAutoPause = PxG::autoPause;
    PxG::autoPause = false;
    if (PxG::keys) PxG::keys->enabled = false;

    _times = {0.041, 0.184, 0.334, 0.495, 0.636};
    _colors = {0x00B922, 0xFFC132, 0xF5274E, 0x3641FF, 0x04CDFB};
    _functions = {&PxSplash::drawGreen, &PxSplash::drawYellow, &PxSplash::drawRed, &PxSplash::drawBlue,
                  &PxSplash::drawLightBlue};
    // A timer does not know its own piece: the order of firing decides, so the third to fire draws
    // the red one.
    for (double time : _times)
        lang::make<PxTimer>()->start(time, PxTimer::Callback::method(this, &PxSplash::timerCallback));

    auto stage = gameStage();
    // Without a stage the size is 0 by 0 and the overlays are created but not attached.
    int stageWidth = stage ? stage->stageWidth() : 0;
    int stageHeight = stage ? stage->stageHeight() : 0;

    _sprite = lang::make<platform::Sprite>();
    if (stage) stage->addChild(_sprite);
    _gfx = _sprite->graphics();

    _text = lang::make<platform::TextField>();
    _text->setSelectable(false);
    _text->setEmbedFonts(true);
    platform::TextFormat format(PxAssets::FONT_DEFAULT, 16, 0xFFFFFF);
    format.align = platform::TextFormatAlign::CENTER;
    _text->setDefaultTextFormat(format);
    _text->setText(engineName());
    if (stage) stage->addChild(_text);

    // The layout lives only in onResize, which returns early unless both overlays exist, so this
    // call comes after their creation.
    onResize(stageWidth, stageHeight);

    if (!muted && PxG::sound) {
        std::string id = std::string(JINGLE) + ".ogg";
        std::shared_ptr<platform::Sound> jingle;
        // A missing sound file leaves jingle null and the splash runs silently.
        if (platform::Assets::exists(id, platform::AssetType::SOUND)) jingle = platform::Assets::getSound(id);
        if (jingle)
            if (auto sound = PxG::sound->load(lang::Dynamic(jingle))) sound->play();
    }
}

void PxSplash::timerCallback(std::shared_ptr<PxTimer>) {
    // The timers may outlive the splash until the next switch clears them.
    if (!_sprite || _curPart < 0 || _curPart >= static_cast<std::int32_t>(_functions.size())) return;
    (this->*_functions[static_cast<std::size_t>(_curPart)])();
    platform::TextFormat color;
    color.color = _colors[static_cast<std::size_t>(_curPart)];
    _text->setDefaultTextFormat(color);
    // Assigned again because a default format applies to text set after it.
    _text->setText(engineName());
    ++_curPart;
    // Checked after the increment, so the fade starts in the same call that draws the fifth piece:
    // about 0.636 seconds after create, ending near 3.636.
    if (_curPart == 5) {
        auto ease = PxEase::function("quadOut");
        PxTween::tween(lang::Dynamic(_sprite), lang::Dynamic::object({{"alpha", 0}}), 3,
                       lang::Dynamic::object(
                           {{"ease", ease},
                            {"onComplete", PxTween::callback(PxTween::Callback::method(this, &PxSplash::onComplete))}}));
        // Only the other tween has onComplete. Both last 3 seconds, and a second callback would
        // request the switch twice.
        PxTween::tween(lang::Dynamic(_text), lang::Dynamic::object({{"alpha", 0}}), 3,
                       lang::Dynamic::object({{"ease", ease}}));
    }
}

void PxSplash::onResize(std::int32_t width, std::int32_t height) {
    Super::onResize(width, height);
    // A resize may arrive before create or after destroy, when there is nothing to place.
    if (!_sprite || !_text || !PxG::game) return;
    double w = width, h = height;
    double scaleX = PxG::game->scaleX(), scaleY = PxG::game->scaleY();
    _sprite->setX(w / 2);
    // On a stage 720 high at scale 1 the logo's centre lies at 340 and the top of the text at 420.
    _sprite->setY(h / 2 - 20 * scaleY);
    // Divided by the scale that is applied further down: a stage 1280 wide at scale 2 gives 640,
    // which covers the full width again once scaled, so the centred name stays in the middle.
    _text->setWidth(scaleX != 0 ? w / scaleX : 0);
    _text->setX(0);
    _text->setY(_sprite->y() + 80 * scaleY);
    for (platform::DisplayObject* o : {static_cast<platform::DisplayObject*>(_sprite.get()),
                                       static_cast<platform::DisplayObject*>(_text.get())}) {
        o->setScaleX(scaleX);
        o->setScaleY(scaleY);
    }
}

void PxSplash::onComplete(std::shared_ptr<PxTween>) {
    PxG::cameras->set_bgColor(_cachedBgColor);
    PxG::fixedTimestep = _cachedTimestep;
    PxG::autoPause = _cachedAutoPause;
    if (PxG::keys) PxG::keys->enabled = true;
    // The overlays are children of the stage, not of this state, so they are taken off by hand.
    if (_sprite)
        if (auto parent = _sprite->parent()) parent->removeChild(_sprite);
    if (_text)
        if (auto parent = _text->parent()) parent->removeChild(_text);
    // If nextState is null or its class does not create a PxState, no switch is requested.
    if (nextState)
        if (auto next = std::dynamic_pointer_cast<PxState>(nextState->create())) PxG::switchState(next);
    if (PxG::game) PxG::game->_gameJustStarted = true;
}

// Coordinates are relative to the sprite's origin at the logo's centre, and the whole logo spans
// -50 to 50. The slanted edges of this middle piece are shared with the four corner pieces, so
// moving a point here means moving it there too. The fill colours repeat those in _colors, which
// tint the name.
void PxSplash::drawGreen() {
    PxAssets::fillPolygon(*_gfx, 0x00B922, {{0, -37}, {1, -37}, {37, 0}, {37, 1}, {1, 37}, {0, 37}, {-37, 1}, {-37, 0}});
}

void PxSplash::drawYellow() { PxAssets::fillPolygon(*_gfx, 0xFFC132, {{-50, -50}, {-25, -50}, {0, -37}, {-37, 0}, {-50, -25}}); }

void PxSplash::drawRed() { PxAssets::fillPolygon(*_gfx, 0xF5274E, {{50, -50}, {25, -50}, {1, -37}, {37, 0}, {50, -25}}); }

void PxSplash::drawBlue() { PxAssets::fillPolygon(*_gfx, 0x3641FF, {{-50, 50}, {-25, 50}, {0, 37}, {-37, 1}, {-50, 25}}); }

void PxSplash::drawLightBlue() { PxAssets::fillPolygon(*_gfx, 0x04CDFB, {{50, 50}, {25, 50}, {1, 37}, {37, 1}, {50, 25}}); }

void PxSplash::destroy() {
    // An empty _sprite is what makes a late timerCallback return before it touches the cleared
    // lists.
    _sprite = nullptr;
    _gfx = nullptr;
    _text = nullptr;
    _times.clear();
    _colors.clear();
    _functions.clear();
    Super::destroy();
}
