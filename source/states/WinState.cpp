#include "source/states/WinState.h"
#include "source/states/MusicNote.h"

#include "lang/ClassInfo.h"
#include "platform/app/Log.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/addons/display/PxTiledSprite.h"
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/screens/PxUICursor.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/input/actions/PxActionDigital.h"
#include "pxl/math/PxRandom.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/text/PxText.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/util/PxSave.h"
#include "source/play/SaveRecordCheck.h"
#include "source/states/ConfirmState.h"
#include "source/states/MenuState.h"
#include "source/states/RequiredWidget.h"
#include "source/states/SlotRecords.h"

#include <cmath>

LANG_DEFINE_CLASS(WinState, "WinState", nullptr)

namespace win_state {

constexpr std::int32_t KEY_ESCAPE = 27;
constexpr std::int32_t PAD_START = 7;
constexpr std::int32_t JUST_RELEASED = -1;

std::size_t lengthOf(const lang::Dynamic& value) {
    const auto list = value.isArray() ? value.asArray() : nullptr;
    return list ? list->size() : 0;
}

long long countContaining(const lang::Dynamic& items, const std::string& piece) {
    const auto list = items.isArray() ? items.asArray() : nullptr;
    if (!list) return 0;
    long long n = 0;
    for (const auto& item : *list)
        if (item.isString() && item.toString().find(piece) != std::string::npos) ++n;
    return n;
}

}  // namespace win_state

std::string WinState::plural(long long count, const char* word) {
    if (count == 1) return "";
    return word ? word : "s";
}

long long WinState::share(double part, long long total) {
    if (total <= 0 || !std::isfinite(part) || part <= 0) return 0;
    const double value = std::floor(100.0 * part / static_cast<double>(total));
    return value >= 100 ? 100 : static_cast<long long>(value);
}

std::vector<std::string> WinState::statistics(const lang::Dynamic& record) {
    using win_state::countContaining;
    using win_state::lengthOf;
    const bool has = record.isObject();
    const lang::Dynamic items = has ? record.field("items") : lang::Dynamic();
    const auto smashed = static_cast<long long>(has ? lengthOf(record.field("smashed")) : 0);
    const auto stomped = static_cast<long long>(has ? lengthOf(record.field("stomped")) : 0);
    const auto songs = static_cast<long long>(has ? lengthOf(record.field("songs")) : 0);

    long long total = 0;
    long long mapped = 0;
    const lang::Dynamic solids = has ? record.field("solids") : lang::Dynamic();
    if (solids.isArray())
        for (const auto& column : *solids.asArray())
            if (column.isArray())
                for (const auto& cell : *column.asArray()) {
                    if (!cell.isNumber()) continue;
                    const double value = cell.asFloat();
                    if (value > 0) ++total;
                    if (value > 1) ++mapped;
                }
    const lang::Dynamic explored = has ? record.field("explored") : lang::Dynamic();
    const double exploredCount = explored.isNumber() ? explored.asFloat() : 0;

    return {
        "thank you for playing!!",
        "",
        std::to_string(smashed) + " damaged block" + plural(smashed) + " smashed.",
        std::to_string(stomped) + " spike" + plural(stomped) + " stomped.",
        std::to_string(countContaining(items, "Map")) + "/6 maps found.",
        std::to_string(countContaining(items, "Compass")) + "/6 compasses found.",
        std::to_string(songs) + "/10 music tracks found.",
        std::to_string(countContaining(items, "Boots")) + "/8 boots found.",
        std::to_string(share(static_cast<double>(mapped), total)) + "% mapped.",
        std::to_string(share(exploredCount, total)) + "% explored.",
    };
}

