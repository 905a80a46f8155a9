/*
 * Shows the three save slots and acts on clicks on them, either to continue a saved game or to
 * start a new one, depending on load. Reading a slot fills its button and records its state in
 * slot_states, which the click handler later consults to decide between starting, asking first and
 * ignoring the click. Export and import go through file dialogs whose results arrive later as
 * events, so the slot being imported into is remembered in uploading_save_id until the text comes.
 * Confirmation questions run as sub-states with a callback, and outcomes are reported as a line of
 * text that fades out.
 */
#include "source/states/SavesState.h"

#include "lang/ClassInfo.h"
#include "lang/Exception.h"
#include "lang/Std.h"
#include "platform/app/Log.h"
#include "platform/events/Event.h"
#include "platform/system/FileReference.h"
#include "platform/text/TextField.h"
#include "pxl/PxG.h"
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/addons/ui/layout/Anchor.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/screens/PxUICursor.h"
#include "pxl/addons/ui/text/PxUIText.h"
#include "pxl/input/actions/PxActionDigital.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSound.h"
#include "pxl/text/PxText.h"
#include "pxl/text/PxTextFormat.h"
#include "pxl/text/PxTextFormatMarkerPair.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/util/PxSave.h"
#include "source/Constants.h"
#include "source/play/SaveRecordCheck.h"
#include "source/states/ConfirmState.h"
#include "source/states/MenuState.h"
#include "source/states/WinState.h"

#include <algorithm>
#include <cmath>

LANG_DEFINE_CLASS(SavesState, "SavesState", nullptr)

namespace saves_state {

std::string slotName(const std::string& slot) { return std::string(SaveRecordCheck::SLOT_PREFIX) + slot; }

// Swaps the prefix only when the id starts with it; an id without it comes back unchanged. With
// "download_" and "player_", "download_data_2" becomes "player_data_2".
std::string replacePrefix(const std::string& id, const std::string& from, const std::string& to) {
    return id.rfind(from, 0) == 0 ? to + id.substr(from.size()) : id;
}

}  // namespace saves_state

// Uses local time, not UTC. The format yields 19 characters for a four-digit year, well within the
// 64-byte buffer.
std::string SavesState::exportName(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    return std::string("quillbramble_") + buf + ".txt";
}

// Null when the parent state is gone or is not a MenuState, so callers have to test the result.
std::shared_ptr<MenuState> SavesState::title() const {
    return std::dynamic_pointer_cast<MenuState>(_parentState.lock());
}

// The order matters: the options give the current slot, the slots are then read, and the cursor is
// placed last, because reading a slot may take a marker out of the cursor's widget list and shift
// the positions after it.
void SavesState::create() {
    _makeCursor = true;
    _xml_id = LAYOUT;
    Super::create();
    clocks.clear();
    if (_ui) _ui->setMode("full");

    options = lang::make<PxSave>();
    if (!options->bind(MenuState::OPTIONS))
        platform::Log::warn("menus: the options cannot be read (" + options->bindError + "); defaults are used");

    std::vector<PxTextFormatMarkerPair> markers = {
        {lang::make<PxTextFormat>(PxColor(Constants::COLOR), false, false), std::string("<m>")},
        {lang::make<PxTextFormat>(PxColor(Constants::SECONDARY_COLOR), false, false), std::string("<b>")},
        {lang::make<PxTextFormat>(PxColor(0xFFFFFFFFu), false, false), std::string("<w>")},
    };

    // Options that could not be bound are treated like options with no stored choice, and both
    // select slot 1.
    const lang::Dynamic stored = options->isBound() ? options->data.field("save_slot") : lang::Dynamic();
    if (stored.isNull()) {
        active_save = 1;
    } else {
        // The stored value may be the full save name or the bare number: the slot prefix followed
        // by "2", or just "2", both give 2. Text that does not parse gives 0, which placeCursor()
        // treats as naming no slot.
        const std::string text = stored.toString();
        const std::string rest = text.rfind(SaveRecordCheck::SLOT_PREFIX, 0) == 0
                                     ? text.substr(std::string(SaveRecordCheck::SLOT_PREFIX).size())
                                     : text;
        active_save = lang::Std::parseInt(rest).value_or(0);
    }

    cancel = lang::make<PxActionDigital>("cancel");
    cancel->addKey(27, -1);
    cancel->addGamepad(1, -1);

    // The same marker opens and closes a run, so "<b>SAVED<b>" colours one word and "<w> game<w>"
    // returns to white for the rest.
    if (_ui)
        if (auto message = std::dynamic_pointer_cast<PxUIText>(_ui->getAsset("message")))
            message->applyMarkup(load ? "Continue <b>SAVED<b><w> game<w>" : "Start a <m>NEW<m><w> game<w>", markers);

    for (const char* slot : {"1", "2", "3"}) loadSaveSlot(slot);

    // The callback is stored in the cursor, which this state holds. Capturing a strong pointer
    // would make the two keep each other alive, so a weak one is locked on each call.
    std::weak_ptr<SavesState> weak = std::static_pointer_cast<SavesState>(lang::self(this));
    if (cursor) {
        cursor->callback = [weak](const std::string& event, const PxUICursor::Widget&) {
            auto self = weak.lock();
            if (self && event == "cursor_jump" && self->hover_sound) self->hover_sound->play();
        };
        cursor->setDefaultKeys(0x10010100);
        cursor->anchor = lang::make<Anchor>(0, 0, Anchor::LEFT, Anchor::TOP, Anchor::RIGHT, Anchor::TOP);
        cursor->loadGraphic(lang::Dynamic("assets/gfx/ui/cursor_bright.png"), true, 4, 11);
        placeCursor();
    }

    // This reference serves exports and is reused for each of them; imports create their own in
    // uploadData(). Despite its name, exportEnded is registered for the error event alone.
    file = lang::make<platform::FileReference>();
    const auto ended = lang::Func<void(platform::Event&)>::method(std::static_pointer_cast<SavesState>(lang::self(this)), &SavesState::exportEnded);
    file->addEventListener(platform::FileReference::IO_ERROR, ended);
}

