#include "platform/storage/SharedObject.h"

#include "lang/ClassInfo.h"
#include "lang/Unserializer.h"
#include "platform/app/Log.h"
#include "platform/display/Sprite.h"
#include "tests/platform/storage/SaveTestSupport.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using lang::Dynamic;
using platform::SharedObject;

using SharedObjectTest = SaveFixture;

TEST_F(SharedObjectTest, MapsNamesToFilesInTheStorageDirectory) {
    struct Case {
        const char* label;
        std::string localPath;
        std::string name;
        std::string expected;
    } cases[] = {
        {"engine save", "", "pxl", "pxl.sol"},
        {"slot", "", "player_data_1", "player_data_1.sol"},
        {"subdirectory", "", "levels/one", "#levels/one.sol"},
        {"two levels", "", "a/b/c", "#a/#b/c.sol"},
        {"doubled slash", "", "a//b", "#a/b.sol"},
        {"four slashes", "", "a////b", "#a/b.sol"},
        {"outer slashes", "", "/x/", "x.sol"},
        {"dots allowed", "", "v1.2", "v1.2.sol"},
        {"parent part is a plain name", "", "../up", "#../up.sol"},
        {"local path", "sub", "pxl", "sub/pxl.sol"},
        {"local path with outer slashes", "/sub/", "pxl", "sub/pxl.sol"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The storage directory ends with "/"; the path has no doubled one.
        ASSERT_EQ(dir.back(), '/');
        EXPECT_EQ(SharedObject::getPath(c.localPath, c.name), dir + c.expected);
    }
}

TEST_F(SharedObjectTest, RefusesInvalidNames) {
    std::vector<std::string> bad = {"", "my save", "a~b", "50%", "a&b", "a\\b", "a;b", "a:b", "a\"b",
                                    "a'b", "a,b", "a<b", "a>b", "a?b", "a#b", std::string("a\0b", 3)};
    for (const auto& name : bad) {
        SCOPED_TRACE(name);
        try {
            SharedObject::getLocal(name);
            ADD_FAILURE() << "accepted";
        } catch (const platform::SharedObjectError& e) {
            EXPECT_STREQ(e.what(), "Error #2134: Cannot create SharedObject.");
            EXPECT_EQ(e.errorID(), 0);
            EXPECT_EQ(e.name(), "Error");
        }
    }
    EXPECT_THROW(SharedObject::getLocal("pxl", std::string("../../elsewhere")), platform::SharedObjectError)
        << "a local path never leads out of the storage directory";
    EXPECT_NO_THROW(SharedObject::getLocal("levels/one.two_3-x"));
}

TEST_F(SharedObjectTest, OneObjectPerNameAndLocalPath) {
    auto a = SharedObject::getLocal("options_memory");
    auto b = SharedObject::getLocal("options_memory");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->data.identity(), b->data.identity());
    EXPECT_NE(SharedObject::getLocal("options_memory", std::string("")), a) << "absent and empty local path differ";

    auto one = SharedObject::getLocal("a//b");
    auto two = SharedObject::getLocal("a/b");
    EXPECT_NE(one, two);
    one->data.setField("v", 1);
    two->data.setField("v", 2);
    ASSERT_EQ(one->flush(), 0);
    ASSERT_EQ(two->flush(), 0);
    EXPECT_EQ(read(dir + "/#a/b.sol"), "oy1:vi2g") << "same file: the last flush wins";
}

TEST_F(SharedObjectTest, FlushWritesTheRecordWholeAndOnlyWhenItHasFields) {
    auto so = SharedObject::getLocal("pxl");
    EXPECT_TRUE(so->data.isObject());
    EXPECT_EQ(so->flush(), 0);
    EXPECT_FALSE(exists(dir + "/pxl.sol")) << "an empty record creates no file";

    so->data.setField("volume", 0.5);
    so->data.setField("mute", false);
    ASSERT_EQ(so->flush(), 0);
    EXPECT_EQ(read(dir + "//pxl.sol"), "oy6:volumed0.5y4:mutefg");
    EXPECT_FALSE(exists(dir + "/pxl.sol.tmp")) << "no temporary file left";

    so->data.asObject()->remove("volume");
    so->data.asObject()->remove("mute");
    EXPECT_EQ(so->flush(), 0);
    EXPECT_EQ(read(dir + "/pxl.sol"), "oy6:volumed0.5y4:mutefg") << "an empty record leaves the file alone";

    auto nested = SharedObject::getLocal("levels/one");
    nested->data.setField("x", 1);
    ASSERT_EQ(nested->flush(), 0);
    EXPECT_EQ(read(dir + "/#levels/one.sol"), "oy1:xi1g");
}

