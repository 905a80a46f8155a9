/*
 * Builds the tray once, then runs it on two values, `_timer` and the y position. `show` starts the
 * timer and puts the tray at y 0; `update` first counts the timer down, then moves the tray up
 * until it is wholly above the edge, where it hides and stores the sound settings. The bars are
 * set from `PxG::sound` in `show` alone, so a later volume change needs another `show` to appear.
 */
#include "pxl/system/ui/PxSoundTray.h"

#include "lang/ClassInfo.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"
#include "platform/audio/Sound.h"
#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/system/PxAssets.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSound.h"
#include "pxl/system/ui/OverlayStage.h"
#include "pxl/util/PxSave.h"

#include <cmath>

LANG_DEFINE_CLASS(PxSoundTray, "pxl.system.ui.PxSoundTray", [](lang::ClassInfo& c) {
    c.field("active", &PxSoundTray::active);
    c.field("_timer", &PxSoundTray::_timer);
})

namespace {

constexpr const char* BEEP = "pxl/sounds/beep";

}  // namespace

void PxSoundTray::init() {
    Super::init();
    _width = 80;
    _defaultScale = 2.0;
    setVisible(false);
    setScaleX(_defaultScale);
    setScaleY(_defaultScale);

    auto background = lang::make<platform::Bitmap>(lang::make<platform::BitmapData>(_width, 30, true, 0x7F000000));
    // Works before any child exists, because it uses `_width` and `_defaultScale` and not the
    // measured width.
    screenCenter();
    addChild(background);

    auto label = lang::make<platform::TextField>();
    label->setWidth(background->width());
    label->setHeight(background->height());
    label->setMultiline(true);
    label->setWordWrap(true);
    label->setSelectable(false);
    platform::TextFormat format(PxAssets::FONT_DEFAULT, 10, 0xFFFFFF);
    format.align = platform::TextFormatAlign::CENTER;
    label->setDefaultTextFormat(format);
    addChild(label);
    label->setText("VOLUME");
    label->setY(16);

    // Bar i is i + 1 high and starts at 14 - i, so all of them end on the same base line: 14 + 1
    // and 5 + 10 are both 15.
    for (int i = 0; i < 10; ++i) {
        auto bar = lang::make<platform::Bitmap>(lang::make<platform::BitmapData>(4, i + 1, false, 0xFFFFFFFF));
        bar->setX(10 + 6 * i);
        bar->setY(14 - i);
        addChild(bar);
        _bars.push_back(bar);
    }

    // Must follow the children, since the height is measured from them.
    setY(-height());
    setVisible(false);
}

void PxSoundTray::show(bool silent) {
    if (!silent) {
        std::string id = std::string(BEEP) + ".ogg";
        std::shared_ptr<platform::Sound> beep;
        if (platform::Assets::exists(id, platform::AssetType::SOUND)) beep = platform::Assets::getSound(id);
        // The beep frees its recycled sound when it has played; kept, every
        // press would take another sound from the front end's list until the
        // next state switch.
        if (beep && PxG::sound)
            if (auto sound = PxG::sound->load(lang::Dynamic(beep), 1, false, nullptr, true)) sound->play();
    }

    _timer = 1;
    setY(0);
    setVisible(true);
    active = true;

    std::int32_t lit = 0;
    // Rounds to the nearest bar: 0.25 gives floor(3.0) = 3 lit bars, 0.24 gives floor(2.9) = 2.
    // Muted lights none.
    if (PxG::sound && !PxG::sound->muted) lit = static_cast<std::int32_t>(std::floor(PxG::sound->volume * 10 + 0.5));
    for (std::size_t i = 0; i < _bars.size(); ++i)
        _bars[i]->setAlpha(static_cast<std::int32_t>(i) < lit ? 1.0 : 0.5);
}

void PxSoundTray::update(double ms) {
    // The frame that uses up the timer still returns here; sliding starts with the next one.
    if (_timer > 0) {
        _timer -= ms / 1000;
        return;
    }
    double displayedHeight = height();
    if (y() > -displayedHeight) {
        // Speed is two game heights a second: at height 480, a frame of 16 ms moves it 15.36.
        setY(y() - (ms / 1000) * PxG::height * 2);
        // Tested only after a move, so each slide saves once.
        if (y() <= -displayedHeight) {
            setVisible(false);
            active = false;
            if (PxG::save && PxG::sound && PxG::save->data.isObject()) {
                PxG::save->data.setField("mute", PxG::sound->muted);
                PxG::save->data.setField("volume", PxG::sound->volume);
                // A failed write is the save object's to report; the values
                // stay in its record for the exit write.
                (void)PxG::save->flush();
            }
        }
    }
}

void PxSoundTray::screenCenter() {
    setScaleX(_defaultScale);
    setScaleY(_defaultScale);
    auto [stageWidth, stageHeight] = OverlayStage::size(*this);
    (void)stageHeight;
    // A stage 640 wide gives (640 - 160) / 2 = 240; the game's own x is taken off because the tray
    // is positioned inside the game sprite.
    setX((stageWidth - _width * _defaultScale) * 0.5 - (PxG::game ? PxG::game->x() : 0));
}
