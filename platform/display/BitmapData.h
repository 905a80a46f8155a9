#pragma once

#include "lang/Object.h"
#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

class DisplayObject;

// A CPU image of 32-bit pixels, 0xAARRGGBB, stored row by row from the top
// left, NOT premultiplied: a pixel's colour channels are kept as given
// whatever its alpha. An opaque bitmap (transparent() false) keeps every
// alpha at 0xFF. The GPU path wants premultiplied alpha; premultipliedRGBA()
// gives the converted bytes.
//
// Rectangles and points are cut to whole pixels by truncation toward zero
// and clipped to the bitmaps; nothing is drawn or read outside them.
//
// Every change of pixels increments version(), so a texture made from the
// bitmap can tell that it must be uploaded again. dispose() releases the
// pixels and leaves a 0×0 bitmap on which every operation does nothing;
// calling it again is harmless.
//
// Its pixels count against the PixelBudget in scope while they are held: a
// bitmap that would pass the budget's bound is not made (lang::Exception).
class BitmapData : public lang::Object {
    LANG_CLASS(BitmapData, lang::Object)
public:
    ~BitmapData() override;

    // Channel bits of copyChannel.
    static constexpr int RED = 1;
    static constexpr int GREEN = 2;
    static constexpr int BLUE = 4;
    static constexpr int ALPHA = 8;
    // Neither side may exceed this many pixels.
    static constexpr int MAX_SIZE = 16384;
    // Most pixels of an image decoded from PNG data: 4096 x 4096 (64 MiB
    // decoded), six times the game's largest picture.
    static constexpr std::int64_t MAX_PNG_PIXELS = std::int64_t(1) << 24;
    // The most bytes a PNG file read by loadPNG may hold.
    static constexpr std::size_t MAX_FILE_SIZE = std::size_t(64) << 20;

    int width() const { return _width; }
    int height() const { return _height; }
    bool transparent() const { return _transparent; }
    Rectangle rect() const { return {0, 0, static_cast<double>(_width), static_cast<double>(_height)}; }

