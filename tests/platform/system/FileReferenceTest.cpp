// Files chosen in the system's dialogs: what each dialog outcome dispatches,
// the bytes a save writes, the bounded read of a chosen file, and the
// zenity runner's argument vectors and outcomes through a stand-in program.

#include "platform/system/FileReference.h"
#include "platform/events/Event.h"
#include "platform/system/ZenityDialogRunner.h"
#include "tests/TestSupport.h"
#include "tests/platform/system/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using platform::FileDialogRunner;
using platform::FileReference;
using systemtest::FakeDialogRunner;

// Puts a fake dialog runner in place of the current one and records the type of each event
// dispatched. Dialogs advance only when pollAll is called, one call standing for one frame, so a
// test decides exactly when an outcome may arrive.
class FileReferenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        runner = std::make_shared<FakeDialogRunner>();
        FileDialogRunner::setCurrent(runner);
        dir = testsupport::tempDir("fileref");
        file = lang::make<FileReference>();
        for (const char* type : {FileReference::SELECT, FileReference::COMPLETE, FileReference::CANCEL,
                                 FileReference::IO_ERROR})
            file->addEventListener(type, listener);
    }
    void TearDown() override {
        // pollAll is static and serves every pending reference, so an operation left open would
        // run on into the next test. Ten rounds let it finish while the fake runner is still
        // current.
        for (int i = 0; i < 10; ++i) FileReference::pollAll();
        FileDialogRunner::setCurrent(nullptr);
    }
    void pollFrames(int n) {
        for (int i = 0; i < n; ++i) FileReference::pollAll();
    }
    std::shared_ptr<FakeDialogRunner> runner;
    std::shared_ptr<FileReference> file;
    std::string dir;
    std::vector<std::string> events;
    lang::Func<void(platform::Event&)> listener = [this](platform::Event& e) { events.push_back(e.type); };
};

TEST_F(FileReferenceTest, SaveWritesTheTextExactlyAtTheChosenPath) {
    // A fake dialog answers its first poll as still running and gives the planned result on the
    // second, so the save ends in the second frame below.
    runner->planned = {FakeDialogRunner::chosen(dir + "/out.txt")};
    // The text holds a two-byte UTF-8 character and no final newline, so any conversion or added
    // line end would show in the comparison.
    std::string text = "oy:1:xi5y\xc3\xa9";
    ASSERT_TRUE(file->save(text, "quillbramble_2025-03-07 18:04:09.txt"));
    ASSERT_EQ(runner->opened.size(), 1u);
    EXPECT_EQ(runner->opened[0].kind, FileDialogRunner::Kind::SAVE);
    EXPECT_EQ(runner->opened[0].proposedName, "quillbramble_2025-03-07 18:04:09.txt");
    EXPECT_TRUE(events.empty()) << "nothing is dispatched from inside save";
    // The refused call must also leave the pending one alone: the file read at the end holds the
    // first text, not "other".
    EXPECT_FALSE(file->save("other", "x.txt")) << "one operation at a time";
    pollFrames(1);
    EXPECT_TRUE(events.empty()) << "the dialog is still open";
    pollFrames(1);
    EXPECT_EQ(events, std::vector<std::string>{"complete"});
    EXPECT_EQ(systemtest::readFile(dir + "/out.txt"), text);
}