// Takes the marker out of the cursor's list as well as hiding it, so that the cursor has no stop
// on a button the player cannot see. A layout without the marker is left as it is.
void SavesState::hideMarker(const std::string& slot) {
    if (!_ui) return;
    auto marker = _ui->getAsset("button_won_" + slot);
    if (!marker) return;
    if (cursor) cursor->removeWidget(marker);
    marker->set_active(false);
    marker->set_visible(false);
}

// Brings one slot's button, play time and marker in line with its stored content. It runs for each
// slot in create() and again after a successful import, so it has to undo what an earlier call set
// up. A missing button is tolerated: the state is still recorded.
void SavesState::loadSaveSlot(const std::string& slot) {
    auto button = _ui ? std::dynamic_pointer_cast<PxUIButton>(_ui->getAsset("save_slot_" + slot)) : nullptr;
    SlotRecords::Slot content = SlotRecords::read(saves_state::slotName(slot));
    slot_states[slot] = content.state;

    // Without this, a slot read again after an import would show the new play time on top of the
    // old one. The local pointer keeps the text alive between leaving the map and being destroyed.
    if (auto old = clocks.find(slot); old != clocks.end()) {
        auto text = old->second;
        clocks.erase(old);
        remove(text);
        text->destroy();
    }

    auto setLabel = [&](const std::string& label) {
        if (button && button->get_label()) button->get_label()->set_text(label);
    };
    // The first parameter is what getEvent() reads as the id of a click. An existing array keeps
    // its other entries; a button without parameters gets a new array.
    auto setFirstParam = [&](const std::string& value) {
        if (!button) return;
        auto params = button->params ? button->params : std::make_shared<lang::Array>();
        if (params->empty()) {
            params->push_back(lang::Dynamic(value));
        } else {
            (*params)[0] = lang::Dynamic(value);
        }
        button->set_params(params);
    };

    if (content.state == SlotRecords::State::RECORD) {
        const lang::Dynamic& record = content.record;
        // The area as the player reads it ("Dungeon"); an area the game does
        // not know shows as the record names it.
        const std::string area = SlotRecords::areaName(record.field("level"));
        const auto title = Constants::short_description.find(area);
        setLabel(title == Constants::short_description.end() ? area : title->second);
        if (button) {
            // The text box is as wide as the button but starts 4 pixels further left, so the
            // right-aligned time ends short of the button's edge. For a button at x 20 and width
            // 100 the box runs from 16 to 116, while the button ends at 120.
            auto time = lang::make<PxText>(button->x - 4, button->y, button->get_width(),
                                           SlotRecords::playTime(record.field("clock")));
            time->setFormat(std::string(MenuState::FONT), 5, PxColor(0xFFFFFFFFu), std::string("right"));
            clocks[slot] = time;
            add(time);
            // Reverses the dimming below, for a slot that was empty when the screen opened and has
            // since received an imported record.
            button->set_alpha(1);
            button->set_skipButtonUpdate(false);
        }
        setFirstParam(slot);
        // The marker stays only for a boolean true. A missing field or a value of another type
        // counts as not won.
        const lang::Dynamic won = record.field("won");
        if (!(won.isBool() && won.asBool())) hideMarker(slot);
    } else {
        const bool unreadable = content.state == SlotRecords::State::UNREADABLE;
        const bool unchecked = content.state == SlotRecords::State::UNCHECKED;
        // The wording matters beyond display: getEvent() searches the label for "empty" when a new
        // game is started on the slot.
        setLabel("Save Slot " + slot + (unreadable  ? " ( unreadable )"
                                        : unchecked ? " ( not checked )"
                                                    : " ( empty )"));
        hideMarker(slot);
        if (load) {
            // No branch of getEvent() matches "-1", so even a click that got through would start
            // nothing. Dimming the button and skipping its update are the visible side of the same
            // rule.
            setFirstParam("-1");
            if (button) {
                button->set_alpha(0.5);
                button->set_skipButtonUpdate(true);
            }
        } else if (unreadable || unchecked) {
            // Reaches the question before anything is overwritten (which an
            // unchecked slot never is).
            setFirstParam(slot);
        }
    }

    if (load && button) {
        // The one image for each of the three states (normal, highlighted,
        // pressed): a single asset would read as a strip of stacked frames.
        auto assets = std::make_shared<std::vector<lang::Dynamic>>(
            3, lang::Dynamic("assets/gfx/ui/buttons/button_secondary.png"));
        auto slices = std::make_shared<std::vector<std::optional<std::vector<std::int32_t>>>>(
            3, std::vector<std::int32_t>{6, 6, 12, 12});
        // Adding 0.5 before floor rounds to the nearest whole pixel, so a width of 79.5 gives 80
        // where a plain cast would give 79.
        button->loadGraphicSlice9(assets, static_cast<std::int32_t>(std::floor(button->get_width() + 0.5)),
                                  static_cast<std::int32_t>(std::floor(button->get_height() + 0.5)), slices);
    }
}

