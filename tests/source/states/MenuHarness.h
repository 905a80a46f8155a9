#pragma once

#include "lang/Exception.h"
#include "lang/Serializer.h"
#include "lang/Unserializer.h"
#include "platform/app/Log.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetManifest.h"
#include "platform/assets/Assets.h"
#include "platform/audio/SoundMixer.h"
#include "platform/storage/SharedObject.h"
#include "platform/storage/Storage.h"
#include "platform/system/FileDialogRunner.h"
#include "platform/system/FileReference.h"
#include "platform/system/UrlOpener.h"
#include "platform/text/Font.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/PxState.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/util/PxSave.h"
#include "source/play/SaveRecordCheck.h"
#include "source/states/MenuState.h"
#include "source/states/SlotRecords.h"
#include "tests/TestSupport.h"
#include "tests/platform/system/SystemTestSupport.h"
#include "tests/pxl/input/InputTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace menutest {

// Stands in for the play state: remembers how it was asked to start.
class ProbePlayState : public PxState {
    LANG_CLASS(ProbePlayState, PxState)
public:
    bool load = false;

protected:
    ProbePlayState() = default;
    void init(bool load_) {
        Super::init();
        load = load_;
    }
};

// The game's menus in a running game (the InputTest's application, window
// and fake clock) with the game's real manifest, layouts and assets, sounds
// on the emulated output, a fresh save directory, a stand-in file dialog, a
// stand-in play state and URL opener, the log captured, and a small level
// (40 x 30 tiles, one region over all of it) to check records against.
// The musical notes of a scene (the sprites of "assets/images/notes.png"),
// followed step by step: the step each was first seen on and the step it
// was first seen gone (out of the members or no longer existing).
struct NoteLog {
    struct Note {
        std::shared_ptr<PxSprite> sprite;
        int made;
        int gone = -1;
    };
    std::vector<Note> notes;

    void look(const PxTypedGroup<PxBasic>& scene, int step) {
        std::vector<std::shared_ptr<PxSprite>> now;
        for (const auto& member : *scene.members) {
            auto sprite = std::dynamic_pointer_cast<PxSprite>(member);
            if (sprite && sprite->exists && sprite->graphic && sprite->graphic->assetsKey &&
                *sprite->graphic->assetsKey == "assets/images/notes.png")
                now.push_back(sprite);
        }
        for (auto& note : notes)
            if (note.gone < 0 && std::find(now.begin(), now.end(), note.sprite) == now.end()) note.gone = step;
        for (const auto& sprite : now) {
            bool known = false;
            for (const auto& note : notes) known = known || note.sprite == sprite;
            if (!known) notes.push_back({sprite, step});
        }
    }

    // Each gap between two notes is 1 to 4 quarter seconds (15 steps each,
    // plus the step on which the count-down is seen to have run out),
    // more than one length occurs, and each note leaves half a second
    // after it came.
    void expectPacedAndFaded() const {
        std::vector<int> quarters;
        for (std::size_t i = 1; i < notes.size(); ++i) {
            const int gap = notes[i].made - notes[i - 1].made;
            const int k = (gap + 7) / 15;
            EXPECT_TRUE(k >= 1 && k <= 4 && gap >= 15 * k && gap <= 15 * k + 2) << "note " << i << ": gap " << gap;
            if (std::find(quarters.begin(), quarters.end(), k) == quarters.end()) quarters.push_back(k);
        }
        EXPECT_GE(quarters.size(), 2u) << "the gaps are drawn at random";
        for (std::size_t i = 0; i < notes.size(); ++i)
            if (notes[i].gone >= 0) {
                const int life = notes[i].gone - notes[i].made;
                EXPECT_TRUE(life >= 29 && life <= 32) << "note " << i << " lived " << life << " steps";
            }
    }
};

class MenuTest : public inputtest::InputTest {
protected:
    void SetUp() override {
        platform::Log::setSink([this](const std::string& line) { log.push_back(line); });
        platform::SoundMixer::setOutput(platform::SoundMixer::Output::EMULATED);
        storage = testsupport::tempDir("qb-menus");
        platform::Storage::setRoot(storage);
        platform::Storage::setApplication("q3lun", "quillbramble");
        platform::SharedObject::forgetAll();
        saveDir = storage + "/q3lun/quillbramble/";
        platform::Assets::unloadLibraries();
        platform::Font::clearRegistry();
        const std::string manifest = testsupport::sourceDir() + "/manifest/default.json";
        auto library =
            platform::AssetLibrary::fromManifest(platform::AssetManifest::fromFile(manifest), manifest);
        ASSERT_TRUE(library);
        platform::Assets::registerLibrary("default", library);
        dialogs = std::make_shared<systemtest::FakeDialogRunner>();
        platform::FileDialogRunner::setCurrent(dialogs);
        SaveRecordCheck::Level level;
        level.columns = 40;
        level.rows = 30;
        level.regions.push_back({0, 0, 320, 240});
        SlotRecords::setLevel(level);
        MenuState::playStateFactory = [this](bool load) -> std::shared_ptr<PxState> {
            auto state = lang::make<ProbePlayState>(load);
            started.push_back(state);
            return state;
        };
        MenuState::urlOpener = [this](const std::string& address) {
            opened.push_back(address);
            return true;
        };
        InputTest::SetUp();
    }
    void TearDown() override {
        if (game->_state) game->_state->destroy();
        InputTest::TearDown();
        for (int i = 0; i < 4; ++i) platform::FileReference::pollAll();
        MenuState::playStateFactory = nullptr;
        MenuState::urlOpener = &platform::UrlOpener::open;
        SlotRecords::setLevel(std::nullopt);
        platform::FileDialogRunner::setCurrent(nullptr);
        platform::Assets::unloadLibraries();
        platform::Font::clearRegistry();
        platform::SharedObject::forgetAll();
        platform::Storage::setRoot("");
        platform::Log::setSink(nullptr);
    }