TEST_F(FileReferenceTest, SaveReplacesOnlyARegularFileAndNeverOpensThePath) {
    namespace fs = std::filesystem;
    // A reader keeps the FIFO from blocking a writer: a save that opened the
    // path would then write into it rather than hang the test.
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening the read end with O_NONBLOCK returns at once although no writer exists yet.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::ofstream(dir + "/target.txt") << "not the game's";
    fs::create_symlink(dir + "/target.txt", dir + "/link.txt");
    fs::create_symlink(dir + "/nowhere.txt", dir + "/dangling.txt");
    fs::create_directories(dir + "/folder");
    std::ofstream(dir + "/old.txt") << "an older export";
    // This takes the most obvious name for a temporary file, so a save that simply appended ".tmp"
    // to the path would destroy it. Its content is compared after the loop.
    std::ofstream(dir + "/old.txt.tmp") << "a file of the user's";

    struct Case {
        const char* label;
        std::string path;
        std::string error;  // empty: written
    };
    const std::vector<Case> cases = {
        {"a FIFO", fifo, fifo + ": it is a FIFO, not a regular file; nothing was written"},
        {"a link to a file", dir + "/link.txt",
         dir + "/link.txt: it is a symbolic link, not a regular file; nothing was written"},
        {"a link to nothing", dir + "/dangling.txt",
         dir + "/dangling.txt: it is a symbolic link, not a regular file; nothing was written"},
        {"a folder", dir + "/folder", dir + "/folder: it is a folder, not a regular file; nothing was written"},
        {"a regular file", dir + "/old.txt", ""},
        {"nothing yet", dir + "/new.txt", ""},
    };
    // All cases go through one FileReference, so a refused save must also leave it able to start
    // the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        events.clear();
        runner->planned = {FakeDialogRunner::chosen(c.path)};
        ASSERT_TRUE(file->save("oy1:xi5g", "n.txt"));
        // Two frames end the dialog; the third would reveal an event dispatched twice.
        pollFrames(3);
        EXPECT_EQ(events, std::vector<std::string>{c.error.empty() ? "complete" : "ioError"});
        if (c.error.empty()) {
            EXPECT_EQ(systemtest::readFile(c.path), "oy1:xi5g");
        } else {
            EXPECT_EQ(file->errorText, c.error);
        }
    }
    char buffer[16];
    // An empty FIFO gives 0 when no writer has it open and -1 when one does, so any positive count
    // would mean that bytes were written into it.
    EXPECT_LE(::read(reader, buffer, sizeof buffer), 0) << "nothing went into the FIFO";
    ::close(reader);
    EXPECT_EQ(systemtest::readFile(dir + "/target.txt"), "not the game's");
    // Renaming a finished file over the path would replace the link itself and leave target.txt
    // unchanged, so the link needs a check of its own.
    EXPECT_TRUE(fs::is_symlink(dir + "/link.txt"));
    EXPECT_FALSE(fs::exists(dir + "/nowhere.txt")) << "no file made at a link's end";
    EXPECT_EQ(systemtest::readFile(dir + "/old.txt.tmp"), "a file of the user's");
    // Directory order is unspecified, hence the sort. Compared with the files set up above, only
    // new.txt may have been added.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"dangling.txt", "fifo", "folder", "link.txt", "new.txt", "old.txt",
                                               "old.txt.tmp", "target.txt"}))
        << "no temporary file is left";
}

// An export whose first temporary names are taken (a link among them)
// writes through the next free one and leaves no temporary file and no
// open descriptor.
TEST_F(FileReferenceTest, SaveTriesTheNextTemporaryNameWhileOneIsTaken) {
    namespace fs = std::filesystem;
    const std::string path = dir + "/export.txt";
    std::ofstream(dir + "/outside.txt") << "not the game's";
    // The names have to be asked for just before the save, since any other temporary file made in
    // this process would move the number on. If the probe uses up 7, the names taken here end in 8
    // and 9, and the save has to go on to 10.
    const auto taken = systemtest::nextTemporaryNames(path, 2);
    ASSERT_EQ(taken.size(), 2u);
    // A writer that opened an existing temporary name would follow this link and overwrite
    // outside.txt.
    fs::create_symlink(dir + "/outside.txt", taken[0]);
    std::ofstream(taken[1]) << "a file of the user's";
    // Counted after the setup streams have closed. Listing the descriptors opens one itself, but
    // it does so in both counts, so the comparison still holds.
    const int descriptors = systemtest::openDescriptors();

    runner->planned = {FakeDialogRunner::chosen(path)};
    ASSERT_TRUE(file->save("oy1:xi5g", "export.txt"));
    pollFrames(3);
    EXPECT_EQ(events, std::vector<std::string>{"complete"}) << file->errorText;
    EXPECT_EQ(systemtest::readFile(path), "oy1:xi5g");
    EXPECT_EQ(systemtest::openDescriptors(), descriptors) << "a descriptor is left open";
    EXPECT_EQ(systemtest::readFile(dir + "/outside.txt"), "not the game's");
    EXPECT_EQ(systemtest::readFile(taken[1]), "a file of the user's");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().string());
    // Both blocked names stay in the expected list: the save has to step past them, not remove
    // them.
    std::vector<std::string> expected{path, taken[0], taken[1], dir + "/outside.txt"};
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected) << "a temporary file is left";
}