// Needs a cursor, which create() checks before calling. It must run after the slots are read, when
// the widget list has its final order.
void SavesState::placeCursor() {
    // The layout's order puts a finished game's marker between the slots,
    // so a list position names the current slot only while no marker
    // shows: the slot's own button is looked up instead.
    const auto current = _ui && active_save >= 1 && active_save <= 3
                             ? _ui->getAsset("save_slot_" + std::to_string(active_save))
                             : nullptr;
    if (current && cursor->_widgets) {
        const auto& widgets = *cursor->_widgets;
        const auto found = std::find(widgets.begin(), widgets.end(), current);
        if (found != widgets.end() && current->get_visible()) {
            cursor->set_location(static_cast<std::int32_t>(found - widgets.begin()));
            return;
        }
    }
    // Reached when active_save is outside 1 to 3, or when the slot's button is missing, hidden or
    // not in the cursor's list.
    cursor->findVisibleLocation(active_save, true, true);
}

// After cancel the method returns at once, so the base update does not run on a screen that has
// just been closed.
void SavesState::update(double elapsed) {
    if (cancel && cancel->check()) {
        PxG::sound->play(lang::Dynamic(MenuState::SELECT_SOUND));
        close();
        return;
    }
    Super::update(elapsed);
}

// Returns immediately; onConfirm runs later, if at all. Callers therefore capture weak pointers
// and copies of their strings, never references to locals.
void SavesState::ask(const std::string& question, lang::Func<void()> onConfirm) {
    openSubState(lang::make<ConfirmState>(question, std::move(onConfirm)));
}