    // 0xRRGGBB of a pixel; 0 outside.
    std::uint32_t getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }
    // 0xAARRGGBB of a pixel; 0 outside.
    std::uint32_t getPixel32(int x, int y) const;
    // Sets the colour and keeps the pixel's alpha.
    void setPixel(int x, int y, std::uint32_t rgb);
    void setPixel32(int x, int y, std::uint32_t argb);

    // Replaces the pixels of `r` (alpha included) with `argb`.
    void fillRect(const Rectangle& r, std::uint32_t argb);
    // A new bitmap with the same size, transparency and pixels.
    std::shared_ptr<BitmapData> clone() const;

    // Copies `sourceRect` of `source` to `destPoint`. Without mergeAlpha the
    // pixels are replaced; with it they are laid over the destination by
    // their alpha (source over). With an alpha bitmap, each source alpha is
    // first multiplied by the alpha of alphaBitmap at alphaPoint plus the
    // same offset (outside it: 0). `source` may be this bitmap, with
    // overlapping areas.
    void copyPixels(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                    const BitmapData* alphaBitmap = nullptr, std::optional<Point> alphaPoint = std::nullopt,
                    bool mergeAlpha = false);
    // Copies one channel (RED, GREEN, BLUE or ALPHA) of `source` into one
    // channel of this bitmap.
    void copyChannel(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                     int sourceChannel, int destChannel);

    // Draws `source` through `matrix` (source pixels to this bitmap's
    // pixels; none: identity), changing each drawn pixel by `colorTransform`
    // and combining it with `blendMode`, only inside `clipRect`. A pixel is
    // drawn when its centre maps into the source; its colour is the source
    // pixel there (nearest) or the bilinear mix of the four nearest source
    // pixels, edges clamped (smoothing).
    void draw(const BitmapData& source, const std::optional<Matrix>& matrix = std::nullopt,
              const std::optional<ColorTransform>& colorTransform = std::nullopt,
              OptionalBlendMode blendMode = std::nullopt, const std::optional<Rectangle>& clipRect = std::nullopt,
              bool smoothing = false);

    // Draws a display object and its visible children with the software
    // renderer's rules, so the picture matches what a window shows:
    // `matrix` maps the object's own space to this bitmap; the object's own
    // position, scale, rotation, alpha and colour transform are not
    // applied, its children's are. Blend modes other than NORMAL, ADD,
    // MULTIPLY, SCREEN and SUBTRACT draw as NORMAL, as on screen;
    // `smoothing` makes drawn Bitmaps sample bilinearly.
    void draw(const DisplayObject& source, const std::optional<Matrix>& matrix = std::nullopt,
              const std::optional<ColorTransform>& colorTransform = std::nullopt,
              OptionalBlendMode blendMode = std::nullopt, const std::optional<Rectangle>& clipRect = std::nullopt,
              bool smoothing = false);

    // Combines a straight source pixel with a destination pixel as `mode`
    // does (see BlendMode), rounded to nearest.
    static std::uint32_t blend(std::uint32_t source, std::uint32_t dest, BlendMode mode);

    // Applies `ct` to the pixels of `r`.
    void colorTransform(const Rectangle& r, const ColorTransform& ct);

    // Marks a batch of changes; nests. Versions still change with each
    // change, a renderer may wait for unlocked() before uploading.
    void lock() { ++_lockCount; }
    void unlock() {
        if (_lockCount > 0) --_lockCount;
    }
    bool locked() const { return _lockCount > 0; }

    void dispose();
    bool disposed() const { return _disposed; }

    std::uint64_t version() const { return _version; }

    // Row-major 0xAARRGGBB pixels, width() × height().
    const std::vector<std::uint32_t>& pixels() const { return _pixels; }
    // R, G, B, A bytes per pixel, colour multiplied by alpha (rounded), as
    // a GPU texture with premultiplied alpha expects.
    std::vector<std::uint8_t> premultipliedRGBA() const;

    // Decodes PNG data (every colour type, bit depth and interlacing, to
    // 8-bit channels taken as stored); `name` (the file or asset id) is named
    // in errors. Throws lang::DataError when the data is not a readable PNG,
    // a side exceeds MAX_SIZE or the image holds more than MAX_PNG_PIXELS
    // (refused from the header, before any pixel is decoded); the result is
    // always transparent. Memory follows what the data delivers: the one
    // pixel buffer grows as rows are decoded, so a short file that declares
    // a large image costs little. An interlaced image's passes are then put
    // in place in one sweep into a second buffer.
    static std::shared_ptr<BitmapData> fromPNG(std::span<const std::uint8_t> bytes, const std::string& name);
    // Reads and decodes a PNG file (a relative path is found in the data
    // folder, DataFolder); a missing or unreadable file, one that is
    // not a regular file or is larger than MAX_FILE_SIZE is a
    // lang::DataError too.
    static std::shared_ptr<BitmapData> loadPNG(const std::string& path);
    // The pixels as PNG data (RGBA, or RGB for an opaque bitmap); empty for
    // a 0×0 bitmap.
    std::vector<std::uint8_t> encodePNG() const;

protected:
    // A bitmap of width × height pixels, all `fillColor` (its alpha forced
    // to 0xFF when opaque). Sizes below 0 count as 0; a side above MAX_SIZE,
    // or more pixels than the PixelBudget in scope allows, throws
    // lang::Exception.
    void init(int width = 0, int height = 0, bool transparent = true, std::uint32_t fillColor = 0xFFFFFFFF);

private:
    struct IntRect {
        int x0, y0, x1, y1;  // x1, y1 exclusive
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };
    IntRect clip(const Rectangle& r) const;
    std::uint32_t* row(int y) { return _pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(_width); }
    const std::uint32_t* row(int y) const {
        return _pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(_width);
    }
    void changed() { ++_version; }
    // Counts `pixels` as held from now on (PixelBudget), instead of those
    // counted before.
    void hold(std::int64_t pixels);

    int _width = 0;
    int _height = 0;
    bool _transparent = true;
    bool _disposed = false;
    int _lockCount = 0;
    std::uint64_t _version = 0;
    std::vector<std::uint32_t> _pixels;
    std::int64_t _held = 0;
};

}  // namespace platform