TEST_F(FileReferenceTest, DialogOutcomesAndTheirEvents) {
    struct Case {
        const char* label;
        FileDialogRunner::Result result;
        bool saving;
        std::vector<std::string> expected;
    };
    // The file in "open chosen" is never created, so select reports the choice alone and does not
    // require the path to exist. Reading it is left to load.
    std::vector<Case> cases = {
        {"save into a missing folder", FakeDialogRunner::chosen(dir + "/no/such/dir/out.txt"), true, {"ioError"}},
        {"save cancelled", FakeDialogRunner::ended(FileDialogRunner::Status::CANCELLED), true, {"cancel"}},
        {"save without zenity", FakeDialogRunner::ended(FileDialogRunner::Status::UNAVAILABLE, "zenity: missing"),
         true, {"ioError"}},
        {"open chosen", FakeDialogRunner::chosen(dir + "/in.txt"), false, {"select"}},
        {"open cancelled", FakeDialogRunner::ended(FileDialogRunner::Status::CANCELLED), false, {"cancel"}},
        {"open failed", FakeDialogRunner::ended(FileDialogRunner::Status::FAILED, "status 5"), false, {"ioError"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        events.clear();
        runner->planned = {c.result};
        ASSERT_TRUE(c.saving ? file->save("data", "n.txt") : file->browse());
        pollFrames(3);
        EXPECT_EQ(events, c.expected);
        // The reference has to be free again after every outcome, otherwise the save or browse of
        // the next case would be refused.
        EXPECT_FALSE(file->busy());
        // Only a chosen file is named: never the one an earlier dialog chose.
        EXPECT_EQ(file->path, c.result.status == FileDialogRunner::Status::CHOSEN ? c.result.path : "");
        if (c.expected[0] == "ioError") {
            EXPECT_FALSE(file->errorText.empty());
        }
    }
    // A save into a missing folder fails and must not create the folders on the way, so not even
    // the first of them may exist.
    struct stat st {};
    EXPECT_NE(stat((dir + "/no").c_str(), &st), 0);
}

TEST_F(FileReferenceTest, LoadReadsOnlyABoundedRegularFile) {
    std::ofstream(dir + "/small.txt") << "hello";
    {
        // The block closes the stream, so all bytes are in the file before load reads it.
        std::ofstream big(dir + "/big.txt", std::ios::binary);
        // One byte over the limit here and exactly the limit in the next file show that
        // MAX_LOAD_BYTES itself is still accepted.
        big << std::string(FileReference::MAX_LOAD_BYTES + 1, 'a');
    }
    {
        std::ofstream exact(dir + "/exact.txt", std::ios::binary);
        exact << std::string(FileReference::MAX_LOAD_BYTES, 'b');
    }
    // Nothing ever writes to this FIFO, so an ordinary blocking open for reading would hang the
    // test. The load has to refuse it without waiting.
    mkfifo((dir + "/fifo").c_str(), 0600);
    struct Case {
        const char* label;
        std::string path;
        std::string expected;
        std::size_t size;
    };
    std::vector<Case> cases = {
        {"small", dir + "/small.txt", "complete", 5},
        {"exactly the limit", dir + "/exact.txt", "complete", FileReference::MAX_LOAD_BYTES},
        {"over the limit", dir + "/big.txt", "ioError", 0},
        {"a FIFO", dir + "/fifo", "ioError", 0},
        {"a folder", dir, "ioError", 0},
        {"missing", dir + "/gone.txt", "ioError", 0},
    };
    EXPECT_FALSE(file->load()) << "nothing chosen yet";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        events.clear();
        // Cleared because the bytes of an earlier successful case could remain and make the null
        // check after a failed load meaningless.
        file->data = nullptr;
        runner->planned = {FakeDialogRunner::chosen(c.path)};
        ASSERT_TRUE(file->browse());
        pollFrames(2);
        ASSERT_EQ(events, std::vector<std::string>{"select"});
        ASSERT_TRUE(file->load());
        // load only starts the operation: the list still holds just the select event until pollAll
        // runs again.
        EXPECT_EQ(events.size(), 1u) << "the result comes with the next frame";
        pollFrames(1);
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[1], c.expected);
        if (c.expected == "complete") {
            ASSERT_TRUE(file->data);
            EXPECT_EQ(file->data->size(), c.size);
        } else {
            EXPECT_FALSE(file->data);
            EXPECT_NE(file->errorText.find(c.path), std::string::npos) << file->errorText;
        }
    }
}

TEST_F(FileReferenceTest, AReferenceNobodyHoldsStillReports) {
    runner->planned = {FakeDialogRunner::chosen(dir + "/a.txt")};
    // The counter is shared with the listener, which keeps its own copy of the pointer, so it
    // stays valid however long the reference lives.
    auto held = std::make_shared<int>(0);
    {
        // The only pointer the test has goes away at the end of this block while the dialog is
        // still open. The select event can arrive only if the pending operation keeps the
        // reference alive.
        auto temp = lang::make<FileReference>();
        temp->addEventListener(FileReference::SELECT, lang::Func<void(platform::Event&)>([held](platform::Event&) {
                                   ++*held;
                               }));
        ASSERT_TRUE(temp->browse());
    }
    pollFrames(2);
    EXPECT_EQ(*held, 1);
}

