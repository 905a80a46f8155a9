#pragma once

#include "tests/source/content/MapValidator.h"

#include <string>
#include <vector>

// Where the play state's buttons stand on the screen, read from its layout:
// the rectangle of every top-level `button` and `button_toggle`, its place
// and size given on the element or on the definition it uses. The level's
// check keeps what the player must see from under them.
class PlayButtons {
public:
    static constexpr const char* LAYOUT = "assets/xml/playstate.xml";

    // Reads the layout `assetId` from the default asset library. A missing
    // layout, or a button whose place or size is not a plain whole number of
    // pixels, is a lang::DataError naming the layout and the button.
    static std::vector<MapValidator::ScreenRect> read(const std::string& assetId = LAYOUT);
    // The same from the layout's text; `source` names it in errors.
    static std::vector<MapValidator::ScreenRect> parse(const std::string& text, const std::string& source);
};
