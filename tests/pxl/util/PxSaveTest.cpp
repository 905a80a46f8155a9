/*
 * Exercises named saves against real files in the fixture's directory. bind attaches a save to the
 * record of that name, fields are then changed in memory, and flush writes them; close also
 * unbinds, while erase empties the record and removes its file. Records live in SharedObject and
 * are shared by name, so forgetAll imitates a new run and flushAllOnExit a normal exit. Without a
 * binding, flush, close and background flush return false, and writing a field raises.
 */
#include "pxl/util/PxSave.h"

#include "tests/platform/storage/SaveTestSupport.h"

#include <type_traits>
#include <vector>

using lang::Dynamic;

using PxSaveTest = SaveFixture;

namespace {

// Keeps the results in order, so that a callback never made, an empty list, can be told from one
// made with false.
struct Calls {
    std::vector<bool> results;
    // The callback refers to this object, which must outlive the flush or close it is handed to.
    PxSave::OnComplete callback() {
        return PxSave::OnComplete([this](bool ok) { results.push_back(ok); });
    }
};

}  // namespace

TEST(PxSaveStatus, TextForm) {
    EXPECT_EQ(toString(PxSaveStatus::SUCCESS), "PxSaveStatus.SUCCESS");
    EXPECT_EQ(toString(PxSaveStatus::PENDING), "PxSaveStatus.PENDING");
    EXPECT_EQ(toString(PxSaveStatus::ERROR), "PxSaveStatus.ERROR");
}

