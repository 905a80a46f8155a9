// Feeds arbitrary text to the layout engine as a layout document: the XML
// reader, the loading passes (with the owner answering every unknown
// element with a widget), then the modes, visibility, events and clean-up of
// the loaded layout. Any text must end in a layout or a lang::Exception: no
// crash, leak, hang or unbounded growth. Documents may inject and include
// the layouts of tests/data/ui (loops among them included) and the built-in
// ones.
#include "lang/Exception.h"
#include "lang/StaticInit.h"
#include "platform/assets/Assets.h"
#include "platform/assets/DataFolder.h"
#include "pxl/PxG.h"
#include "pxl/PxStaticInit.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/layout/PxUIRegion.h"
#include "pxl/addons/ui/layout/PxUIXml.h"
#include "pxl/addons/ui/interfaces/IEventGetter.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "tests/pxl/addons/ui/LayoutLibrary.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Answers every "ui_get:" request with a fresh region.
class Owner : public lang::Object, public IEventGetter {
    LANG_CLASS(Owner, lang::Object)
public:
    void getEvent(const std::string&, const std::shared_ptr<lang::Object>&, const lang::Dynamic&,
                  const std::shared_ptr<lang::Array>&) override {}
    lang::Dynamic getRequest(const std::string& name, const std::shared_ptr<lang::Object>&, const lang::Dynamic&,
                             const std::shared_ptr<lang::Array>&) override {
        if (name.rfind("ui_get:", 0) != 0) return lang::Dynamic();
        return lang::Dynamic(lang::make<PxUIRegion>(0.0, 0.0, 20.0, 10.0));
    }
};

}  // namespace

LANG_DEFINE_CLASS(Owner, "fuzz.Owner", nullptr)

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pxlRegisterStaticInit();
    lang::StaticInit::run();
    PxG::width = 240;
    PxG::height = 135;
    platform::Assets::registerLibrary("default", uitest::layoutLibrary(platform::DataFolder::resolve("tests/data/ui")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto owner = lang::make<Owner>();
    try {
        auto root = PxUIXml::parse(text, "fuzz.xml");
        if (!root) return 0;
        auto ui = lang::make<PxUI>(root, owner);
        std::vector<std::string> modes;
        for (const auto& entry : ui->_mode_index) modes.push_back(entry.first);
        for (const auto& mode : modes) ui->setMode(mode);
        ui->showThing("*", false, false);
        ui->getEvent("post_load", ui, lang::Dynamic(), nullptr);
        ui->update(1.0 / 60);
        ui->cleanup();
        ui->destroy();
    } catch (const lang::Exception&) {
    }
    PxG::bitmap->reset();
    return 0;
}
