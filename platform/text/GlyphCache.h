#pragma once

#include <cstdint>
#include <vector>

namespace platform {

class Font;

// Glyph pictures and line metrics of registered fonts at a pixel size,
// made with FreeType on first use and kept for the rest of the program.
//
// Glyphs are rendered one bit per pixel from the unhinted outlines, so a
// pixel font (outlines on its pixel grid) comes out crisp at its native size
// and at whole multiples of it. Every measure is in whole pixels: advances
// and metrics are rounded, bitmaps sit at whole-pixel offsets, so text is
// always placed on whole pixels. Sizes are taken to 1/64 pixel; a size of 0
// or less (or NaN) gives empty glyphs and zero metrics, sizes above
// MAX_SIZE are drawn at MAX_SIZE.
class GlyphCache {
public:
    static constexpr double MAX_SIZE = 1024;

    struct Metrics {
        int ascent = 0;   // pixels above the baseline
        int descent = 0;  // pixels below it
        // Rows of an underline: its top row below the baseline (0 is the
        // first row under the glyphs) and its thickness.
        int underlineOffset = 0;
        int underlineThickness = 0;
        bool hasKerning = false;
    };

    struct Glyph {
        int advance = 0;  // pen step, pixels
        // Top-left of the picture relative to the pen on the baseline:
        // `left` pixels to the right, `top` pixels above the baseline.
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        // width × height, row by row from the top; 1 where the glyph is inked.
        std::vector<std::uint8_t> ink;
    };

    static Metrics metrics(const Font& font, double size);
    // `emboldened` and `slanted` draw a bold or italic form made from the
    // regular outlines (one pixel wider strokes, a slant of about 12°), for
    // fonts without a bold or italic face of their own.
    static const Glyph& glyph(const Font& font, double size, char32_t ch, bool emboldened = false,
                              bool slanted = false);
    // Kerning between two characters, pixels (negative moves closer).
    static int kerning(const Font& font, double size, char32_t left, char32_t right);
    // Forgets every face and glyph (tests; fonts re-registered with other data).
    static void clear();
};

}  // namespace platform