// zenity's stand-in records its arguments and answers as told.
class ZenityRunnerTest : public ::testing::Test {
protected:
    void SetUp() override { dir = testsupport::tempDir("zenity"); }
    // Writes a script that stores its arguments one per line in the args file and then runs
    // `body`, which decides the output and exit status. The dialog is polled every 5 ms for up to
    // 2000 rounds; if it never ends, the last result is returned and the caller's status check
    // fails. Each run overwrites args, so it describes the latest run only.
    FileDialogRunner::Result run(const std::string& body, FileDialogRunner::Kind kind, const std::string& name) {
        std::string program = dir + "/fake-zenity";
        systemtest::writeScript(program, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + dir + "/args\n" + body);
        platform::ZenityDialogRunner runner(program);
        auto dialog = runner.open(kind, name);
        FileDialogRunner::Result r;
        for (int i = 0; i < 2000; ++i) {
            r = dialog->poll();
            if (r.status != FileDialogRunner::Status::RUNNING) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return r;
    }
    std::string dir;
};

// Both dialogs open in the user's folder (UserFoldersTest tells which),
// never in the program's working directory.
TEST_F(ZenityRunnerTest, ArgumentVectorsKeepTheNameWholeInTheUsersFolder) {
    // The settings folder made below is empty, so no documents folder is configured and the
    // dialogs fall back to this home folder.
    const std::string home = testsupport::tempDir("zenity-home");
    testsupport::ScopedEnv homeEnv("HOME", home.c_str());
    testsupport::ScopedEnv configEnv("XDG_CONFIG_HOME", testsupport::tempDir("zenity-config").c_str());
    auto r = run("echo '/home/u/my save.txt'\n", FileDialogRunner::Kind::SAVE,
                 "quillbramble_2025-03-07 18:04:09.txt");
    EXPECT_EQ(r.status, FileDialogRunner::Status::CHOSEN);
    // The script's echo ends with a newline that must not become part of the path, while the space
    // inside the name has to survive.
    EXPECT_EQ(r.path, "/home/u/my save.txt");
    EXPECT_EQ(systemtest::readFile(dir + "/args"), "--file-selection\n--save\n--confirm-overwrite\n--filename=" +
                                                      home + "/quillbramble_2025-03-07 18:04:09.txt\n");
    // With no proposed name the folder is passed with a trailing slash, and the two options that
    // belong to saving are left out.
    r = run("echo /tmp/a\n", FileDialogRunner::Kind::OPEN, "");
    EXPECT_EQ(r.status, FileDialogRunner::Status::CHOSEN);
    EXPECT_EQ(systemtest::readFile(dir + "/args"), "--file-selection\n--filename=" + home + "/\n");

    // No folder known: the dialog's own choice, and the name alone.
    testsupport::ScopedEnv noHome("HOME", (home + "/gone").c_str());
    // Only the recorded arguments matter from here on, so the script ends as a cancelled dialog
    // and its result is ignored.
    run("exit 1\n", FileDialogRunner::Kind::SAVE, "a.txt");
    EXPECT_EQ(systemtest::readFile(dir + "/args"), "--file-selection\n--save\n--confirm-overwrite\n--filename=a.txt\n");
    run("exit 1\n", FileDialogRunner::Kind::OPEN, "");
    EXPECT_EQ(systemtest::readFile(dir + "/args"), "--file-selection\n");
}

TEST_F(ZenityRunnerTest, OutcomesByExitStatus) {
    struct Case {
        const char* label;
        std::string body;
        FileDialogRunner::Status expected;
    };
    // Status 0 without output counts as cancelled because there is no path to report. 127 is what
    // a shell returns for a command it cannot find, so it means unavailable and not failed.
    std::vector<Case> cases = {
        {"cancelled", "exit 1\n", FileDialogRunner::Status::CANCELLED},
        {"closed without output", "exit 0\n", FileDialogRunner::Status::CANCELLED},
        {"failed", "exit 5\n", FileDialogRunner::Status::FAILED},
        {"could not run", "exit 127\n", FileDialogRunner::Status::UNAVAILABLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(run(c.body, FileDialogRunner::Kind::OPEN, "").status, c.expected);
    }
    platform::ZenityDialogRunner missing("qb-no-such-zenity");
    // A program that cannot be started is reported by the very first poll, so no waiting loop is
    // needed.
    EXPECT_EQ(missing.open(FileDialogRunner::Kind::SAVE, "x")->poll().status, FileDialogRunner::Status::UNAVAILABLE);
}

}  // namespace
