/*
 * Lets the player step through a fixed list of looks; the two previews, the stored option and the
 * title's character follow each step. getEvent moves `character_index` and doAccessory carries it
 * out to the rest. create sets the index from the stored name without storing anything back, so
 * opening and closing the popup leaves the choice as it was.
 */
#include "source/states/HatState.h"

#include "lang/ClassInfo.h"
#include "platform/app/Log.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/addons/ui/layout/Anchor.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/screens/PxUICursor.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/input/actions/PxActionDigital.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSound.h"
#include "pxl/util/PxSave.h"
#include "source/play/SaveRecordCheck.h"
#include "source/states/MenuState.h"

#include <algorithm>

LANG_DEFINE_CLASS(HatState, "HatState", nullptr)

void HatState::init(const lang::Dynamic& bgColor) {
    Super::init(bgColor);
    characters = SaveRecordCheck::PLAYER_SPRITES;
    character_index = 0;
}

void HatState::loadPreview(PxSprite& sprite, const std::string& sheet) {
    sprite.loadGraphic(lang::Dynamic("assets/images/" + sheet), true, 16, 16);
    if (const auto& animation = sprite.get_animation()) {
        animation->add("main", {0, 1, 2, 3}, 10, true);
        animation->play(std::string("main"));
    }
}

void HatState::create() {
    _xml_id = LAYOUT;
    _makeCursor = true;
    Super::create();
    if (_ui) _ui->setMode("normal");

    // Empty when the popup lies over another kind of screen; doAccessory then skips the title.
    parent = std::dynamic_pointer_cast<MenuState>(_parentState.lock());

    options = lang::make<PxSave>();
    // Without a binding the looks can still be tried on, but doAccessory stores nothing.
    if (!options->bind(MenuState::OPTIONS))
        platform::Log::warn("menus: the options cannot be read (" + options->bindError + "); defaults are used");

    cancel = lang::make<PxActionDigital>("cancel");
    cancel->addKey(27, -1);
    cancel->addGamepad(6, -1);

    if (_ui) {
        for (const char* name : {"button_left", "button_right"}) {
            if (auto widget = _ui->getAsset(name)) {
                widget->set_visible(true);
                widget->set_active(true);
            }
        }
    }

    std::weak_ptr<HatState> weak = std::static_pointer_cast<HatState>(lang::self(this));
    if (cursor) {
        cursor->callback = [weak](const std::string& event, const PxUICursor::Widget&) {
            auto self = weak.lock();
            if (self && event == "cursor_jump" && self->hover_sound) self->hover_sound->play();
        };
        cursor->setDefaultKeys(0x10010100);
        cursor->anchor = lang::make<Anchor>(0, 1, Anchor::CENTER, Anchor::BOTTOM, Anchor::CENTER, Anchor::TOP);
        cursor->makeGraphic(9, 2, PxColor(0xFF000000u));
        cursor->findVisibleLocation(0);
    }

    // The stored name as it is for the previews (the options' raw text), and
    // its place in the list (-1 when unlisted); a name that could reach
    // outside the images goes through the shared sheet check.
    const lang::Dynamic optionData = options->isBound() ? options->data : lang::Dynamic::object();
    const lang::Dynamic stored = optionData.field("player_sprite");
    const std::string storedName = stored.isNull() ? std::string(SaveRecordCheck::DEFAULT_SPRITE) : stored.toString();
    // The raw name is searched for but the checked one is shown: a stored name outside the list
    // gives index -1, while the previews take whatever sheet playerSprite returns.
    auto found = std::find(characters.begin(), characters.end(), storedName);
    character_index = found == characters.end() ? -1 : static_cast<std::int32_t>(found - characters.begin());
    const std::string shown = SaveRecordCheck::playerSprite(optionData);

    const double cx = PxG::width * 0.5, cy = PxG::height * 0.5;
    // Each preview is 16 wide, so the pair meets at the screen's centre: the first ends at cx, the
    // second starts there, flipped horizontally as its reflection. The mirror is added last, after
    // both.
    player = lang::make<PxSprite>(cx - 16, cy - 4);
    loadPreview(*player, shown);
    add(player);
    player2 = lang::make<PxSprite>(cx, cy - 4);
    loadPreview(*player2, shown);
    player2->set_flipX(true);
    add(player2);
    mirror = lang::make<PxSprite>(cx - 16, cy - 8, lang::Dynamic("assets/gfx/ui/mirror.png"));
    add(mirror);
}

void HatState::update(double elapsed) {
    Super::update(elapsed);
    if (cancel && cancel->check()) close();
}

void HatState::getEvent(const std::string& name, const std::shared_ptr<lang::Object>&, const lang::Dynamic&,
                        const std::shared_ptr<lang::Array>& params) {
    if (name == "over_button") {
        if (hover_sound) hover_sound->play();
        return;
    }
    if (name != "click_button" || !params || params->empty()) return;
    const std::string id = (*params)[0].toString();
    const auto count = static_cast<std::int32_t>(characters.size());
    if (id == "left") {
        // `count` is added before subtracting, since % on a negative int in C++ can give a
        // negative result: from index 0 this is (0 + 8 - 1) % 8 = 7, the last look.
        character_index = (character_index + count - 1) % count;
        doAccessory();
    } else if (id == "right") {
        // From 7 this wraps to 0, and from -1 it also gives 0, the first look.
        character_index = (character_index + 1) % count;
        doAccessory();
    } else if (id == "exit") {
        std::weak_ptr<HatState> weak = std::static_pointer_cast<HatState>(lang::self(this));
        // Closes when the sound has ended, unlike Escape or the pad, which close at once. Weak,
        // because the popup can be closed that way while the sound still plays.
        PxG::sound->play(lang::Dynamic(MenuState::SELECT_SOUND), 1, false, nullptr, false,
                         [weak] {
                             if (auto self = weak.lock()) self->close();
                         });
    }
}

void HatState::doAccessory() {
    const auto count = static_cast<std::int32_t>(characters.size());
    // Guards the array access below, as the index is -1 for a stored name outside the list.
    if (character_index < 0 || character_index >= count) return;
    const std::string& name = characters[static_cast<std::size_t>(character_index)];
    if (player) loadPreview(*player, name);
    if (player2) loadPreview(*player2, name);
    if (options && options->isBound()) {
        options->data.setField("player_sprite", name);
        // A failed write is only logged: the new look stays in options->data and on screen.
        if (!options->flush()) platform::Log::warn("menus: the options could not be written; they stay in memory");
    }
    if (auto title = parent.lock()) title->showPlayerSprite(name);
}

void HatState::destroy() {
    if (options) options->destroy();
    if (cancel) cancel->destroy();
    Super::destroy();
}
