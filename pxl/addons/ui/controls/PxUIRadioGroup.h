#pragma once

#include "lang/Dynamic.h"
#include "lang/Function.h"
#include "pxl/addons/ui/layout/PxUIGroup.h"
#include "pxl/addons/ui/interfaces/IHasParams.h"
#include "pxl/addons/ui/interfaces/IPxUIClickable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CheckStyle;
class PxPoint;
class PxUICheckBox;
class PxUIList;

// A list of choices, each a string id shown as a radio (a check box with
// radio pictures) inside a paged list. Clicking a radio selects it and
// unchecks the others, calls `callback` with the id and reports
// "click_radio_group" (data: the id; params: the group's) while
// `broadcastToPxUI` is true. No radio is checked before the first click.
// Radios are never removed before destroy: when the ids shrink, the
// surplus radios are hidden and reused, in order, when they grow again.
//
// Without a fixed size the radios stand `_y_space` apart and the list
// shows no paging buttons; with `fixedSize`, the group's width and height
// size the list, which shows what fits and pages through the rest.
class PxUIRadioGroup : public PxUIGroup, public IPxUIClickable, public IHasParams {
    LANG_CLASS(PxUIRadioGroup, PxUIGroup)

public:
    static constexpr const char* RADIO = "pxl/pxl-ui/img/radio.png";
    static constexpr const char* DOT = "pxl/pxl-ui/img/radio_dot.png";

    // Look of active radios; write through set_activeStyle. Made from the
    // first radio when a second one is created without one.
    std::shared_ptr<CheckStyle> activeStyle;
    std::shared_ptr<CheckStyle> inactiveStyle;
    // Write through set_skipButtonUpdate.
    bool skipButtonUpdate = false;
    lang::Func<void(std::string)> callback;
    // The group's width and height size the list.
    bool fixedSize = false;
    // One flag per radio (true for every radio made).
    std::vector<bool> _list_active;
    std::shared_ptr<PxUIList> _list;
    // Asset ids of the radio pictures.
    lang::Dynamic _box_asset;
    lang::Dynamic _dot_asset;
    std::vector<std::string> _labels;
    std::vector<std::string> _ids;
    std::int32_t _label_width = 100;
    // Stored, read by nothing.
    std::int32_t _width = 100;
    std::int32_t _height = 20;
    double _y_space = 25;
    std::int32_t _selected = 0;
    // Clicks are taken while true.
    bool _clickable = true;
    std::vector<std::shared_ptr<PxUICheckBox>> _list_radios;

    // The id at `_selected`, or none when that lies outside the ids.
    std::optional<std::string> get_selectedId() const;
    // Stores the lists, hides every radio and shows one per id again (a
    // missing label shows "<id>").
    void updateRadios(const std::vector<std::string>& ids, const std::vector<std::string>& labels);
    // Box and dot pictures (asset ids or sprites; none: the built-in ones)
    // for every radio.
    void loadGraphics(const lang::Dynamic& box = lang::Dynamic(), const lang::Dynamic& dot = lang::Dynamic());
    // The live list of radios.
    std::vector<std::shared_ptr<PxUICheckBox>>& getRadios() { return _list_radios; }
    std::shared_ptr<CheckStyle> set_activeStyle(const std::shared_ptr<CheckStyle>& style);
    // The active flag of each radio and, by it, the active or inactive
    // style (a missing one is skipped).
    void updateActives();
    // The first radio's label as a style; null without radios.
    std::shared_ptr<CheckStyle> makeActiveStyle() const;
    bool get_skipButtonUpdate() const override { return skipButtonUpdate; }
    bool set_skipButtonUpdate(bool value) override;
    // The group's size is its members'; with fixedSize the value sizes the
    // list.
    double set_width(double value) override;
    double set_height(double value) override;
    void destroy() override;

    void _refreshRadios();
    void _onCheckBoxEvent(const std::shared_ptr<PxUICheckBox>& radio);
    // Selects `radio` (false, changing nothing, while not clickable), then
    // with runCallback calls the callback and reports the event.
    bool _onClick(const std::shared_ptr<PxUICheckBox>& radio, bool runCallback);

protected:
    PxUIRadioGroup() = default;
    void init(double x = 0, double y = 0, const std::vector<std::string>& ids = {},
              const std::vector<std::string>& labels = {}, lang::Func<void(std::string)> callback = nullptr,
              double ySpace = 25, std::int32_t width = 100, std::int32_t height = 20, std::int32_t labelWidth = 100,
              const std::string& moreString = "<X> more...", const std::shared_ptr<PxPoint>& prevButtonOffset = nullptr,
              const std::shared_ptr<PxPoint>& nextButtonOffset = nullptr,
              const std::shared_ptr<PxSprite>& prevButton = nullptr,
              const std::shared_ptr<PxSprite>& nextButton = nullptr);
};