// Dispatches on the first click parameter: a slot number, "confirm", or an id starting with
// "download_data_", "upload_data_" or "win_". An id outside these plays the click sound and does
// nothing else; a click without parameters is ignored before the sound.
void SavesState::getEvent(const std::string& name, const std::shared_ptr<lang::Object>& sender,
                          const lang::Dynamic&, const std::shared_ptr<lang::Array>& params) {
    if (name == "over_button") {
        if (hover_sound) hover_sound->play();
        return;
    }
    if (name != "click_button" || !params || params->empty()) return;
    PxG::sound->play(lang::Dynamic(MenuState::SELECT_SOUND));
    const std::string id = (*params)[0].toString();
    std::weak_ptr<SavesState> weak = std::static_pointer_cast<SavesState>(lang::self(this));

    if (id == "1" || id == "2" || id == "3") {
        if (load) {
            // A slot that is not a checked record is never continued.
            if (slot_states[id] == SlotRecords::State::RECORD) select_save(id);
            return;
        }
        auto button = std::dynamic_pointer_cast<PxUIButton>(sender);
        std::string label = button && button->get_label() ? button->get_label()->text : std::string();
        if (slot_states[id] == SlotRecords::State::EMPTY || (slot_states[id] != SlotRecords::State::UNREADABLE &&
                                                             label.find("empty") != std::string::npos)) {
            select_save(id);
            return;
        }
        // The check for an unreadable file is made inside the callback, so it looks at the slot as
        // it is when the player confirms, not as it was when the question opened.
        ask(OVERWRITE_QUESTION, [weak, id] {
            auto self = weak.lock();
            if (!self) return;
            // An unreadable slot's file is kept aside first; one that cannot
            // be is not overwritten.
            if (!SlotRecords::setAsideIfUnreadable(saves_state::slotName(id))) {
                self->showMessage(KEPT);
                return;
            }
            self->select_save(id);
        });
    } else if (id == "confirm") {
        close();
    } else if (id.rfind("download_data_", 0) == 0) {
        const std::string saveName = saves_state::replacePrefix(id, "download_", "player_");
        ask(DOWNLOAD_QUESTION, [weak, saveName] {
            if (auto self = weak.lock()) self->downloadData(saveName);
        });
    } else if (id.rfind("upload_data_", 0) == 0) {
        const std::string saveName = saves_state::replacePrefix(id, "upload_", "player_");
        ask(UPLOAD_QUESTION, [weak, saveName] {
            if (auto self = weak.lock()) self->uploadData(saveName);
        });
    } else if (id.rfind("win_", 0) == 0) {
        // "win_3" becomes "player_data_3", the save whose ending is shown. This switches the whole
        // state instead of opening a sub-state.
        PxG::switchState(lang::make<WinState>(saves_state::replacePrefix(id, "win_", "player_data_")));
    }
}

// Stores the choice before starting the game, so the options already name the new slot when
// playgame() runs. A failed flush is only logged and the game starts regardless. When the parent
// is not the title screen, the screen just closes.
void SavesState::select_save(const std::string& slot) {
    if (options && options->isBound()) {
        options->data.setField("save_slot", saves_state::slotName(slot));
        if (!options->flush()) platform::Log::warn("menus: the options could not be written; they stay in memory");
    }
    if (auto menu = title()) menu->playgame(load);
    close();
}

// Exports the record's text exactly as stored, without decoding it. The value is taken out before
// the save is destroyed. A save that cannot be bound or holds no text ends the export without a
// message.
void SavesState::downloadData(const std::string& saveName) {
    auto save = lang::make<PxSave>();
    if (!save->bind(saveName)) return;
    const lang::Dynamic stored = save->data.field(SaveRecordCheck::RECORD_FIELD);
    save->destroy();
    if (!stored.isString()) return;
    if (file) file->save(stored.asString(), exportName(std::time(nullptr)));
}

void SavesState::exportEnded(platform::Event& event) {
    fileFailed(event, "menus: the export to ", "Could not save the file: ");
}

void SavesState::importFailed(platform::Event& event) {
    fileFailed(event, "menus: the import of ", "Could not load save file: ");
}

// Shared by export and import, which differ only in wording. An empty path is logged as "a file
// not chosen". The path is also passed to showMessage() separately, so that it can be shortened
// inside the reason if the line is too long.
void SavesState::fileFailed(platform::Event& event, const std::string& logged, const std::string& shown) {
    auto target = std::dynamic_pointer_cast<platform::FileReference>(event.target());
    const std::string reason = target ? target->errorText : std::string("unknown error");
    const std::string path = target ? target->path : std::string();
    platform::Log::warn(logged + (path.empty() ? std::string("a file not chosen") : path) + " failed (" + reason + ")");
    showMessage(shown + reason, path);
}

// Names the origin of the imported text for the log: the chosen file's path, or a fixed phrase
// when there is no path, as when the text comes through callFromJava().
std::string SavesState::importSource() const {
    if (upload_file && !upload_file->path.empty()) return upload_file->path;
    return "a host's text";
}

