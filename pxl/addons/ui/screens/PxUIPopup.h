#pragma once

#include "lang/Dynamic.h"
#include "pxl/addons/ui/screens/PxUISubState.h"
#include "pxl/addons/ui/interfaces/IPxUIWidget.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class PxPoint;

// The toolkit's popup: a layout sub-state that shows the built-in popup
// layout when no layout id is set, fills its title, body and up to three
// buttons from `quickSetup`, resolves the built-in layout's "$POPUP_..."
// texts in English, stays fixed on the screen, and turns a click of one of
// its numbered buttons (first layout parameter an integer) into one
// "click_popup" event, data the button's number, for the state that opened
// it, then closes. Its widget accessors only store values.
class PxUIPopup : public PxUISubState, public IPxUIWidget {
    LANG_CLASS(PxUIPopup, PxUISubState)

public:
    static constexpr const char* CLICK_EVENT = "click_popup";
    static constexpr const char* DEFAULT_LAYOUT = "pxl/pxl-ui/xml/default_popup";

    struct QuickSetup {
        std::string title;
        std::string body;
        std::optional<std::vector<std::string>> button_labels;
    };

    bool broadcastToPxUI = true;
    bool immovable = false;
    double angle = 0;
    std::int32_t facing = 0;
    bool moves = false;
    std::shared_ptr<PxPoint> offset;
    std::shared_ptr<PxPoint> origin;
    std::shared_ptr<PxPoint> scale;
    std::shared_ptr<PxPoint> velocity;
    std::shared_ptr<PxPoint> maxVelocity;
    std::shared_ptr<PxPoint> acceleration;
    std::shared_ptr<PxPoint> drag;
    // (0, 0) from create on.
    std::shared_ptr<PxPoint> scrollFactor;
    double x = 0;
    double y = 0;
    // Appended to the parameters of every event the popup receives.
    std::shared_ptr<lang::Array> params;
    double alpha = 1;
    double _width = 0;
    double _height = 0;
    // Applied once by create.
    std::optional<QuickSetup> _quickSetupParams;

    void create() override;
    // Stores the texts for create; call it before the popup opens.
    void quickSetup(const std::string& title, const std::string& body, std::vector<std::string> button_labels);
    void getEvent(const std::string& name, const std::shared_ptr<lang::Object>& sender, const lang::Dynamic& data,
                  const std::shared_ptr<lang::Array>& params) override;
    // The state that opened the popup, when it is a layout screen.
    std::shared_ptr<IPxUIState> castParent() const;
    // English texts of the built-in layout's placeholders; any other flag
    // unchanged.
    std::string myGetTextFallback(const std::string& flag, const std::string& context, bool safe);
    void _doQuickSetup();
    void _doQuickSetupButtons();

    bool get_active() const override { return active; }
    bool set_active(bool value) override { return Super::set_active(value); }
    bool get_visible() const override { return visible; }
    bool set_visible(bool value) override { return Super::set_visible(value); }
    double get_x() const override { return x; }
    double set_x(double value) override { return x = value; }
    double get_y() const override { return y; }
    double set_y(double value) override { return y = value; }
    std::shared_ptr<PxPoint> get_scrollFactor() const override { return scrollFactor; }
    double get_width() const override { return _width; }
    double set_width(double value) override { return _width = value; }
    double get_height() const override { return _height; }
    double set_height(double value) override { return _height = value; }
    bool set_immovable(bool) { return immovable; }
    void reset(double x, double y);
    void setPosition(double x = 0, double y = 0);

protected:
    PxUIPopup() = default;
    // `bgColor` null: transparent; otherwise read as an integer colour.
    void init(const lang::Dynamic& bgColor = lang::Dynamic());
};
