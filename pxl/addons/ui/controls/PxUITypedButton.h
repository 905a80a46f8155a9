#pragma once

#include "lang/Dynamic.h"
#include "lang/Function.h"
#include "pxl/addons/ui/interfaces/ICursorPointable.h"
#include "pxl/addons/ui/interfaces/IHasParams.h"
#include "pxl/addons/ui/interfaces/IPxUIButton.h"
#include "pxl/addons/ui/interfaces/IPxUIClickable.h"
#include "pxl/addons/ui/interfaces/IPxUIWidget.h"
#include "pxl/addons/ui/interfaces/IResizable.h"
#include "pxl/ui/PxTypedButton.h"
#include "pxl/util/PxColor.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class BitmapData;
}
class PxInput;
class PxPoint;

// The toolkit's skinnable button: the engine's three-state button made a
// layout widget. It adds an optional toggle (three more states with frames
// and a label of their own), a label colour and visibility per state, a
// label centring offset, resizing that rebuilds the skin, a switch that
// suspends its pointer handling, a parameter list, and it reports every
// state change to the open layout screen through PxUI::event ("click_button",
// "down_button", "over_button", "out_button"; sender the button, data null,
// its params) while `broadcastToPxUI` is true.
//
// The skin is one image of width x height frames stacked from the top:
// normal, highlight, pressed, then for a toggle button the three toggled
// ones. loadGraphicSlice9 builds it from a strip or from one image per
// state, each frame stretched by nine slices; the finished skin is cached
// in PxG.bitmap under a key made of everything it was built from, so
// buttons built alike share it. Until a skin is loaded the button shows
// the engine button's default picture (loadDefaultGraphic).
class PxUITypedButton : public PxTypedButton,
                        public IPxUIWidget,
                        public IPxUIClickable,
                        public IResizable,
                        public IPxUIButton,
                        public IHasParams,
                        public ICursorPointable {
    LANG_CLASS(PxUITypedButton, PxTypedButton)

public:
    static constexpr const char* SKIN = "pxl/pxl-ui/img/button.png";
    static constexpr const char* TOGGLE_SKIN = "pxl/pxl-ui/img/button_toggle.png";
    // The default size of a skin.
    static constexpr std::int32_t DEFAULT_WIDTH = 80;
    static constexpr std::int32_t DEFAULT_HEIGHT = 20;

    // Width / height that a rebuilt skin keeps when above 0.
    double resize_ratio = -1;
    // 1: the height follows the ratio; any other value: the width does.
    std::int32_t resize_ratio_axis = 1;
    // The point, as fractions of the size, that stays in place when a
    // resize changes the size ((0.5, 0.5) the centre). Pooled, owned.
    std::shared_ptr<PxPoint> resize_point;
    // Tile flags of the skin's nine-slice frames (0 stretches).
    std::int32_t tile = 0;
    // Set by the skin loaders.
    bool has_toggle = false;
    // Write through set_toggled.
    bool toggled = false;
    bool broadcastToPxUI = true;
    // The pointer over the button: pressed on over, released on out.
    std::shared_ptr<PxInput> inputOver;
    // Label colour per state; none leaves the label's colour as it is.
    std::optional<PxColor> up_color;
    std::optional<PxColor> over_color;
    std::optional<PxColor> down_color;
    std::optional<PxColor> up_toggle_color;
    std::optional<PxColor> over_toggle_color;
    std::optional<PxColor> down_toggle_color;
    // Label visibility per state.
    bool up_visible = true;
    bool over_visible = true;
    bool down_visible = true;
    bool up_toggle_visible = true;
    bool over_toggle_visible = true;
    bool down_toggle_visible = true;
    // Shown instead of `label` while toggled; write through
    // set_toggle_label. Not owned: destroy leaves it alone.
    std::shared_ptr<PxSprite> toggle_label;
    // Label positions are rounded to whole pixels (halves up).
    bool round_labels = true;
    // Write through set_skipButtonUpdate.
    bool skipButtonUpdate = false;
    // A resizable label is resized with the button.
    bool autoResizeLabel = false;
    // The intermediate frame bitmaps leave the cache once the skin loaded.
    bool _autoCleanup = true;
    // Cache keys of intermediate frame bitmaps; none after cleanup.
    std::optional<std::vector<std::string>> _assetsToCleanup;
    // The skin is a transparent placeholder.
    bool _no_graphic = false;
    // Frame size inside a single-image skin source.
    std::int32_t _src_w = 0;
    std::int32_t _src_h = 0;
    // The lists of the last loadGraphicSlice9 call (shared with its caller).
    FrameIndices _frame_indeces;
    SliceLists _slice9_arrays;
    AssetList _slice9_assets;
    // Centres the label; added to the per-status offsets. Pooled.
    std::shared_ptr<PxPoint> _centerLabelOffset;

    // IPxUIWidget.
    bool get_active() const override { return active; }
    bool set_active(bool value) override { return Super::set_active(value); }
    bool get_visible() const override { return visible; }
    // Hiding releases inputOver first.
    bool set_visible(bool value) override;
    double get_x() const override { return x; }
    // Places the label (and the toggle label) with the centring offset.
    double set_x(double value) override;
    double get_y() const override { return y; }
    double set_y(double value) override;
    std::shared_ptr<PxPoint> get_scrollFactor() const override { return scrollFactor; }
    double get_width() const override { return Super::get_width(); }
    double set_width(double value) override { return Super::set_width(value); }
    double get_height() const override { return Super::get_height(); }
    double set_height(double value) override { return Super::set_height(value); }

    // IPxUIClickable.
    bool get_skipButtonUpdate() const override { return skipButtonUpdate; }
    bool set_skipButtonUpdate(bool value) override;

    // IPxUIButton.
    bool get_toggled() const override { return toggled; }
    // Stores and shows the matching animation.
    bool set_toggled(bool value) override;
    // Only a button with a label takes one; otherwise nothing is stored and
    // null is returned.
    std::shared_ptr<PxSprite> set_toggle_label(const std::shared_ptr<PxSprite>& value) override;
    bool get_justMousedOver() const override;
    bool get_mouseIsOver() const override;
    bool get_mouseIsOut() const override;
    bool get_justMousedOut() const override;
    // The offset that centres the label on the button (a text label by its
    // field width); the label moves at the next update or move.
    void autoCenterLabel() override;
    void loadGraphicSlice9(AssetList assets = nullptr, std::int32_t width = 80, std::int32_t height = 20,
                           SliceLists slices = nullptr, std::int32_t tile = 0, double resizeRatio = -1,
                           bool isToggle = false, std::int32_t srcWidth = 0, std::int32_t srcHeight = 0,
                           FrameIndices frameIndices = nullptr) override;
    void forceStateHandler(const std::string& event) override;
    // Returns resize_point to its pool, then destroys as a button. A second
    // call does nothing more.
    void destroy() override;

    // IResizable: doResize with a redraw.
    void resize(double width, double height) override;
    // Rebuilds the skin at width x height (0 or less: 80 x 20) from the
    // last skin's sources when `redraw`, resizes a resizable label with
    // `autoResizeLabel`, centres the label and keeps resize_point in place.
    void doResize(double width, double height, bool redraw = true);

    void setAllLabelOffsets(double x, double y);
    void setCenterLabelOffset(double x, double y);
    // A new pooled copy of the centring offset.
    std::shared_ptr<PxPoint> getCenterLabelOffset() const;
    // Takes the label colours and visibilities, the centring and per-status
    // label offsets and the label alphas of another button.
    virtual void copyStyle(const std::shared_ptr<PxUITypedButton>& other);
    std::shared_ptr<platform::BitmapData> getBmp(const lang::Dynamic& asset) const;
    // Shows the label that matches `toggled` and hides the other; returns
    // the one shown (null without a label).
    std::shared_ptr<PxSprite> fetchAndShowCorrectLabel();

    // Builds the skin from one strip cut into frames of its height / 3 (/ 6
    // for a toggle button), unscaled. `asset` is a bitmap or an asset id
    // (anything else loads nothing). A skin cached under `key` is reused.
    void loadGraphicsUpOverDown(const lang::Dynamic& asset, bool forToggle = false,
                                const std::optional<std::string>& key = std::nullopt);
    // Frame `state` of `source` (frames of width x height; 0: the whole
    // width, height / 3 or / 6); a four-frame strip shows its fourth frame
    // for toggled normal and over and the pressed one for toggled pressed.
    // Parts outside the source are opaque white. With a key, the frame is
    // cached under key + its rectangle and dropped again by cleanup.
    std::shared_ptr<platform::BitmapData> grabButtonFrame(const std::shared_ptr<platform::BitmapData>& source,
                                                          std::int32_t state, bool forToggle = false,
                                                          std::int32_t width = 0, std::int32_t height = 0,
                                                          const std::optional<std::string>& key = std::nullopt);
    // The frames stacked: normal, over (when given), down (when given with
    // over); null without a normal frame.
    std::shared_ptr<platform::BitmapData> assembleButtonFrames(const std::shared_ptr<platform::BitmapData>& normal,
                                                               const std::shared_ptr<platform::BitmapData>& over,
                                                               const std::shared_ptr<platform::BitmapData>& down);
    std::shared_ptr<platform::BitmapData> combineToggleBitmaps(const std::shared_ptr<platform::BitmapData>& normal,
                                                               const std::shared_ptr<platform::BitmapData>& toggled);
    void addToCleanup(const std::string& key);
    // Removes the remembered keys from PxG.bitmap, then forgets them.
    void cleanup();

    // The text form of values in skin keys: lists as "[a,b]", none as
    // "null", texts as they are, bitmaps by a name of their own.
    static std::string keyText(const AssetList& assets);
    static std::string keyText(const SliceLists& slices);
    static std::string keyText(const FrameIndices& indices);
    static std::string keyText(const lang::Dynamic& asset);

    // Adds the three toggled animations on frames 3 to 5 (the last frame
    // where the skin has fewer), then cleans up the intermediate frames.
    void graphicLoaded() override;
    void updateStatusAnimation() override;
    // Skipped while skipButtonUpdate is true.
    void updateButton() override;
    // The button's update; releases inputOver once the button is back to
    // normal (unless the press was just released), then places the label.
    void update(double elapsed) override;
    // The button, its label, then a shown toggle label.
    void draw() override;
    void onUpHandler() override;
    void onDownHandler() override;
    void onOverHandler() override;
    void onOutHandler() override;

protected:
    PxUITypedButton() = default;
    void init(double x = 0, double y = 0, lang::Func<void()> onClick = nullptr);

    // Label visibility and colour for a handler's state, then the event.
    void finishHandler(bool visibleIfPlain, bool visibleIfToggled, const std::optional<PxColor>& colorIfPlain,
                       const std::optional<PxColor>& colorIfToggled, const char* event);
    // A label coordinate: centring offset + button + status offset, rounded
    // with round_labels.
    double labelCoordinate(bool horizontal) const;
    // Both coordinates of the label (and of the toggle label): the engine
    // button's own placing, which a move runs first, knows no centring.
    void placeLabels();
};