// Starts an import that finishes in later events. The target slot is remembered first, and the
// listeners are attached before browse() so that no event can be missed.
void SavesState::uploadData(const std::string& saveName) {
    uploading_save_id = saveName;
    auto reference = lang::make<platform::FileReference>();
    auto self = std::static_pointer_cast<SavesState>(lang::self(this));
    reference->addEventListener(platform::FileReference::COMPLETE,
                                lang::Func<void(platform::Event&)>::method(self, &SavesState::processSaveFileComplete));
    reference->addEventListener(platform::FileReference::SELECT,
                                lang::Func<void(platform::Event&)>::method(self, &SavesState::processSaveFileSelect));
    reference->addEventListener(platform::FileReference::IO_ERROR,
                                lang::Func<void(platform::Event&)>::method(self, &SavesState::importFailed));
    // This member keeps the reference alive once the method returns; the callback in
    // processSaveFileSelect() holds it only weakly.
    upload_file = reference;
    reference->browse();
}

// Choosing a file does not read it yet. Only a confirmed question calls load(), whose completion
// leads to processSaveFileComplete().
void SavesState::processSaveFileSelect(platform::Event& event) {
    auto target = std::dynamic_pointer_cast<platform::FileReference>(event.target());
    if (!target) return;
    std::weak_ptr<platform::FileReference> weakTarget = target;
    ask(ERASE_QUESTION, [weakTarget] {
        if (auto reference = weakTarget.lock()) reference->load();
    });
}

// Turns the outcome into a message in every case: the text returned by the import, or the error
// text when a lang::Exception is thrown. Missing data is processed as empty text.
void SavesState::processSaveFileComplete(platform::Event& event) {
    auto target = std::dynamic_pointer_cast<platform::FileReference>(event.target());
    std::string message;
    try {
        const std::string text = target && target->data
                                     ? std::string(target->data->begin(), target->data->end())
                                     : std::string();
        message = processSaveFileString(text);
    } catch (const lang::Exception& e) {
        message = e.what();
    }
    // Cleared after success and failure alike, so text arriving through callFromJava() is ignored
    // until another import is started.
    uploading_save_id.reset();
    showMessage(message, target ? target->path : std::string());
}

// Returns the message to show, or "" when no import is pending. The steps go from harmless to
// destructive: check the text, set an unreadable file aside, bind, and only then replace the
// record. A refusal at one of the earlier steps leaves the slot's record unreplaced. The pending
// name must begin with the slot prefix, since the end of the method strips it by length alone.
std::string SavesState::processSaveFileString(const std::string& text) {
    if (!uploading_save_id) return "";
    const std::string saveName = *uploading_save_id;
    const std::string source = importSource();
    // The decoder's own error propagates; every refusal is logged.
    if (SlotRecords::imported(saveName, text, source).isNull()) return CORRUPTED;

    // The slot's own file, when unreadable, is kept aside before it is
    // replaced.
    if (!SlotRecords::setAsideIfUnreadable(saveName)) {
        platform::Log::warn("menus: the import of " + source + " failed (" + saveName +
                            " could not be kept aside); it is not overwritten");
        return KEPT_IMPORT;
    }
    auto save = lang::make<PxSave>();
    if (!save->bind(saveName)) {
        platform::Log::warn("menus: the import of " + source + " failed (" + saveName + " cannot be bound: " +
                            save->bindError + ")");
        return "Could not load save file: the slot cannot be written.";
    }
    // Read before the field is overwritten, because it is what gets put back if the write fails.
    const lang::Dynamic old = save->data.field(SaveRecordCheck::RECORD_FIELD);
    save->data.setField(SaveRecordCheck::RECORD_FIELD, text);
    bool written = false;
    // A write can fail by returning false or by throwing. Both leave written false and share the
    // rollback below; they differ only in what is logged.
    try {
        written = save->flush();
        if (!written)
            platform::Log::warn("menus: the import of " + source + " failed (" + saveName +
                                " could not be written); the slot keeps its old record");
    } catch (const lang::Exception& e) {
        platform::Log::warn("menus: the import of " + source + " failed (" + saveName + " could not be written: " +
                            e.what() + "); the slot keeps its old record");
    }
    if (!written) {
        // Memory keeps the old record, so the exit write cannot store it.
        save->data.setField(SaveRecordCheck::RECORD_FIELD, old);
        save->destroy();
        return "Could not load save file: the slot could not be written.";
    }
    save->destroy();
    // Cutting off the prefix leaves the bare slot number, such as "2", which loadSaveSlot() needs
    // to find the widgets. The re-read updates the label, the time and slot_states, so the
    // imported slot can be used straight away.
    loadSaveSlot(saveName.substr(std::string(SaveRecordCheck::SLOT_PREFIX).size()));
    return LOADED;
}

