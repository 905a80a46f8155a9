#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class Font;

// Glyph pictures and line metrics of registered fonts at a pixel size,
// made with FreeType on first use and kept in a cache of bounded size.
//
// Glyphs are rendered one bit per pixel from the unhinted outlines, so a
// pixel font (outlines on its pixel grid) comes out crisp at its native size
// and at whole multiples of it. Every measure is in whole pixels: advances
// and metrics are rounded, bitmaps sit at whole-pixel offsets, so text is
// always placed on whole pixels. Sizes are taken to 1/64 pixel; a size of 0
// or less (or NaN) gives empty glyphs and zero metrics, sizes above
// MAX_SIZE are drawn at MAX_SIZE.
//
// Font data is outside input, so what one glyph may cost is bounded by the
// text size: a glyph's picture is at most MAX_GLYPH_EMS em (the size in
// pixels) wide and high and MAX_GLYPH_PIXELS pixels in all; a glyph whose
// outline reaches further is drawn empty, logged once per font. Advances,
// kerning and line metrics are held within MAX_GLYPH_EMS em the same way.
// The cache holds at most MAX_CACHE_BYTES of glyphs: a glyph that would
// pass the bound first empties it. A returned glyph stays valid until the
// next call that makes a glyph.
class GlyphCache {
public:
    static constexpr double MAX_SIZE = 1024;
    // Most em a glyph's picture, advance, kerning or line metric may span;
    // a font whose own box says its glyphs span more is not registered.
    static constexpr int MAX_GLYPH_EMS = 8;
    // Most pixels of one glyph's picture (2048 x 2048).
    static constexpr std::int64_t MAX_GLYPH_PIXELS = std::int64_t(1) << 22;
    // Most bytes the cached glyphs hold together.
    static constexpr std::size_t MAX_CACHE_BYTES = std::size_t(32) << 20;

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
    // Bytes the cached glyphs hold: their pictures and a fixed cost each.
    static std::size_t cachedBytes();
};

}  // namespace platform
