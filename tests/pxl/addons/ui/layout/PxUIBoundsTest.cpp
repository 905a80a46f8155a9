// What one layout load may cost: the elements it reads, the documents it
// names (each read once), what it copies, the pixels of its bitmaps, and
// the bounds of its groups worked out once rather than at each member.

#include "pxl/addons/ui/layout/PxUI.h"

#include "lang/Exception.h"
#include "platform/assets/AssetLibrary.h"
#include "pxl/addons/ui/layout/PxUIGroup.h"
#include "pxl/addons/ui/layout/PxUIXml.h"
#include "tests/TestSupport.h"
#include "tests/platform/display/AllocationPeak.h"
#include "tests/pxl/addons/ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

using uitest::xml;

namespace {

// A group that counts the sizes it is given (calcBounds sets them once per
// working out).
class CountingGroup : public PxUIGroup {
    LANG_CLASS(CountingGroup, PxUIGroup)
public:
    std::int32_t widthsSet = 0;
    double lastWidth = -1;
    double set_width(double value) override {
        ++widthsSet;
        lastWidth = value;
        return value;
    }

protected:
    void init() { Super::init(0, 0); }
};

// An owner that notes how often the group's bounds were worked out when the
// second pass of the load reports "finish_load".
class FinishWatcher : public uitest::Owner {
    LANG_CLASS(FinishWatcher, uitest::Owner)
public:
    std::shared_ptr<CountingGroup> group;
    std::int32_t widthsSetAtFinish = -1;
    void getEvent(const std::string& name, const std::shared_ptr<lang::Object>& sender, const lang::Dynamic& data,
                  const std::shared_ptr<lang::Array>& params) override {
        if (name == "finish_load") widthsSetAtFinish = group->widthsSet;
        Super::getEvent(name, sender, data, params);
    }
};

class PxUIBoundsTest : public uitest::LayoutTest {
protected:
    // The problem of the DataError a load of the text raises ("no error"
    // when it loads), with the place it names.
    std::string problemOf(const std::function<void()>& load) {
        try {
            load();
        } catch (const lang::DataError& e) {
            place = e.place();
            file = e.file();
            return e.problem();
        }
        return "no error";
    }
    // Makes `text` the layout "assets/xml/<name>.xml" of the library.
    void addLayout(const std::string& name, const std::string& text) {
        const std::string path = directory + "/" + name + ".xml";
        std::ofstream(path) << text;
        platform::AssetEntry entry;
        entry.id = "assets/xml/" + name + ".xml";
        entry.path = path;
        entry.type = platform::AssetType::TEXT;
        library->addEntry(entry);
    }
    // A layout of `bytes` bytes holding the definition "d" (width 7), the
    // rest filler.
    static std::string layoutOfSize(std::size_t bytes) {
        std::string head = "<data><definition name='d' width='7'/><filler text='";
        std::string tail = "'/></data>";
        return head + std::string(bytes - head.size() - tail.size(), 'x') + tail;
    }

    std::string directory = testsupport::tempDir("qb-layouts");
    std::string place, file;
};

}  // namespace

LANG_DEFINE_CLASS(CountingGroup, "test.CountingGroup", nullptr)
LANG_DEFINE_CLASS(FinishWatcher, "test.FinishWatcher", nullptr)

// A group gets its bounds worked out once per load, after the children pass,
// however many members join it; and the bounds are those of all members.
// Working them out at each member made a load quadratic in its elements.
TEST_F(PxUIBoundsTest, AGroupWorksOutItsBoundsOncePerLoad) {
    auto group = lang::make<CountingGroup>();
    group->widthsSet = 0;
    auto watcher = lang::make<FinishWatcher>();
    watcher->group = group;
    watcher->answer = [&](const uitest::Owner::Call& call) {
        return call.name == "ui_get_group:" ? lang::Dynamic(std::static_pointer_cast<lang::Object>(group))
                                            : lang::Dynamic();
    };
    std::string text = "<data><group name='g' custom='counting'/>";
    for (int i = 0; i < 200; ++i)
        text += "<region name='r" + std::to_string(i) + "' group='g' x='" + std::to_string(i) +
                "' width='10' height='4'/>";
    text += "</data>";
    auto ui = lang::make<uitest::StandInUI>(xml(text), watcher);
    EXPECT_EQ(group->get_length(), 200);
    EXPECT_EQ(group->widthsSet, 1);
    EXPECT_EQ(watcher->widthsSetAtFinish, 1) << "worked out before the second pass";
    EXPECT_EQ(group->lastWidth, 209) << "from the first member's left to the last one's right";
    EXPECT_TRUE(group->autoBounds) << "given back after the load";
    group->add(lang::make<PxUIRegion>(300.0, 0.0, 10.0, 10.0));
    EXPECT_EQ(group->widthsSet, 2) << "outside a load, each member counts";
    EXPECT_EQ(group->lastWidth, 310);
}