// A second way in for imported text, without a file. It is accepted only while uploadData() has
// left a target slot; otherwise the call does nothing.
void SavesState::callFromJava(const std::string& text) {
    if (!uploading_save_id) return;
    std::string message;
    try {
        message = processSaveFileString(text);
    } catch (const lang::Exception& e) {
        message = e.what();
    }
    showMessage(message);
}

// Replaces each occurrence of path in text by its start and end joined with "...", keeping `keep`
// characters in total. With keep 13, head is 6, so the first 6 and the last 7 remain. An empty
// path returns at the first check, which also keeps the loop below from searching for an empty
// string.
std::string SavesState::shortenedPath(const std::string& text, const std::string& path, std::size_t keep) {
    const std::size_t length = lang::Std::charLength(path);
    if (keep >= length) return text;
    const std::size_t head = keep / 2;
    const std::string shortened =
        lang::Std::charSubstr(path, 0, head) + "..." + lang::Std::charSubstr(path, length - (keep - head));
    std::string out;
    for (std::size_t at = 0;;) {
        const std::size_t found = text.find(path, at);
        if (found == std::string::npos) return out + text.substr(at);
        out += text.substr(at, found - at) + shortened;
        // Lengths to keep are counted in characters, but the search works in bytes, so the step
        // past a match uses path.size(). Mixing the two would misplace the cut in paths with
        // multi-byte characters.
        at = found + path.size();
    }
}

// Shows text on one line, shortening the path inside it first and the whole message only if that
// is not enough. An empty path skips the first stage because its length is not above the minimum.
void SavesState::showMessage(const std::string& text, const std::string& path) {
    auto message = lang::make<PxText>(0, PxG::height * 0.5 + 30, PxG::width, text);
    message->scrollFactor.set(0, 0);
    message->setFormat(std::string(MenuState::FONT), 5, PxColor(Constants::SECONDARY_COLOR), std::string("center"));
    // The most characters that keep the text on one line, found by halving:
    // first of the path, then (the path at its shortest) of the text.
    auto oneLine = [&](const std::string& candidate) {
        message->set_text(candidate);
        return message->textField->numLines() <= 1;
    };
    auto longestFitting = [&](std::size_t low, std::size_t high, const auto& make) {
        // `make(low)` is taken when nothing longer fits.
        while (low < high) {
            // Rounds up, so that mid is above low and the loop moves on even when high is low + 1.
            // From 12 and 20 it tries 16; if that fits it tries 18, and if that does not, 17 is
            // the last candidate.
            const std::size_t mid = low + (high - low + 1) / 2;
            if (oneLine(make(mid)))
                low = mid;
            else
                high = mid - 1;
        }
        return make(low);
    };
    std::string shown = text;
    if (!oneLine(shown)) {
        constexpr std::size_t SHORTEST_PATH = 12;
        const std::size_t pathLength = lang::Std::charLength(path);
        if (text.find(path) != std::string::npos && pathLength > SHORTEST_PATH)
            shown = longestFitting(SHORTEST_PATH, pathLength,
                                   [&](std::size_t keep) { return shortenedPath(text, path, keep); });
        if (!oneLine(shown)) {
            const std::string whole = shown;
            shown = longestFitting(0, lang::Std::charLength(whole),
                                   [&](std::size_t keep) { return lang::Std::shorten(whole, keep); });
        }
    }
    // Measuring leaves the last candidate tried in the text object, which need not be the one
    // chosen, so the result is set again.
    message->set_text(shown);
    message->set_alpha(0);
    add(message);
    messages.push_back(message);
    // The fade-in takes 0.25 seconds. The fade-out waits 2.25 seconds from the same start, so the
    // message is gone after 2.5 seconds. The two do not overlap, which matters because both drive
    // alpha.
    PxTween::tween(lang::Dynamic(message), lang::Dynamic::object({{"alpha", 1}}), 0.25);
    PxTween::tween(lang::Dynamic(message), lang::Dynamic::object({{"alpha", 0}}), 0.25,
                   lang::Dynamic::object({{"startDelay", 2.25}}));
}

// The null checks cover a state destroyed before create() made these objects. Releasing
// upload_file also ends a pending import question's hold on the file, since its callback can no
// longer lock the reference once nothing else owns it.
void SavesState::destroy() {
    if (options) options->destroy();
    if (cancel) cancel->destroy();
    clocks.clear();
    messages.clear();
    file = nullptr;
    upload_file = nullptr;
    Super::destroy();
}