TEST_F(PxSaveTest, StartsUnboundAndRefusesInvalidNames) {
    static_assert(!std::is_copy_constructible_v<PxSave>);
    auto save = lang::make<PxSave>();
    EXPECT_FALSE(save->isBound());
    EXPECT_TRUE(save->data.isNull() && save->name.isNull() && save->path.isNull());
    // Refused names here are the empty one, one with a space and one with a hash sign. A refusal
    // must leave the save as unbound as it was.
    for (const char* bad : {"", "my save", "a#b"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(save->bind(bad));
        EXPECT_TRUE(save->name.isNull());
        EXPECT_TRUE(save->data.isNull());
        EXPECT_EQ(save->bindError, "Error #2134: Cannot create SharedObject.");
    }
}

TEST_F(PxSaveTest, EngineSaveIsWrittenExactly) {
    auto save = lang::make<PxSave>();
    ASSERT_TRUE(save->bind("pxl"));
    EXPECT_EQ(save->name.asString(), "pxl");
    EXPECT_TRUE(save->bindError.empty());
    save->data.setField("volume", 0.5);
    save->data.setField("mute", false);
    Calls calls;
    EXPECT_TRUE(save->flush(0, calls.callback()));
    EXPECT_EQ(calls.results, std::vector<bool>{true});
    // The exact text is pinned, including the order in which the fields were set. A key is
    // preceded by its length, as in y6:volume.
    EXPECT_EQ(read(dir + "//pxl.sol"), "oy6:volumed0.5y4:mutefg");

    auto again = lang::make<PxSave>();
    // Otherwise bind would find the record still in memory, and the file would not be read at all.
    platform::SharedObject::forgetAll();  // as a new run would
    ASSERT_TRUE(again->bind("pxl"));
    EXPECT_EQ(again->data.field("volume").asFloat(), 0.5);
    EXPECT_EQ(again->data.field("mute").asBool(), false);
}

TEST_F(PxSaveTest, EmptyRecordFlushSucceedsWithoutAFile) {
    // Provides a save file with volume and mute under the name kept, used in the second half.
    install("pxl.sol", "kept");
    auto save = lang::make<PxSave>();
    ASSERT_TRUE(save->bind("fresh"));
    Calls calls;
    EXPECT_TRUE(save->flush(0, calls.callback()));
    EXPECT_EQ(calls.results, std::vector<bool>{true});
    EXPECT_FALSE(exists(dir + "/fresh.sol"));

    ASSERT_TRUE(save->bind("kept"));
    save->data.asObject()->remove("volume");
    save->data.asObject()->remove("mute");
    // The flush reports success but leaves the old file as it was: an emptied record does not
    // overwrite its file. Erasing is the way to remove stored values.
    EXPECT_TRUE(save->flush());
    EXPECT_EQ(read(dir + "/kept.sol"), "oy6:volumed0.5y4:mutefg");
}

TEST_F(PxSaveTest, SaveObjectsOfOneNameShareTheRecord) {
    auto a = lang::make<PxSave>();
    auto b = lang::make<PxSave>();
    ASSERT_TRUE(a->bind("options_memory"));
    ASSERT_TRUE(b->bind("options_memory"));
    a->data.setField("music", true);
    // The field was set through a, so both saves must be looking at one record rather than at
    // copies.
    EXPECT_EQ(b->data.field("music").asBool(), true);

    Calls calls;
    EXPECT_TRUE(a->close(0, calls.callback()));
    EXPECT_EQ(calls.results, std::vector<bool>{true});
    EXPECT_FALSE(a->isBound());
    EXPECT_TRUE(a->data.isNull() && a->name.isNull());
    EXPECT_FALSE(a->flush()) << "a closed save does nothing";

    // Closing a dropped only its own binding. The record keeps music, which is why the file below
    // has both fields.
    b->data.setField("sound", false);
    EXPECT_TRUE(b->flush());
    EXPECT_EQ(read(dir + "/options_memory.sol"), "oy5:musicty5:soundfg");

    b->data.setField("save_slot", "player_data_2");
    platform::SharedObject::flushAllOnExit();
    EXPECT_EQ(read(dir + "/options_memory.sol"), "oy5:musicty5:soundfy9:save_sloty13:player_data_2g")
        << "values written after the last flush are saved at exit";
}

TEST_F(PxSaveTest, CloseCallsBackBeforeUnbinding) {
    auto save = lang::make<PxSave>();
    ASSERT_TRUE(save->bind("world_memory"));
    save->data.setField("level", 1);
    // close flushes, calls back and only then unbinds, so a callback can still use the save's
    // data.
    bool boundInCallback = false;
    EXPECT_TRUE(save->close(0, PxSave::OnComplete([&](bool) { boundInCallback = save->isBound(); })));
    EXPECT_TRUE(boundInCallback);
    EXPECT_FALSE(save->isBound());
}

TEST_F(PxSaveTest, UnboundFlushAndFailedWrites) {
    auto save = lang::make<PxSave>();
    Calls calls;
    EXPECT_FALSE(save->flush(0, calls.callback()));
    EXPECT_FALSE(save->close(0, calls.callback()));
    EXPECT_TRUE(calls.results.empty()) << "no callback while unbound";

    ASSERT_TRUE(save->bind("player_data_1"));
    save->data.setField("player", "oy1:xi1g");
    ::mkdir((root + "/q3lun").c_str(), 0777);
    // A plain file stands where the save needs a directory, so the write fails until it is removed
    // below.
    write(root + "/q3lun/quillbramble", "in the way");
    EXPECT_FALSE(save->flush(0, calls.callback()));
    // A failed write on a bound save does call back, with false, unlike the unbound calls above.
    EXPECT_EQ(calls.results, std::vector<bool>{false});
    EXPECT_EQ(save->data.field("player").asString(), "oy1:xi1g") << "kept for a later try";
    ::unlink((root + "/q3lun/quillbramble").c_str());
    EXPECT_TRUE(save->flush());
    // The value is itself serialized text with 8 characters. Its colon is stored as %3A, which
    // makes it 10 long, hence y10.
    EXPECT_EQ(read(dir + "/player_data_1.sol"), "oy6:playery10:oy1%3Axi1gg");
}

// A background flush needs a binding; bound, the record reaches the file,
// which the next bind of the name reads.
TEST_F(PxSaveTest, BackgroundFlushWritesTheRecord) {
    auto save = lang::make<PxSave>();
    EXPECT_FALSE(save->flushInBackground());
    ASSERT_TRUE(save->bind("world_memory"));
    save->data.setField("level", "caves_0,0");
    EXPECT_TRUE(save->flushInBackground());
    // Drops the copy in memory, so the level checked below can only come from the file.
    platform::SharedObject::forgetAll();
    auto again = lang::make<PxSave>();
    ASSERT_TRUE(again->bind("world_memory"));
    EXPECT_EQ(again->data.field("level"), Dynamic("caves_0,0"));
}

TEST_F(PxSaveTest, UnserializableValueRaisesAndSkipsTheCallback) {
    auto save = lang::make<PxSave>();
    ASSERT_TRUE(save->bind("pxl"));
    // A function can't be turned into text, so serializing fails before there is anything to
    // write.
    save->data.setField("cb", Dynamic(lang::DynFunction([](const std::vector<Dynamic>&) { return Dynamic(); })));
    Calls calls;
    // This is an exception and not a false result, so a caller that only checks the return value
    // or waits for the callback would miss it.
    EXPECT_THROW((void)save->flush(0, calls.callback()), lang::Exception);
    EXPECT_TRUE(calls.results.empty());
    EXPECT_FALSE(exists(dir + "/pxl.sol"));
}

TEST_F(PxSaveTest, UnreadableFileFailsTheBindAndIsNeverOverwritten) {
    // The installed text ends in y4:mut, which promises a key of four letters and has three. That
    // is the string length error expected below.
    install("truncated.sol", "player_data_3");
    auto save = lang::make<PxSave>();
    EXPECT_FALSE(save->bind("player_data_3"));
    EXPECT_FALSE(save->isBound());
    EXPECT_TRUE(save->data.isNull());
    EXPECT_NE(save->bindError.find("player_data_3.sol"), std::string::npos) << save->bindError;
    EXPECT_NE(save->bindError.find("Invalid string length"), std::string::npos) << save->bindError;
    EXPECT_FALSE(save->flush());
    // Writing at exit is a second route to the file, apart from flush, and it must also leave
    // unread contents alone.
    platform::SharedObject::flushAllOnExit();
    EXPECT_EQ(read(dir + "/player_data_3.sol"), "oy6:volumed0.5y4:mut") << "the player's file is untouched";

    // The caller may give up on the file: it is moved aside, not deleted.
    EXPECT_TRUE(save->erase());
    EXPECT_EQ(read(dir + "/player_data_3.sol.bad"), "oy6:volumed0.5y4:mut");
    // This compares exact text: dir already ends in a slash. The doubled slash in the reads makes
    // no difference to the file system.
    EXPECT_EQ(save->setAsidePath, dir + "player_data_3.sol.bad");
    // With the bad file out of the way, the name can be bound again and starts with an empty
    // record.
    ASSERT_TRUE(save->bind("player_data_3"));
    EXPECT_EQ(save->data.asObject()->size(), 0u);

    // A second unreadable file is set aside beside the first, which stays.
    platform::SharedObject::forgetAll();
    write(dir + "/player_data_3.sol", "oy6:broken");
    auto again = lang::make<PxSave>();
    EXPECT_FALSE(again->bind("player_data_3"));
    EXPECT_TRUE(again->erase());
    EXPECT_EQ(read(dir + "/player_data_3.sol.bad"), "oy6:volumed0.5y4:mut");
    EXPECT_EQ(read(dir + "/player_data_3.sol.bad.2"), "oy6:broken");
    EXPECT_EQ(again->setAsidePath, dir + "player_data_3.sol.bad.2") << "where it went";
    ASSERT_TRUE(again->bind("player_data_3"));
    // erase depends on the state: after a failed read it moves the file aside, while on a bound
    // save it empties the record and reports no path.
    EXPECT_TRUE(again->erase()) << "a bound save empties its record";
    EXPECT_EQ(again->setAsidePath, "") << "and sets nothing aside";
}

// A field written to a save that is not bound (a bind that failed, or after
// close or destroy) raises the engine's error, which says so.
TEST_F(PxSaveTest, WritingAFieldWhileUnboundSaysTheSaveIsNotBound) {
    // Four ways to be without a binding follow: an unreadable file, a refused name, a closed save
    // and one never bound. All must raise the same message.
    install("truncated.sol", "player_data_3");
    auto failed = lang::make<PxSave>();
    EXPECT_FALSE(failed->bind("player_data_3"));
    auto invalid = lang::make<PxSave>();
    EXPECT_FALSE(invalid->bind("my save"));
    auto closed = lang::make<PxSave>();
    ASSERT_TRUE(closed->bind("options_memory"));
    EXPECT_TRUE(closed->close());
    auto fresh = lang::make<PxSave>();
    for (const auto& save : {failed, invalid, closed, fresh}) {
        try {
            save->data.setField("volume", 0.5);
            // Reached only if the write did not raise, which would mean that the value was
            // silently lost.
            ADD_FAILURE() << "written";
        } catch (const lang::Exception& e) {
            EXPECT_STREQ(e.what(), "Cannot set field volume of null: the save is not bound");
        }
    }
}

TEST_F(PxSaveTest, EraseEmptiesTheRecordAndDeletesTheFile) {
    auto a = lang::make<PxSave>();
    auto b = lang::make<PxSave>();
    ASSERT_TRUE(a->bind("player_data_1"));
    ASSERT_TRUE(b->bind("player_data_1"));
    a->data.setField("player", "x");
    ASSERT_TRUE(a->flush());
    EXPECT_TRUE(a->erase());
    EXPECT_FALSE(exists(dir + "/player_data_1.sol"));
    // b was bound to the same record, so it sees the field vanish although a did the erasing.
    EXPECT_FALSE(b->data.hasField("player"));
    platform::SharedObject::flushAllOnExit();
    EXPECT_FALSE(exists(dir + "/player_data_1.sol")) << "an empty record is not written at exit";
    auto unbound = lang::make<PxSave>();
    // Never bound and with no failed bind behind it, this save has neither a record nor a file to
    // act on.
    EXPECT_FALSE(unbound->erase());
}

TEST_F(PxSaveTest, BindDropsThePreviousBindingWithoutWriting) {
    auto save = lang::make<PxSave>();
    ASSERT_TRUE(save->bind("first"));
    save->data.setField("v", 1);
    // The second argument is a directory below the save directory, so the file ends up as
    // slots/second.sol.
    ASSERT_TRUE(save->bind("second", "slots"));
    EXPECT_EQ(save->path.asString(), "slots");
    EXPECT_FALSE(save->data.hasField("v"));
    // Rebinding does not flush: v was never written, so a caller who wants to keep it must flush
    // first.
    EXPECT_FALSE(exists(dir + "/first.sol"));
    save->data.setField("w", 2);
    EXPECT_TRUE(save->flush());
    EXPECT_EQ(read(dir + "/slots/second.sol"), "oy1:wi2g");
    // destroy unbinds as close does, so the flush that follows returns false.
    save->destroy();
    EXPECT_TRUE(save->data.isNull() && save->name.isNull() && save->path.isNull());
    EXPECT_FALSE(save->flush());
}