void WinState::create() {
    _xml_id = LAYOUT;
    _makeCursor = true;
    if (PxG::sound) PxG::sound->play(lang::Dynamic("assets/sounds/door.wav"));

    // Only a record that passes the shared check is reported; anything else
    // shows zeros.
    const SlotRecords::Slot slot = SlotRecords::read(save_slot);
    if (slot.state != SlotRecords::State::RECORD)
        platform::Log::warn("end screen: " + save_slot + " holds no readable record; its statistics show zeros");
    messages = statistics(slot.state == SlotRecords::State::RECORD ? slot.record : lang::Dynamic());

    auto floor = lang::make<PxTiledSprite>(lang::Dynamic("assets/data/end.png"), PxG::width * 10, 16, true, true);
    floor->x = 0;
    floor->y = PxG::height - 40;
    add(floor);

    auto options = lang::make<PxSave>();
    const lang::Dynamic optionData = options->bind(MenuState::OPTIONS) ? options->data : lang::Dynamic::object();
    const std::string sheet = SaveRecordCheck::playerSprite(optionData);
    options->destroy();

    p = lang::make<PxSprite>(PxG::width * 0.5, PxG::height - 52);
    p->loadGraphic(lang::Dynamic("assets/images/" + sheet), true, 16, 16);
    if (const auto& animation = p->get_animation()) {
        animation->add("main", {0, 1, 2, 3}, 10, true);
        animation->play(std::string("main"));
    }
    p->velocity.set(20, 0);
    add(p);

    frame = lang::make<PxSprite>(0, 0, lang::Dynamic("assets/images/goal_frame.png"));
    add(frame);

    auto title = lang::make<PxText>(4, 4, PxG::width, std::string("Escaped!"), 16);
    title->setFormat(std::string("assets/fonts/Picory.ttf"), 16, PxColor(0xFFFFFFFFu), std::string("left"));
    title->scrollFactor.set(0, 0);
    title->set_alpha(0);
    add(title);
    PxTween::tween(lang::Dynamic(title), lang::Dynamic::object({{"alpha", 1}}), 0.5,
                   lang::Dynamic::object({{"startDelay", 0}}));

    Super::create();

    auto button = requiredWidget<PxUIButton>(_ui, LAYOUT, MAIN_MENU, "PxUIButton");
    _ui->setScrollFactor(0, 0);
    button->set_alpha(0);
    PxTween::tween(lang::Dynamic(std::static_pointer_cast<PxSprite>(button)), lang::Dynamic::object({{"alpha", 1}}),
                   1.0, lang::Dynamic::object({{"startDelay", 2}}));

    if (PxG::camera) {
        PxG::camera->follow(p, PxCameraFollowStyle::TOPDOWN, 1);
        if (PxG::camera->targetOffset)
            PxG::camera->targetOffset->set(-(PxG::width * 0.5 - 64), -(PxG::height * 0.5 - 24));
        PxG::camera->fade(0xFF000000u, 0.5, true);
    }

    menu = lang::make<PxActionDigital>();
    menu->addKey(win_state::KEY_ESCAPE, win_state::JUST_RELEASED);
    menu->addGamepad(win_state::PAD_START, win_state::JUST_RELEASED);

    if (cursor) {
        cursor->setDefaultKeys(0x10010100);
        cursor->loadGraphic(lang::Dynamic("assets/images/cursor_simple.png"), true, 7, 14);
        cursor->scrollFactor.set(0, 0);
    }
}

void WinState::update(double elapsed) {
    Super::update(elapsed);
    if (frame && p) {
        frame->x = p->x - frame->get_width() * 0.5 + 8;
        frame->y = p->y - frame->get_height() * 0.5 + 8;
    }
    do_notes(elapsed);
    do_messages(elapsed);
    if (menu && menu->check()) {
        if (PxG::sound) PxG::sound->play(lang::Dynamic(std::string(ConfirmState::SELECT_SOUND)));
        askMainMenu();
    }
}

void WinState::askMainMenu() {
    openSubState(lang::make<ConfirmState>(std::string(QUESTION), lang::Func<void()>([] {
                                              PxG::switchState(lang::make<MenuState>());
                                          })));
}

void WinState::do_messages(double elapsed) {
    if (message_cooldown > 0) {
        message_cooldown -= elapsed;
        return;
    }
    if (messages.empty()) return;
    const std::string line = messages.back();
    messages.pop_back();
    const auto n = static_cast<double>(messages.size());
    const double top = PxG::height * 0.5 + 32;
    auto text = lang::make<PxText>(4, top, PxG::width - 8, line);
    text->setFormat(std::string(MenuState::FONT), 5, PxColor(0xFFFFFFFFu), std::string("left"));
    text->scrollFactor.set(0, 0);
    text->set_alpha(0);
    add(text);
    shown.push_back(text);
    PxTween::tween(lang::Dynamic(text), lang::Dynamic::object({{"y", top - 8 * n}}), 0.5 * n + 1);
    PxTween::tween(lang::Dynamic(text), lang::Dynamic::object({{"alpha", 1}}), 1.5);
    message_cooldown = 1.0;
}

void WinState::do_notes(double elapsed) {
    if (note_cooldown > 0) {
        note_cooldown -= elapsed;
        return;
    }
    if (!p) return;
    note_cooldown = MusicNote::spawn(std::static_pointer_cast<PxTypedGroup<PxBasic>>(lang::self(this)), p->x, p->y);
}

void WinState::getEvent(const std::string& name, const std::shared_ptr<lang::Object>&, const lang::Dynamic&,
                        const std::shared_ptr<lang::Array>& params) {
    if (name == "over_button") {
        if (PxG::sound) PxG::sound->play(lang::Dynamic(std::string(HOVER_SOUND)));
        return;
    }
    if (name != "click_button" || !params || params->empty()) return;
    if (PxG::sound) PxG::sound->play(lang::Dynamic(std::string(ConfirmState::SELECT_SOUND)));
    if ((*params)[0].toString() == "main_menu") askMainMenu();
}

void WinState::destroy() {
    if (menu) menu->destroy();
    menu = nullptr;
    p = nullptr;
    frame = nullptr;
    shown.clear();
    Super::destroy();
}