    // Makes `state` the game's state and runs steps until it is current.
    template <class T>
    std::shared_ptr<T> start(std::shared_ptr<T> state) {
        game->_requestedState = state;
        for (int i = 0; i < 5 && game->_state != state; ++i) step();
        EXPECT_EQ(game->_state, state);
        return state;
    }
    // One frame 17 ms after the last, as the application runs it: sound
    // completions and file dialogs first, then the frame event.
    void step() {
        now += 17;
        app->frame();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    static std::shared_ptr<lang::Array> params(const std::string& first) {
        auto list = std::make_shared<lang::Array>();
        list->push_back(lang::Dynamic(first));
        return list;
    }

    // A record that passes the check: at (16, 16), facing up, with these
    // extra fields.
    static lang::Dynamic record(std::initializer_list<std::pair<std::string, lang::Dynamic>> extra = {}) {
        auto r = lang::Dynamic::object({
            {"x", 16},
            {"y", 16},
            {"angle", 0},
            {"turn", 1},
            {"solids", lang::Dynamic(std::make_shared<lang::Array>())},
            {"songs", lang::Dynamic(std::make_shared<lang::Array>(lang::Array{lang::Dynamic("song")}))},
            {"song", "song"},
            {"items", lang::Dynamic(std::make_shared<lang::Array>())},
            {"level", "dungeon_512,1024"},
            {"smashed", lang::Dynamic(std::make_shared<lang::Array>())},
            {"stomped", lang::Dynamic(std::make_shared<lang::Array>())},
            {"clock", 3725.9},
        });
        for (const auto& [k, v] : extra) r.setField(k, v);
        return r;
    }
    static std::string text(const lang::Dynamic& value) { return lang::Serializer::run(value); }

    // Writes a slot's `player` text (or the value as given) and flushes it.
    void writeSlot(const std::string& slot, const lang::Dynamic& player) {
        auto save = lang::make<PxSave>();
        ASSERT_TRUE(save->bind(slot));
        save->data.setField("player", player);
        ASSERT_TRUE(save->flush());
        save->destroy();
    }
    lang::Dynamic slotValue(const std::string& slot, const char* field = "player") {
        auto save = lang::make<PxSave>();
        if (!save->bind(slot)) return lang::Dynamic("<unbindable>");
        lang::Dynamic v = save->data.field(field);
        save->destroy();
        return v;
    }
    lang::Dynamic option(const char* field) { return slotValue(MenuState::OPTIONS, field); }
    // A save's field as its file on disk holds it now (not the record the
    // bindings share in memory); a missing or unreadable file gives a text
    // saying so.
    lang::Dynamic onDisk(const std::string& name, const char* field) {
        const std::string path = fileOf(name);
        if (!exists(path)) return lang::Dynamic("<no file>");
        try {
            lang::Unserializer reader(readFile(path));
            return reader.unserialize().field(field);
        } catch (const lang::Exception& e) {
            return lang::Dynamic(std::string("<unreadable: ") + e.what() + ">");
        }
    }
    std::string fileOf(const std::string& name) { return saveDir + name + ".sol"; }
    static bool exists(const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0;
    }
    static std::string readFile(const std::string& path) { return systemtest::readFile(path); }
    // A file as it stands (its inode, mode and bytes), to see that nothing
    // wrote it since: a write replaces the file by a new one.
    struct FileState {
        ino_t inode = 0;
        mode_t mode = 0;
        std::string bytes;
        bool operator==(const FileState&) const = default;
    };
    static FileState fileState(const std::string& path) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return {};
        return {st.st_ino, st.st_mode & 07777, readFile(path)};
    }
    int logCount(const std::string& piece) const {
        int n = 0;
        for (const auto& line : log)
            if (line.find(piece) != std::string::npos) ++n;
        return n;
    }

    std::vector<std::string> log;
    std::string storage;
    std::string saveDir;
    std::shared_ptr<systemtest::FakeDialogRunner> dialogs;
    std::vector<std::shared_ptr<ProbePlayState>> started;
    std::vector<std::string> opened;
};

}  // namespace menutest
