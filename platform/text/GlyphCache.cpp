/*
 * Draws characters of a font into one-pixel-deep pictures with FreeType and answers questions
 * about advances, line metrics and kerning. Each request first turns the size into whole 1/64
 * pixels, then gets the font's face set to that size. Glyphs are rendered once and found again by
 * key, while metrics and kerning are worked out on each call. One process-wide cache owns the
 * library, the faces and the glyphs; no lock guards it, so calls must not overlap between threads.
 */
#include "platform/text/GlyphCache.h"

#include "platform/app/Log.h"
#include "platform/text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <unordered_map>

namespace platform {
namespace {

struct Face {
    std::shared_ptr<lang::Bytes> data;  // FreeType reads the bytes in place
    FT_Face face = nullptr;
    // No real size is -1, so the first request for a face sets its size.
    long size26 = -1;  // the char size last set on `face`
};

struct GlyphKey {
    const lang::Bytes* data;
    long size26;
    char32_t ch;
    bool bold;
    bool italic;
    bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
    // Multiplying by 4 leaves the two lowest bits for the drawn forms: bold adds 2, italic 1, both
    // together 3.
    std::size_t operator()(const GlyphKey& k) const {
        std::size_t h = std::hash<const void*>()(k.data);
        h = h * 31 + std::hash<long>()(k.size26);
        h = h * 31 + std::hash<char32_t>()(k.ch);
        return h * 4 + (k.bold ? 2 : 0) + (k.italic ? 1 : 0);
    }
};

// What a cached glyph costs besides its picture: the entry, its node and
// its bucket.
constexpr std::size_t ENTRY_BYTES = 128;

struct Cache {
    FT_Library library = nullptr;
    // Keyed by the address of the bytes. The share held in Face keeps that address from being
    // freed and given to another font while the entry exists.
    std::unordered_map<const lang::Bytes*, Face> faces;
    // Node-based: references to stored glyphs stay valid while it grows.
    std::unordered_map<GlyphKey, GlyphCache::Glyph, GlyphKeyHash> glyphs;
    // Sum of ENTRY_BYTES plus picture size over `glyphs`; it has to be zeroed whenever that map is
    // emptied.
    std::size_t bytes = 0;
    // Fonts whose oversized glyphs were logged already.
    std::set<const lang::Bytes*> logged;