// A failed load takes its members out again, also working out bounds only
// once, and gives the group its automatic bounds back.
TEST_F(PxUIBoundsTest, AFailedLoadGivesTheGroupItsBoundsBack) {
    auto group = lang::make<CountingGroup>();
    group->add(lang::make<PxUIRegion>(0.0, 0.0, 5.0, 5.0));
    group->widthsSet = 0;
    owner->answer = [&](const uitest::Owner::Call& call) {
        return call.name == "ui_get_group:" ? lang::Dynamic(std::static_pointer_cast<lang::Object>(group))
                                            : lang::Dynamic();
    };
    std::string text = "<data><group name='g' custom='counting'/>";
    for (int i = 0; i < 50; ++i) text += "<region name='r" + std::to_string(i) + "' group='g' width='10'/>";
    text += "<text color='not a colour'/></data>";
    EXPECT_NE(problemOf([&] { (void)lang::make<PxUI>(xml(text), owner); }), "no error");
    EXPECT_EQ(group->get_length(), 1) << "the load's members are taken out";
    EXPECT_LE(group->widthsSet, 2);
    EXPECT_EQ(group->lastWidth, 5);
    EXPECT_TRUE(group->autoBounds);
}

// At most 8192 elements are read by one load, nested layouts included.
TEST_F(PxUIBoundsTest, ALoadReadsABoundedNumberOfElements) {
    auto elements = [](int count, const std::string& name = "x") {
        std::string text;
        for (int i = 0; i < count; ++i) text += "<" + name + "/>";
        return text;
    };
    struct Case {
        const char* label;
        std::string text;
        std::string problem;
    } cases[] = {
        {"as many as allowed", "<data>" + elements(8192) + "</data>", "no error"},
        {"one more", "<data>" + elements(8193) + "</data>", "the layout has more than 8192 elements"},
        {"nested layouts count", "<data>" + elements(4000) + "<layout>" + elements(4000) + "</layout>" +
                                     elements(192) + "</data>",
         "the layout has more than 8192 elements"},
        {"elements inside load_if count",
         "<data><load_if>" + elements(5000) + "</load_if>" + elements(3192) + "</data>",
         "the layout has more than 8192 elements"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(problemOf([&] { (void)load(c.text); }), c.problem);
    }
}

// The pixels of the bitmaps one load makes are bounded together: four
// blocks of 16384 x 16384 in a few hundred bytes would take 4 GB; one is
// refused before it is made. Blocks within the bound load, until their sum
// passes it.
TEST_F(PxUIBoundsTest, TheBitmapsOfALoadHoldABoundedNumberOfPixels) {
    // The layout's own "screen" region holds one pixel.
    const std::string bound = " pixels, more than the 33554432 they may hold together";
    allocationpeak::reset();
    auto huge = [](const char* colour) {
        return std::string("<sprite width='16384' height='16384' color='") + colour + "'/>";
    };
    EXPECT_EQ(problemOf([&] {
                  (void)lang::make<PxUI>(xml("<data>" + huge("0xff0000") + huge("0x00ff00") + huge("0x0000ff") +
                                             huge("0xffffff") + "</data>"),
                                         owner);
              }),
              "the bitmaps of a layout would hold 268435457" + bound);
    EXPECT_EQ(place, "element <sprite>, line 1");
    EXPECT_LT(allocationpeak::growth(), std::size_t(16) << 20);

    // 5792 x 5792 is just within the bound, a block of 100 x 100 more not.
    const std::string big = "<sprite width='5792' height='5792' color='0x102030'/>";
    EXPECT_EQ(problemOf([&] { (void)lang::make<PxUI>(xml("<data>" + big + "</data>"), owner); }), "no error");
    PxG::bitmap->reset();
    EXPECT_EQ(problemOf([&] {
                  (void)lang::make<PxUI>(
                      xml("<data>" + big + "<sprite width='100' height='100' color='0x405060'/></data>"), owner);
              }),
              "the bitmaps of a layout would hold 33557265" + bound);
}

// A document named by many inject and include elements is read and parsed
// once per load: 100 includes of a 1 MiB layout and 100 injections of a
// 50 KB one read about 1 MiB, not 105; what they give is copied for each.
TEST_F(PxUIBoundsTest, ADocumentIsReadOncePerLoad) {
    addLayout("big", layoutOfSize(PxUIXml::MAX_DOCUMENT_BYTES));
    addLayout("part", "<data><filler text='" + std::string(50000, 'y') + "'/></data>");
    std::string text = "<data>";
    for (int i = 0; i < 100; ++i) text += "<include name='big'/><inject name='part'/>";
    text += "<box name='b' use_def='d'/></data>";
    allocationpeak::reset();
    auto ui = load(text);
    // The copies alone hold 5 MB.
    EXPECT_LT(allocationpeak::allocated(), std::size_t(16) << 20) << "bytes allocated by the whole load";
    EXPECT_EQ(ui->getDefinition("include:d")->get("width"), "7");
    EXPECT_EQ(standIn(*ui, "b")->get_width(), 7);
    EXPECT_EQ(ui->_data->elements("filler").size(), 100u) << "every injection inserted its copy";
}

// Inject and include elements count together against one bound per load;
// the documents they read hold at most MAX_LOAD_BYTES together (each
// counted once), and one document at most MAX_DOCUMENT_BYTES.
TEST_F(PxUIBoundsTest, TheDocumentsOfALoadAreBounded) {
    addLayout("small", "<data><definition name='s'/></data>");
    for (int i = 0; i < 5; ++i) addLayout("mib" + std::to_string(i), layoutOfSize(PxUIXml::MAX_DOCUMENT_BYTES));
    addLayout("over", layoutOfSize(PxUIXml::MAX_DOCUMENT_BYTES + 1));
    auto repeat = [](const std::string& element, int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += element;
        return text;
    };
    struct Case {
        const char* label;
        std::string text;
        std::string problem;
    } cases[] = {
        {"256 references", "<data>" + repeat("<include name='small'/>", 128) + repeat("<inject name='small'/>", 128) +
                               "</data>",
         "no error"},
        {"257 references", "<data>" + repeat("<inject name='small'/>", 128) + repeat("<include name='small'/>", 129) +
                               "</data>",
         "more than 256 inject and include elements"},
        {"nested layouts count", "<data>" + repeat("<include name='small'/>", 200) + "<layout>" +
                                     repeat("<include name='small'/>", 57) + "</layout></data>",
         "more than 256 inject and include elements"},
        {"four documents of 1 MiB", "<data><include name='mib0'/><include name='mib1'/><include name='mib2'/>"
                                    "<include name='mib3'/><include name='mib0'/></data>",
         "no error"},
        {"five", "<data><include name='mib0'/><include name='mib1'/><include name='mib2'/><include name='mib3'/>"
                 "<include name='mib4'/></data>",
         "the documents the layout injects and includes hold 5242880 bytes, more than the 4194304 they may hold "
         "together"},
        {"a document past its own bound", "<data><include name='over'/></data>",
         "is larger than 1048576 bytes, the most a layout may hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string problem = problemOf([&] { (void)load(c.text); });
        EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem);
    }
    EXPECT_EQ(file, directory + "/over.xml");
    EXPECT_EQ(problemOf([] { PxUIXml::parse(std::string(PxUIXml::MAX_DOCUMENT_BYTES + 1, ' '), "long.xml"); }),
              "holds 1048577 bytes, more than the 1048576 a layout may hold");
}

// Copies hold a bounded number of bytes too: a definition of 700 KB that
// a hundred elements use would copy 70 MB.
TEST_F(PxUIBoundsTest, CopiesHoldABoundedNumberOfBytes) {
    std::string text = "<data><definition name='d' text='" + std::string(700000, 'x') + "'/>";
    for (int i = 0; i < 100; ++i) text += "<x use_def='d'/>";
    text += "</data>";
    EXPECT_EQ(problemOf([&] { (void)load(text); }),
              "the layout grows past 67108864 bytes through its definitions, defaults and injections");
    EXPECT_EQ(problemOf([&] { (void)load("<data><definition name='d' text='xx'/><x use_def='d'/></data>"); }),
              "no error");
}
