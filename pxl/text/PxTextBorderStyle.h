#pragma once

// The border drawn around a text's glyphs, as repeated offset renderings.
enum class PxTextBorderStyle {
    NONE = 0,
    // Copies stepped down and to the right.
    SHADOW = 1,
    // Rings of eight copies around the text.
    OUTLINE = 2,
    // Rings of four diagonal copies around the text.
    OUTLINE_FAST = 3
};