TEST_F(SharedObjectTest, ReadsTheFileOnceWhenFirstOpened) {
    install("pxl.sol", "pxl");
    auto so = SharedObject::getLocal("pxl");
    EXPECT_EQ(so->data.field("volume").asFloat(), 0.5);
    EXPECT_EQ(so->data.field("mute").asBool(), false);
    write(dir + "/pxl.sol", "oy6:volumezg");
    EXPECT_EQ(SharedObject::getLocal("pxl")->data.field("volume").asFloat(), 0.5) << "not read again";

    install("trailing.sol", "trailing");
    auto t = SharedObject::getLocal("trailing");
    EXPECT_EQ(t->data.asObject()->size(), 2u);
    ASSERT_EQ(t->flush(), 0);
    EXPECT_EQ(read(dir + "/trailing.sol"), "oy6:volumed0.5y4:mutefg") << "trailing text gone at the next write";

    write(dir + "/empty.sol", "");
    EXPECT_EQ(SharedObject::getLocal("empty")->data.asObject()->size(), 0u);
}

TEST_F(SharedObjectTest, UnreadableFilesAreReportedAndKept) {
    struct Case {
        const char* fixture;
        const char* problem;
    } cases[] = {
        {"hello.sol", "Invalid char h at position 0"},
        {"truncated.sol", "Invalid string length"},
        {"number.sol", "holds a number, a record is required"},
        {"null.sol", "holds null, a record is required"},
        {"class.sol", "Class pxl.util.PxSave refused: this text may hold plain data only"},
        {"deep.sol", "Nesting deeper than 256"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        std::string name = std::string("broken_") + c.fixture;
        name.resize(name.size() - 4);
        install(c.fixture, name);
        std::string path = dir + "/" + name + ".sol";
        std::string before = read(path);
        try {
            SharedObject::getLocal(name);
            ADD_FAILURE() << "read";
        } catch (const lang::DataError& e) {
            EXPECT_EQ(e.file(), SharedObject::getPath("", name));
            EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
        }
        EXPECT_EQ(read(path), before) << "the file is untouched";
        // Not remembered: once the file is mended, the name opens.
        write(path, "oy2:oki1g");
        EXPECT_EQ(SharedObject::getLocal(name)->data.field("ok").asInt(), 1);
    }

    ::mkdir((dir + "/adir.sol").c_str(), 0777);
    EXPECT_THROW(SharedObject::getLocal("adir"), lang::DataError) << "something unreadable at the path";
}

// A FIFO at the save's path is refused at once (opening it for reading
// would wait for a writer), like anything else that is not a regular file;
// it can be set aside, after which the save starts empty.
TEST_F(SharedObjectTest, ASaveThatIsNotARegularFileIsRefusedWithoutWaiting) {
    install("pxl.sol", "options_memory");
    ASSERT_EQ(::mkfifo((dir + "/pxl.sol").c_str(), 0600), 0);
    try {
        SharedObject::getLocal("pxl");
        ADD_FAILURE() << "read";
    } catch (const lang::DataError& e) {
        EXPECT_EQ(e.problem(), "is not a regular file");
    }
    ASSERT_TRUE(SharedObject::setAside("pxl"));
    struct stat st{};
    ASSERT_EQ(::lstat((dir + "/pxl.sol.bad").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "kept aside as it was";
    EXPECT_EQ(SharedObject::getLocal("pxl")->data.asObject()->size(), 0u);
}

// The temporary file of a write is always a new file readable by the user
// alone: a link planted at its name is not written through, and a stale
// file left by a write cut short is replaced.
TEST_F(SharedObjectTest, TheTemporaryFileIsNewAndPrivate) {
    auto so = SharedObject::getLocal("options_memory");
    so->data.setField("music", true);
    ::mkdir((root + "/q3lun").c_str(), 0777);
    ::mkdir(dir.c_str(), 0777);
    std::string save = dir + "/options_memory.sol";
    std::string outside = root + "/outside.txt";
    write(outside, "not the save's");
    ASSERT_EQ(::symlink(outside.c_str(), (save + ".tmp").c_str()), 0);
    ASSERT_EQ(so->flush(), 0);
    EXPECT_EQ(read(outside), "not the save's");
    struct stat st{};
    ASSERT_EQ(::lstat(save.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the save is a file, not a link";
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(read(save), "oy5:musictg");
    EXPECT_FALSE(exists(save + ".tmp"));

    write(save + ".tmp", "stale");
    so->data.setField("sound", false);
    ASSERT_EQ(so->flush(), 0);
    EXPECT_EQ(read(save), "oy5:musicty5:soundfg");
}

// What the next start could not read is not written: a class instance or an
// enumeration value (saves hold plain data), a text past the reader's bounds
// or larger than a save file may be. The error is raised before any file
// operation and the old file is kept.
TEST_F(SharedObjectTest, AFlushNeverWritesWhatTheNextStartCannotRead) {
    install("pxl.sol", "pxl");
    auto so = SharedObject::getLocal("pxl");
    static const lang::EnumInfo status("test.save.Status", {"OK"});
    Dynamic deep = Dynamic::array();
    Dynamic inner = deep;
    for (int i = 0; i < 300; ++i) {
        Dynamic next = Dynamic::array();
        inner.asArray()->push_back(next);
        inner = next;
    }
    struct Case {
        const char* label;
        Dynamic value;
        std::string error;
    } cases[] = {
        {"class instance", Dynamic(lang::make<platform::Sprite>()),
         "Cannot serialize platform.Sprite: this text may hold plain data only"},
        {"enumeration value", Dynamic(lang::EnumValue::make(status, 0)),
         "Cannot serialize test.save.Status: this text may hold plain data only"},
        {"nesting", deep, "Cannot serialize: nesting deeper than 256 (or a value that contains itself)"},
        {"string data", std::string(SharedObject::MAX_FILE_SIZE + 1, 'x'),
         "Cannot serialize: more than 16777216 bytes of string data"},
        // Each space is written as three characters.
        {"file size", std::string(SharedObject::MAX_FILE_SIZE / 3 + 1, ' '),
         "Cannot save \"pxl\": its text is 16777259 bytes, more than the 16777216 a save file may hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        so->data.setField("extra", c.value);
        try {
            so->flush();
            ADD_FAILURE() << "written";
        } catch (const lang::Exception& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
        EXPECT_EQ(read(dir + "/pxl.sol"), "oy6:volumed0.5y4:mutefg");
        so->data.asObject()->remove("extra");
    }
}

TEST_F(SharedObjectTest, FailedWritesReturnOneAndKeepTheData) {
    auto so = SharedObject::getLocal("options_memory");
    so->data.setField("music", true);
    ::mkdir((root + "/q3lun").c_str(), 0777);
    write(root + "/q3lun/quillbramble", "a file where the directory should be");
    EXPECT_EQ(so->flush(), 1);
    EXPECT_EQ(so->data.field("music").asBool(), true);
    ::unlink((root + "/q3lun/quillbramble").c_str());
    EXPECT_EQ(so->flush(), 0);
    EXPECT_EQ(read(dir + "/options_memory.sol"), "oy5:musictg");
}

// A background flush returns without waiting for the disk; the file gets
// the text of the moment of the call, whole, once the writer's thread is
// free, and reading the save again waits for it.
TEST_F(SharedObjectTest, ABackgroundFlushWritesTheTextOfItsCall) {
    const std::string path = SharedObject::getPath("", "world_memory");
    auto so = SharedObject::getLocal("world_memory");
    WriterGate gate;
    gate.hold(path);
    so->data.setField("level", "a");
    EXPECT_EQ(so->flushInBackground(), 0);
    so->data.setField("level", "b");
    EXPECT_FALSE(exists(path)) << "written while the writer was busy";
    gate.open();
    SharedObject::forgetAll();
    EXPECT_EQ(SharedObject::getLocal("world_memory")->data.field("level"), Dynamic("a"));
    EXPECT_EQ(read(path), "oy5:levely1:ag");
}

// What the reader would refuse is refused at the call; nothing is handed
// over and the file stays as it was.
TEST_F(SharedObjectTest, ABackgroundFlushRefusesAtOnce) {
    install("pxl.sol", "pxl");
    auto so = SharedObject::getLocal("pxl");
    so->data.setField("cb", Dynamic(lang::DynFunction([](const std::vector<Dynamic>&) { return Dynamic(); })));
    EXPECT_THROW(so->flushInBackground(), lang::Exception);
    EXPECT_EQ(platform::SaveWriter::pending(), 0);
    platform::SaveWriter::settleAll();
    EXPECT_EQ(read(dir + "/pxl.sol"), "oy6:volumed0.5y4:mutefg");
}

// A flush, a removal or setting the file aside after a background flush
// waits for it: the older text never lands after them.
TEST_F(SharedObjectTest, LaterWritesAndRemovalsWaitForABackgroundFlush) {
    const std::string path = SharedObject::getPath("", "world_memory");
    struct Case {
        const char* label;
        std::function<void(SharedObject&)> then;
        const char* left;  // the file's text afterwards; null: no file
    };
    const Case cases[] = {
        {"a flush", [](SharedObject& so) {
             so.data.setField("level", "new");
             EXPECT_EQ(so.flush(), 0);
         }, "oy5:levely3:newg"},
        {"clear", [](SharedObject& so) { EXPECT_TRUE(so.clear()); }, nullptr},
        {"set aside", [](SharedObject&) { EXPECT_TRUE(SharedObject::setAside("world_memory")); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SharedObject::forgetAll();
        std::filesystem::remove(path);
        auto so = SharedObject::getLocal("world_memory");
        WriterGate gate;
        gate.hold(path);
        so->data.setField("level", "old");
        ASSERT_EQ(so->flushInBackground(), 0);
        std::thread opener = gate.openLater(50);
        c.then(*so);
        opener.join();
        platform::SaveWriter::settleAll();
        if (c.left)
            EXPECT_EQ(read(path), c.left);
        else
            EXPECT_FALSE(exists(path));
    }
    EXPECT_EQ(read(path + ".bad"), "oy5:levely3:oldg") << "set aside after it was written";
}

// A background write that fails says so (on the caller's thread, at its next
// use of the writer) and keeps the data for the next flush.
TEST_F(SharedObjectTest, AFailedBackgroundWriteIsLoggedAndTheDataKept) {
    std::vector<std::string> lines;
    platform::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    auto so = SharedObject::getLocal("options_memory");
    so->data.setField("music", true);
    ::mkdir((root + "/q3lun").c_str(), 0777);
    write(root + "/q3lun/quillbramble", "a file where the directory should be");
    EXPECT_EQ(so->flushInBackground(), 0);
    platform::SaveWriter::settleAll();
    platform::Log::setSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("save: cannot write " + dir + "options_memory.sol: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("; the data stays in memory"), std::string::npos) << lines[0];
    ::unlink((root + "/q3lun/quillbramble").c_str());
    EXPECT_EQ(so->flush(), 0);
    EXPECT_EQ(read(dir + "/options_memory.sol"), "oy5:musictg");
}

TEST_F(SharedObjectTest, UnserializableValueRaisesBeforeAnyWrite) {
    install("pxl.sol", "pxl");
    auto so = SharedObject::getLocal("pxl");
    so->data.setField("cb", Dynamic(lang::DynFunction([](const std::vector<Dynamic>&) { return Dynamic(); })));
    try {
        so->flush();
        ADD_FAILURE() << "written";
    } catch (const lang::Exception& e) {
        EXPECT_STREQ(e.what(), "Cannot serialize function");
    }
    EXPECT_EQ(read(dir + "/pxl.sol"), "oy6:volumed0.5y4:mutefg");
}

TEST_F(SharedObjectTest, ClearAndSetAside) {
    auto so = SharedObject::getLocal("world_memory");
    Dynamic record = so->data;
    record.setField("level", "x");
    ASSERT_EQ(so->flush(), 0);
    ASSERT_TRUE(so->clear());
    EXPECT_EQ(record.asObject()->size(), 0u) << "the shared record itself is emptied";
    EXPECT_FALSE(exists(dir + "/world_memory.sol"));

    install("hello.sol", "player_data_2");
    EXPECT_THROW(SharedObject::getLocal("player_data_2"), lang::DataError);
    ASSERT_TRUE(SharedObject::setAside("player_data_2"));
    EXPECT_EQ(read(dir + "/player_data_2.sol.bad"), "hello");
    EXPECT_EQ(SharedObject::getLocal("player_data_2")->data.asObject()->size(), 0u);
    EXPECT_FALSE(SharedObject::setAside("player_data_2")) << "nothing left to move";
}

// Every unreadable file set aside is kept: a later one takes the next free
// number, never the name of one set aside before (a FIFO or a directory at
// a name included); when every name is taken the file stays where it is.
TEST_F(SharedObjectTest, SetAsideNeverReplacesAFileSetAsideBefore) {
    const std::string path = dir + "/pxl.sol";
    install("hello.sol", "pxl");
    ::mkdir((path + ".bad.3").c_str(), 0777);
    ASSERT_EQ(::mkfifo((path + ".bad.4").c_str(), 0600), 0);
    const struct {
        const char* content;
        std::string keptAs;
    } runs[] = {
        {"first", path + ".bad"},
        {"second", path + ".bad.2"},
        {"third", path + ".bad.5"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.content);
        write(path, run.content);
        EXPECT_THROW(SharedObject::getLocal("pxl"), lang::DataError);
        ASSERT_TRUE(SharedObject::setAside("pxl"));
        EXPECT_FALSE(exists(path));
        EXPECT_EQ(read(run.keptAs), run.content);
    }
    EXPECT_EQ(read(path + ".bad"), "first");
    EXPECT_EQ(read(path + ".bad.2"), "second");

    for (int n = 6; n <= SharedObject::MAX_SET_ASIDE; ++n) write(path + ".bad." + std::to_string(n), "older");
    write(path, "last");
    EXPECT_FALSE(SharedObject::setAside("pxl")) << "every name taken";
    EXPECT_EQ(read(path), "last") << "stays where it is";
    EXPECT_EQ(read(path + ".bad." + std::to_string(SharedObject::MAX_SET_ASIDE)), "older");
    EXPECT_FALSE(exists(path + ".bad." + std::to_string(SharedObject::MAX_SET_ASIDE + 1)));

    // A name the rename refuses (too long once ".bad" is added) leaves the
    // file in place too; so do a name no save may have and a storage
    // folder that does not exist (made nowhere).
    const std::string longName(250, 'x');
    write(dir + "/" + longName + ".sol", "long");
    EXPECT_FALSE(SharedObject::setAside(longName));
    EXPECT_EQ(read(dir + "/" + longName + ".sol"), "long");
    EXPECT_FALSE(SharedObject::setAside("my save"));
    platform::Storage::setRoot(root + "/nowhere");
    EXPECT_FALSE(SharedObject::setAside("pxl"));
    EXPECT_FALSE(exists(root + "/nowhere"));
    platform::Storage::setRoot(root);
    EXPECT_EQ(read(path), "last");
}

TEST_F(SharedObjectTest, ExitWritesEveryOpenSaveAndGoesOnAfterAFailure) {
    auto a = SharedObject::getLocal("options_memory");
    auto bad = SharedObject::getLocal("broken_value");
    auto empty = SharedObject::getLocal("nothing");
    auto b = SharedObject::getLocal("world_memory");
    a->data.setField("sound", false);
    bad->data.setField("cb", Dynamic(lang::DynFunction([](const std::vector<Dynamic>&) { return Dynamic(); })));
    b->data.setField("level", Dynamic::object({{"x", 1}}));
    SharedObject::flushAllOnExit();
    EXPECT_EQ(read(dir + "/options_memory.sol"), "oy5:soundfg");
    EXPECT_EQ(read(dir + "/world_memory.sol"), "oy5:leveloy1:xi1gg");
    EXPECT_FALSE(exists(dir + "/broken_value.sol"));
    EXPECT_FALSE(exists(dir + "/nothing.sol"));

    // A background write still under way ends first, also for a save no
    // longer open.
    const std::string path = SharedObject::getPath("", "gone");
    auto gone = SharedObject::getLocal("gone");
    WriterGate gate;
    gate.hold(path);
    gone->data.setField("x", 1);
    ASSERT_EQ(gone->flushInBackground(), 0);
    SharedObject::forgetAll();
    std::thread opener = gate.openLater(50);
    SharedObject::flushAllOnExit();
    EXPECT_EQ(read(path), "oy1:xi1g");
    opener.join();
}

// A save kept as read (its content refused by the game) is left alone by
// the exit write, bytes, mode and file, until a flush writes it again.
TEST_F(SharedObjectTest, ASaveKeptAsReadIsNotWrittenAtExitUntilAFlush) {
    const std::string path = dir + "player_data_1.sol";
    std::filesystem::create_directories(dir);
    write(path, "oy6:playery5:wrongg");
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    auto kept = SharedObject::getLocal("player_data_1");
    auto other = SharedObject::getLocal("options_memory");
    other->data.setField("sound", false);
    SharedObject::keepAsRead("player_data_1");
    SharedObject::keepAsRead("never_opened");
    EXPECT_TRUE(kept->keptAsRead());
    SharedObject::flushAllOnExit();
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 0777, 0644u);
    EXPECT_EQ(read(dir + "options_memory.sol"), "oy5:soundfg") << "the others are written";

    struct Way {
        const char* label;
        std::function<void()> write;
    };
    for (const Way& way : {Way{"flush", [&] { EXPECT_EQ(kept->flush(), 0); }},
                           Way{"background flush", [&] { EXPECT_EQ(kept->flushInBackground(), 0); }}}) {
        SCOPED_TRACE(way.label);
        SharedObject::keepAsRead("player_data_1");
        kept->data.setField("player", std::string(way.label));
        way.write();
        EXPECT_FALSE(kept->keptAsRead());
        kept->data.setField("player", "atexit");
        SharedObject::flushAllOnExit();
        EXPECT_EQ(read(path), "oy6:playery6:atexitg") << "written again at exit";
    }
}

namespace {

// Runs the helper program with `args`; returns its pid.
pid_t spawnHelper(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string exe = SAVE_FLUSH_HELPER;
    argv.push_back(exe.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

int waitStatus(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

}  // namespace

TEST_F(SharedObjectTest, DirectQuitWritesNothingExitEventWritesAll) {
    int quit = waitStatus(spawnHelper({root, "quit"}));
    ASSERT_TRUE(WIFEXITED(quit) && WEXITSTATUS(quit) == 0);
    EXPECT_FALSE(exists(dir + "/options_memory.sol")) << "a direct quit skips the exit write";

    int exitEvent = waitStatus(spawnHelper({root, "exit"}));
    ASSERT_TRUE(WIFEXITED(exitEvent) && WEXITSTATUS(exitEvent) == 0);
    EXPECT_EQ(read(dir + "/options_memory.sol"), "oy5:musicfg");
}

// A flush handed to the background is on disk even when the process ends
// at once right after it.
TEST_F(SharedObjectTest, ADirectQuitFinishesABackgroundFlush) {
    int quit = waitStatus(spawnHelper({root, "background-quit"}));
    ASSERT_TRUE(WIFEXITED(quit) && WEXITSTATUS(quit) == 0);
    EXPECT_EQ(read(dir + "/options_memory.sol"), "oy5:musicfg");
}

// A process killed at random moments while it rewrites a large save leaves
// the file holding one whole generation: the old one or a new one; so does
// one whose flushes the save writer's thread writes. The helper's mode
// ("loop" or "loop-background") is the parameter: each is a test of its
// own, as each takes most of this suite's time.
class KillDuringFlush : public SharedObjectTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(KillDuringFlush, LeavesOldOrNewContentWhole) {
    const char* mode = GetParam();
    constexpr int payload = 3 << 20;
    int setup = waitStatus(spawnHelper({root, "once", std::to_string(payload)}));
    ASSERT_TRUE(WIFEXITED(setup) && WEXITSTATUS(setup) == 0);
    std::string path = dir + "/big_save.sol";

    std::mt19937 rng(1216);
    int lastGen = 0;
    bool advanced = false;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        pid_t pid = spawnHelper({root, mode, std::to_string(payload)});
        usleep(5000 + rng() % 400000);
        kill(pid, SIGKILL);
        int status = waitStatus(pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the helper ended on its own";

        Dynamic record;
        ASSERT_NO_THROW(record = lang::Unserializer::run(read(path))) << "torn file";
        ASSERT_TRUE(record.isObject());
        int gen = record.field("gen").asInt();
        EXPECT_EQ(record.field("check").asInt(), gen);
        std::string text = record.field("payload").asString();
        ASSERT_EQ(text.size(), static_cast<std::size_t>(payload));
        EXPECT_EQ(text.find_first_not_of(static_cast<char>('a' + gen % 26)), std::string::npos);
        EXPECT_GE(gen, lastGen) << "never older than what was already on disk";
        advanced = advanced || gen > lastGen;
        lastGen = gen;
    }
    EXPECT_TRUE(advanced) << "the helper never completed a write";
}

INSTANTIATE_TEST_SUITE_P(SharedObjectTest, KillDuringFlush, ::testing::Values("loop", "loop-background"),
                         [](const auto& info) { return std::string(info.param) == "loop" ? "Flush" : "BackgroundFlush"; });
