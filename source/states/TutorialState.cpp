#include "source/states/TutorialState.h"

#include "lang/ClassInfo.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/addons/ui/layout/Anchor.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/screens/PxUICursor.h"
#include "pxl/addons/ui/text/PxUIText.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/input/actions/PxActionDigital.h"
#include "pxl/input/gamepad/PxGamepadManager.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSound.h"
#include "source/Constants.h"
#include "source/states/ConfirmState.h"
#include "source/states/MenuState.h"
#include "source/states/RequiredWidget.h"

#include <algorithm>
#include <cmath>
#include <numeric>

LANG_DEFINE_CLASS(TutorialState, "TutorialState", nullptr)

namespace tutorial_state {

constexpr std::int32_t KEY_ESCAPE = 27;
constexpr std::int32_t PAD_BACK = 6;
constexpr std::int32_t JUST_RELEASED = -1;

}  // namespace tutorial_state

void TutorialState::init(std::string item_, bool force_) {
    Super::init();
    item = std::move(item_);
    force = force_;
    tutorials = {
        "Release     to jump up to 3 spaces",
        "DAMAGED blocks can be SMASHED",
        "blocks can be PUSHED to close GAPS",
        "SPIKES can be knocked off",
        "jump IN PLACE",
        "VERY FAST",
        "JUMP FURTHER",
        "will protect you ONCE",
        "Hold     to stop at the next space",
        "Use an ODD number of jumps",
        "Press     to cancel your jump",
        "Jump back to the same place",
        "find the MAP and tutorials",
        "different paths mean different directions",
        "these blocks stop at CORNERS",
        "maps fill in nearby unexplored places ",
        "a compass shows nearby useful items",
    };
    tutorial_frames = {2, 2, 4, 2, 2, 1, 1, 2, 1, 3, 2, 1, 1, 5, 1, 1, 1};
    tutorial_icon = {"jump",       std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                     std::nullopt, std::nullopt, "jump",       std::nullopt, "cancel",     std::nullopt,
                     std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    tutorial_icon_x = {88, -1, -1, -1, -1, -1, -1, -1, 76, -1, 88, -1, -1, -1, -1, -1, -1};
}

std::int32_t TutorialState::topicIndex() const {
    const auto& topics = Constants::boots;
    const auto found = std::find(topics.begin(), topics.end(), item);
    if (found == topics.end()) return -1;
    const auto index = static_cast<std::int32_t>(found - topics.begin());
    // A topic past the tables (a longer list of topics) has nothing to show.
    return index < static_cast<std::int32_t>(tutorial_frames.size()) ? index : -1;
}

std::vector<std::int32_t> TutorialState::frames() const {
    const std::int32_t index = topicIndex();
    if (index < 0 || tutorial_frames[index] <= 0) return {};
    const std::int32_t first = std::accumulate(tutorial_frames.begin(), tutorial_frames.begin() + index, 0);
    std::vector<std::int32_t> list(static_cast<std::size_t>(tutorial_frames[index]));
    std::iota(list.begin(), list.end(), first);
    return list;
}

std::string TutorialState::get_tutorial_icon(const std::string& name) {
    const bool pad = PxG::gamepads && PxG::gamepads->firstActive;
    return std::string(pad ? "assets/gfx/ui/gamepad_" : "assets/gfx/ui/keyboard_") + name + ".png";
}

void TutorialState::create() {
    _xml_id = LAYOUT;
    _makeCursor = true;
    Super::create();

    if (cursor) {
        cursor->setDefaultKeys(0x10010100);
        cursor->anchor = lang::make<Anchor>(0, -10, Anchor::CENTER, Anchor::BOTTOM, Anchor::CENTER, Anchor::TOP);
        cursor->loadGraphic(lang::Dynamic(std::string(CURSOR_IMAGE)), true, 7, 14);
        cursor->findVisibleLocation(2);
    }

    cancel = lang::make<PxActionDigital>();
    cancel->addKey(tutorial_state::KEY_ESCAPE, tutorial_state::JUST_RELEASED);
    cancel->addGamepad(tutorial_state::PAD_BACK, tutorial_state::JUST_RELEASED);

    requiredWidget<PxUIText>(_ui, LAYOUT, ITEM_NAME, "PxUIText")->set_text(Constants::itemName(item));

    const std::int32_t index = topicIndex();

    // Picture and caption hang from the screen's middle line in whole
    // pixels, as the layout's frame, title and button do, so that all keep
    // together at every game height.
    const double middle = std::floor(PxG::height * 0.5);
    picture = lang::make<PxSprite>(PxG::width * 0.5 - FRAME_WIDTH / 2, middle - FRAME_HEIGHT / 2);
    picture->loadGraphic(lang::Dynamic(std::string(SHEET)), true, FRAME_WIDTH, FRAME_HEIGHT);
    if (const auto& animation = picture->get_animation()) {
        const auto list = frames();
        if (!list.empty()) {
            animation->add("play", list, 2, true);
            animation->play(std::string("play"));
        }
    }
    picture->scrollFactor.set(0, 0);
    add(picture);

    caption = lang::make<PxUIText>(PxG::width * 0.5 - 80, middle + FRAME_HEIGHT / 2 + 2, 160,
                                   index >= 0 ? std::optional<std::string>(tutorials[index]) : std::nullopt);
    caption->setFormat(std::string(MenuState::FONT), 5, PxColor(0xFFFFFFFFu), std::string("center"));
    caption->scrollFactor.set(0, 0);
    add(caption);

    if (index >= 0 && tutorial_icon[index]) {
        icon = lang::make<PxSprite>(tutorial_icon_x[index], caption->y,
                                    lang::Dynamic(get_tutorial_icon(*tutorial_icon[index])));
        icon->scrollFactor.set(0, 0);
        add(icon);
    }
}

void TutorialState::update(double elapsed) {
    Super::update(elapsed);
    if (cancel && cancel->check()) close();
}

void TutorialState::getEvent(const std::string& name, const std::shared_ptr<lang::Object>& sender,
                             const lang::Dynamic&, const std::shared_ptr<lang::Array>& params) {
    if (name == "over_button") {
        if (hover_sound) hover_sound->play();
        return;
    }
    if (name != "click_button" || !params || params->empty()) return;
    // A button still fading in (or out) takes no click.
    auto button = std::dynamic_pointer_cast<PxSprite>(sender);
    if (!button || button->alpha != 1) return;
    if (PxG::sound) PxG::sound->play(lang::Dynamic(std::string(ConfirmState::SELECT_SOUND)));
    if ((*params)[0].toString() == "close") close();
}

void TutorialState::destroy() {
    if (cancel) cancel->destroy();
    cancel = nullptr;
    picture = nullptr;
    caption = nullptr;
    icon = nullptr;
    Super::destroy();
}
