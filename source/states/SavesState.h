#pragma once

#include "source/states/DorivodozoPopup.h"
#include "source/states/SlotRecords.h"

#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>

class MenuState;
class PxActionDigital;
class PxSave;
class PxText;
namespace platform {
class Event;
class FileReference;
}  // namespace platform

// The save-slot popup over the title menu, to continue a saved game (`load`
// true) or start a new one: each slot's area and play time, finished games
// marked, and the export of a slot to a text file and the import of one.
// Every record shown, continued or imported passes the shared record check
// first; an unreadable slot is shown as such and overwritten only after the
// question, its file kept aside.
class SavesState : public DorivodozoPopup {
    LANG_CLASS(SavesState, DorivodozoPopup)
public:
    static constexpr const char* LAYOUT = "saves";
    static constexpr const char* LOADED = "Save file loaded successfully!";
    static constexpr const char* CORRUPTED = "Could not load save file: data is corrupted.";
    static constexpr const char* OVERWRITE_QUESTION = "Your old save will be lost.  Continue?";
    static constexpr const char* DOWNLOAD_QUESTION = "Download save data?";
    static constexpr const char* UPLOAD_QUESTION = "Upload a save file from the demo?";
    static constexpr const char* ERASE_QUESTION = "The existing save will be erased.  Continue?";
    // An unreadable slot whose file cannot be kept aside is not overwritten.
    static constexpr const char* KEPT = "Could not start a new game: the old save could not be kept aside.";
    static constexpr const char* KEPT_IMPORT = "Could not load save file: the old save could not be kept aside.";

    bool load = false;
    std::shared_ptr<PxSave> options;
    std::shared_ptr<PxActionDigital> cancel;
    std::shared_ptr<platform::FileReference> file;
    // The file object of the latest import (each import makes its own).
    std::shared_ptr<platform::FileReference> upload_file;
    std::int32_t active_save = 1;
    std::optional<std::string> uploading_save_id;
    std::map<std::string, std::shared_ptr<PxText>> clocks;
    // What each slot held when it was last filled, by slot number text.
    std::map<std::string, SlotRecords::State> slot_states;
    // The result texts shown, oldest first.
    std::vector<std::shared_ptr<PxText>> messages;

    void create() override;
    void update(double elapsed) override;
    void getEvent(const std::string& name, const std::shared_ptr<lang::Object>& sender, const lang::Dynamic& data,
                  const std::shared_ptr<lang::Array>& params) override;
    void destroy() override;

    void loadSaveSlot(const std::string& slot);
    void select_save(const std::string& slot);

    void downloadData(const std::string& saveName);
    void uploadData(const std::string& saveName);
    void processSaveFileSelect(platform::Event& event);
    void processSaveFileComplete(platform::Event& event);
    // Checks and stores an imported text in the slot of the import under
    // way; the message to show. A text that does not decode raises the
    // decoder's error.
    std::string processSaveFileString(const std::string& text);
    // A host's own file text for the slot of the import under way; ignored
    // when no import is under way.
    void callFromJava(const std::string& text);
    // Shows a result text on one line: when it would take more, every
    // occurrence of `path` in it loses characters from its middle ("...")
    // until it fits, and a text still too long is cut at its end.
    void showMessage(const std::string& text, const std::string& path = "");
    // `text` with each occurrence of `path` kept to its first and last
    // characters, `keep` in all, joined by "..." (unchanged when the path
    // has no more than that).
    static std::string shortenedPath(const std::string& text, const std::string& path, std::size_t keep);

    // "quillbramble_" + the local time as "%Y-%m-%d %H:%M:%S" + ".txt".
    static std::string exportName(std::time_t when);

protected:
    SavesState() = default;
    void init(bool load_ = false) {
        Super::init();
        load = load_;
    }

private:
    void ask(const std::string& question, lang::Func<void()> onConfirm);
    // Selects the current slot's own button (`active_save`); without one,
    // list position `active_save`.
    void placeCursor();
    void hideMarker(const std::string& slot);
    void exportEnded(platform::Event& event);
    void importFailed(platform::Event& event);
    // A failed export or import ("ioError"): logged with the chosen file's
    // path (`logged` before it) and the reason, shown after `shown`.
    void fileFailed(platform::Event& event, const std::string& logged, const std::string& shown);
    // The chosen file of the import under way, for log lines; "a host's
    // text" for one given through callFromJava.
    std::string importSource() const;
    std::shared_ptr<MenuState> title() const;
};