    ~Cache() { reset(); }
    void reset() {
        // Order matters: faces are closed while their bytes and the library still exist, because
        // FT_Done_FreeType also destroys the faces it still owns.
        for (auto& [key, f] : faces)
            if (f.face) FT_Done_Face(f.face);
        faces.clear();
        glyphs.clear();
        bytes = 0;
        logged.clear();
        if (library) FT_Done_FreeType(library);
        library = nullptr;
    }
};

Cache& cache() {
    static Cache c;
    return c;
}

// The size in 1/64 pixels; 0 for sizes that draw nothing.
long size26Of(double size) {
    // Written as a negated comparison so that NaN ends here too. Otherwise 12.3 becomes 787 (787.2
    // rounded), and a tiny size such as 0.005 still rounds to 0.
    if (!(size > 0)) return 0;
    return std::lround(std::min(size, GlyphCache::MAX_SIZE) * 64.0);
}

// The face of a font with its char size set; null when FreeType cannot read it.
FT_Face faceAt(const Font& font, long size26) {
    const auto& data = font.data();
    if (!data || data->empty()) return nullptr;
    Cache& c = cache();
    // Started on first use, and again after reset() has shut it down.
    if (!c.library && FT_Init_FreeType(&c.library) != 0) {
        c.library = nullptr;
        return nullptr;
    }
    auto it = c.faces.find(data.get());
    if (it == c.faces.end()) {
        // A face that cannot be opened is stored as null, so the same bytes are not parsed again
        // until the cache is reset.
        Face f;
        f.data = data;
        if (FT_New_Memory_Face(c.library, data->data(), static_cast<FT_Long>(data->size()), 0, &f.face) != 0)
            f.face = nullptr;
        it = c.faces.emplace(data.get(), std::move(f)).first;
    }
    Face& f = it->second;
    if (!f.face) return nullptr;
    if (f.size26 != size26) {
        // At 72 dpi a point equals a pixel, so size26 is taken as 1/64 pixels. The size is
        // recorded only after success, so a failed call is tried again next time.
        if (FT_Set_Char_Size(f.face, 0, size26, 72, 72) != 0) return nullptr;
        f.size26 = size26;
    }
    return f.face;
}

// The most pixels a glyph measure may span at a size of size26 / 64 pixels.
int boundOf(long size26) {
    // At 12 px (size26 768) this is 8 * 12 = 96 pixels.
    return static_cast<int>(std::ceil(GlyphCache::MAX_GLYPH_EMS * (static_cast<double>(size26) / 64.0)));
}

// A measure in pixels, rounded and held within -bound..bound.
int bounded(double pixels, int bound) {
    // Halves round upwards: 2.5 gives 3 and -2.5 gives -2. Clamping happens before the cast, so a
    // huge value cannot overflow int.
    return static_cast<int>(
        std::clamp(std::floor(pixels + 0.5), -static_cast<double>(bound), static_cast<double>(bound)));
}

// Font units to pixels: an ascender of 1900 at 16 px with 2048 units per em is 14.84, so 15.
int scaled(double fontUnits, long size26, int unitsPerEm) {
    return bounded(fontUnits * (static_cast<double>(size26) / 64.0) / unitsPerEm, boundOf(size26));
}

int pixelsOf26(FT_Pos v, long size26) { return bounded(static_cast<double>(v) / 64.0, boundOf(size26)); }

// Whether a picture of width x height pixels is within the bounds of one
// glyph at the size.
bool pictureAllowed(double width, double height, long size26) {
    // The side limit rules small text and the area limit large text: at 1024 px a side may reach
    // 8194, but the picture still has to fit in 2^22 pixels.
    const double side = boundOf(size26) + 2.0;  // rounding may add a pixel on each side
    return width <= side && height <= side && width * height <= static_cast<double>(GlyphCache::MAX_GLYPH_PIXELS);
}

void logOversized(const Font& font, char32_t ch, double width, double height, long size26) {
    Cache& c = cache();
    // The insert fails for a font already noted, so one line per font is logged until the cache is
    // reset.
    if (!c.logged.insert(font.data().get()).second) return;
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
    char size[32];
    std::snprintf(size, sizeof size, "%g", static_cast<double>(size26) / 64.0);
    Log::warn("fonts: the glyph of " + std::string(code) + " in " +
              (font.source().empty() ? font.fontName : font.source()) + " spans " +
              std::to_string(static_cast<long long>(std::ceil(width))) + " x " +
              std::to_string(static_cast<long long>(std::ceil(height))) + " pixels at " + size +
              " px, more than the " + std::to_string(GlyphCache::MAX_GLYPH_EMS) +
              " em a glyph may span; such glyphs of the font are drawn empty");
}

// Fills `out` step by step, so an early return leaves what was set so far: nothing when loading
// fails, just the advance when rendering fails.
void render(const Font& font, FT_Face face, char32_t ch, bool bold, bool italic, long size26,
            GlyphCache::Glyph& out) {
    const double size = static_cast<double>(size26) / 64.0;
    // A character the font lacks gets index 0, which draws the font's missing-glyph shape.
    FT_UInt index = FT_Get_Char_Index(face, ch);
    // Embedded bitmaps are refused because they would bypass the slant and the box check, which
    // work on outlines.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return;
    FT_GlyphSlot slot = face->glyph;
    out.advance = pixelsOf26(slot->advance.x, size26);
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // Slanted before the box is measured, since the shear widens the outline.
        if (italic) {
            FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // x += 0.2126 y
            FT_Outline_Transform(&slot->outline, &shear);
        }
        // The control box holds the outline: a picture past the bounds is
        // never rendered.
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        const double width = (static_cast<double>(box.xMax) - static_cast<double>(box.xMin)) / 64.0;
        const double height = (static_cast<double>(box.yMax) - static_cast<double>(box.yMin)) / 64.0;
        // An oversized glyph keeps its advance; with nothing rendered, the copy below finds no
        // picture.
        if (!pictureAllowed(width, height, size26))
            logOversized(font, ch, width, height, size26);
        else if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
            return;
    }
    const FT_Bitmap& bm = slot->bitmap;
    // A space has an empty bitmap and stops here with only its advance. The size is checked again
    // because rendering rounds the box out to whole pixels.
    if (bm.pixel_mode == FT_PIXEL_MODE_MONO && bm.width > 0 && bm.rows > 0 && bm.buffer &&
        pictureAllowed(bm.width, bm.rows, size26)) {
        out.left = slot->bitmap_left;
        out.top = slot->bitmap_top;
        out.width = static_cast<int>(bm.width);
        out.height = static_cast<int>(bm.rows);
        out.ink.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
        const int pitch = std::abs(bm.pitch);
        for (int y = 0; y < out.height; ++y) {
            // Rows are `pitch` bytes apart with eight pixels to a byte, highest bit first: x = 10
            // reads bit 5 of byte 1.
            const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * pitch;
            for (int x = 0; x < out.width; ++x)
                out.ink[static_cast<std::size_t>(y * out.width + x)] = (row[x >> 3] >> (7 - (x & 7))) & 1;
        }
    }
    if (bold) {
        // Each inked pixel also inks the `e` pixels to its right.
        const int e = std::max(1, static_cast<int>(std::floor(size / 16.0)));
        if (out.width > 0) {
            // The picture grows by `e` columns so the last column's smear fits; the changed row
            // length is why a second buffer is filled.
            const int w = out.width + e;
            std::vector<std::uint8_t> ink(static_cast<std::size_t>(w) * static_cast<std::size_t>(out.height), 0);
            for (int y = 0; y < out.height; ++y)
                for (int x = 0; x < out.width; ++x)
                    if (out.ink[static_cast<std::size_t>(y * out.width + x)])
                        for (int k = 0; k <= e; ++k) ink[static_cast<std::size_t>(y * w + x + k)] = 1;
            out.ink = std::move(ink);
            out.width = w;
        }
        // Applies to empty pictures as well, so an emboldened space is wider too.
        out.advance += e;
    }
}

}  // namespace

