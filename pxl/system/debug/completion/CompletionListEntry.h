#pragma once

#include "platform/display/Sprite.h"

#include <memory>
#include <string>

namespace platform {
class Bitmap;
class BitmapData;
class TextField;
}  // namespace platform

// One row of a completion list: 150 x 20, a grey background (lighter when
// selected) and the item's text, cut at 150 pixels.
class CompletionListEntry : public platform::Sprite {
    LANG_CLASS(CompletionListEntry, platform::Sprite)

public:
    static constexpr int WIDTH = 150;
    static constexpr int HEIGHT = 20;

    // The two row backgrounds, shared by every row of every list and kept
    // for the rest of the program; made by the first row.
    static std::shared_ptr<platform::BitmapData> normalBitmapData;
    static std::shared_ptr<platform::BitmapData> highlightBitmapData;

    // Write through set_selected.
    bool selected = false;
    std::shared_ptr<platform::Bitmap> background;
    std::shared_ptr<platform::TextField> label;

    // Shows `item`; a text wider than the row is cut at 150 pixels, and the
    // label keeps that fixed width for every later item.
    void setItem(const std::string& item);
    bool set_selected(bool value);
    // Makes the two shared backgrounds when they do not exist yet.
    static void initBitmapDatas();

protected:
    CompletionListEntry() = default;
    void init();
};
