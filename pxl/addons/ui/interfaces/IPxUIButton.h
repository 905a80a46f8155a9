#pragma once

#include "lang/Dynamic.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PxSprite;

// A skinnable toolkit button as the layout engine, the tab menu and the
// tooltip manager drive it: its toggle, its hover state, its label and its
// nine-slice skin. The lists of a skin are shared with the caller: the
// button keeps them to rebuild the skin at a new size and may lengthen them
// in place (padding to one entry per state).
class IPxUIButton {
public:
    // Graphic assets: asset ids, bitmaps or graphics; "" means no image.
    using AssetList = std::shared_ptr<std::vector<lang::Dynamic>>;
    // One slice list (x1, y1, x2, y2) per asset; none: that asset is used
    // unscaled.
    using SliceLists = std::shared_ptr<std::vector<std::optional<std::vector<std::int32_t>>>>;
    // For each state, which built frame it shows.
    using FrameIndices = std::shared_ptr<std::vector<std::int32_t>>;

    virtual ~IPxUIButton() = default;

    // A second call does nothing more.
    virtual void destroy() = 0;
    virtual bool get_toggled() const = 0;
    virtual bool set_toggled(bool value) = 0;
    virtual std::shared_ptr<PxSprite> set_toggle_label(const std::shared_ptr<PxSprite>& value) = 0;
    // The pointer has just come over the button / is over it / is away /
    // has just left.
    virtual bool get_justMousedOver() const = 0;
    virtual bool get_mouseIsOver() const = 0;
    virtual bool get_mouseIsOut() const = 0;
    virtual bool get_justMousedOut() const = 0;
    virtual void autoCenterLabel() = 0;
    // Builds the skin: a width x height frame per state (normal, over, down,
    // and the three toggled ones), cut from one strip or taken from one
    // asset per state, each nine-slice scaled when it has slices. No assets:
    // the built-in skin. Raises lang::Exception for one asset given without
    // a source frame size.
    virtual void loadGraphicSlice9(AssetList assets = nullptr, std::int32_t width = 80, std::int32_t height = 20,
                                   SliceLists slices = nullptr, std::int32_t tile = 0, double resizeRatio = -1,
                                   bool isToggle = false, std::int32_t srcWidth = 0, std::int32_t srcHeight = 0,
                                   FrameIndices frameIndices = nullptr) = 0;
    // Runs the handler of "click_button", "down_button", "over_button" or
    // "out_button" as if the pointer had caused it; any other name does
    // nothing.
    virtual void forceStateHandler(const std::string& event) = 0;
};