GlyphCache::Metrics GlyphCache::metrics(const Font& font, double size) {
    Metrics m;
    long s = size26Of(size);
    if (s == 0) return m;
    FT_Face face = faceAt(font, s);
    if (!face || face->units_per_EM == 0) return m;
    const int upm = face->units_per_EM;
    m.ascent = scaled(face->ascender, s, upm);
    // FreeType's descender is negative below the baseline, while Metrics counts downwards as
    // positive.
    m.descent = scaled(-face->descender, s, upm);
    m.underlineThickness = std::max(1, scaled(face->underline_thickness, s, upm));
    // FreeType gives the underline's centre; its top row starts half a
    // thickness above it.
    m.underlineOffset =
        std::max(0, scaled(-face->underline_position - face->underline_thickness / 2.0, s, upm));
    m.hasKerning = FT_HAS_KERNING(face);
    return m;
}

const GlyphCache::Glyph& GlyphCache::glyph(const Font& font, double size, char32_t ch, bool emboldened,
                                           bool slanted) {
    static const Glyph empty;
    long s = size26Of(size);
    if (s == 0 || !font.data()) return empty;
    // The rounded size is part of the key, so 12 and 12.001 share one entry.
    GlyphKey key{font.data().get(), s, ch, emboldened, slanted};
    Cache& c = cache();
    if (auto it = c.glyphs.find(key); it != c.glyphs.end()) return it->second;
    Glyph g;
    // Without a face the empty glyph is cached all the same, so the next request ends at the
    // lookup.
    if (FT_Face face = faceAt(font, s)) render(font, face, ch, emboldened, slanted, s, g);
    const std::size_t bytes = ENTRY_BYTES + g.ink.size();
    // The whole cache goes at once, ending every reference handed out before. A single picture is
    // far smaller than the bound, so the new glyph then fits.
    if (c.bytes + bytes > MAX_CACHE_BYTES) {
        c.glyphs.clear();
        c.bytes = 0;
    }
    c.bytes += bytes;
    return c.glyphs.emplace(key, std::move(g)).first->second;
}

int GlyphCache::kerning(const Font& font, double size, char32_t left, char32_t right) {
    long s = size26Of(size);
    if (s == 0) return 0;
    FT_Face face = faceAt(font, s);
    if (!face || !FT_HAS_KERNING(face)) return 0;
    FT_Vector delta{0, 0};
    // Unfitted kerning comes in 1/64 pixels and is rounded here: -40 is -0.625 pixels, so -1.
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_UNFITTED,
                       &delta) != 0)
        return 0;
    return pixelsOf26(delta.x, s);
}

// Ends the life of glyph references still held by callers; the next request opens library and face
// again.
void GlyphCache::clear() { cache().reset(); }

std::size_t GlyphCache::cachedBytes() { return cache().bytes; }

}  // namespace platform
