/*
 * Sets up a game whose current screen hosts tooltips, loads layouts into that screen and prints a
 * layout as text. SetUp() must run before load(), which needs the host, and the host owns one
 * layout at a time.
 */
#include "tests/pxl/addons/ui/layout/BuilderTestEnv.h"

#include "lang/ClassInfo.h"
#include "platform/assets/AssetType.h"
#include "tests/TestSupport.h"
#include "tests/pxl/addons/ui/LayoutLibrary.h"

LANG_DEFINE_CLASS(buildertest::TooltipScreen, "test.ui.TooltipScreen", nullptr)

namespace buildertest {

namespace {

std::string number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Members that are not sprites are skipped, and a sprite without a widget name shows as "-". A
// nested group follows its own line, indented two spaces deeper.
void dumpTree(const PxUIGroup& group, int depth, std::ostringstream& out) {
    if (!group._sprites) return;
    for (const auto& member : *group._sprites) {
        auto sprite = std::dynamic_pointer_cast<PxSprite>(member);
        if (!sprite) continue;
        auto widget = std::dynamic_pointer_cast<IPxUIWidget>(member);
        out << std::string(static_cast<std::size_t>(depth) * 2, ' ')
            << (widget && !widget->name.empty() ? widget->name : "-") << " " << sprite->classInfo().shortName()
            << " x=" << number(sprite->x) << " y=" << number(sprite->y) << " w=" << number(sprite->get_width())
            << " h=" << number(sprite->get_height()) << (sprite->visible ? "" : " hidden") << "\n";
        if (auto inner = std::dynamic_pointer_cast<PxUIGroup>(member)) dumpTree(*inner, depth + 1, out);
    }
}

}  // namespace

void BuilderTest::SetUp() {
    ControlTest::SetUp();
    uitest::addLayouts(library, testsupport::dataPath("ui"));
    host = lang::make<TooltipScreen>();
    host->manager = lang::make<PxUITooltipManager>(host, nullptr);
    // Both fields get the host, so the game sees no pending switch to another state.
    game->_state = host;
    game->_requestedState = host;
    screen = host;
}

void BuilderTest::TearDown() {
    // The layout goes before the manager, because its tooltips are registered there.
    if (host) {
        if (host->ui) host->ui->destroy();
        host->ui = nullptr;
        if (host->manager) host->manager->destroy();
        host->manager = nullptr;
    }
    host = nullptr;
    ControlTest::TearDown();
}

std::shared_ptr<PxUI> BuilderTest::load(const std::string& text) {
    // The new layout is built before the old one is destroyed, so a text that fails to load leaves
    // the old one in place.
    auto ui = lang::make<PxUI>(PxUIXml::parse(text, "test.xml"), host);
    if (host->ui) host->ui->destroy();
    host->ui = ui;
    return ui;
}

std::string BuilderTest::treeOf(const PxUI& ui) {
    std::ostringstream out;
    out << "mode " << ui._curr_mode << "\n";
    dumpTree(ui, 0, out);
    return out.str();
}

}  // namespace buildertest
