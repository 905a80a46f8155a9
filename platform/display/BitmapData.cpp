/*
 * Holds rows of 0xAARRGGBB pixels with straight alpha, draws on them in software, and reads and
 * writes them as PNG. The drawing methods clip their area first, return before changed() when
 * nothing is left, and then combine pixels through over() or blendPixel(), keeping alpha at 255 in
 * an opaque bitmap. The pixel count is charged to PixelBudget through hold() and given back by
 * dispose() or the destructor. PNG decoding has two layers: decodePng() deals with libpng and
 * leaves its outcome in a PngRead, from which fromPNG() makes a bitmap or an exception.
 */
#include "platform/display/BitmapData.h"

#include "lang/ClassInfo.h"
#include "lang/Exception.h"
#include "platform/assets/DataFolder.h"
#include "platform/assets/FileInput.h"
#include "platform/display/PixelBudget.h"
#include "platform/software/SoftwareRenderer.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>

namespace platform {

LANG_DEFINE_CLASS(BitmapData, "platform.BitmapData", nullptr)

namespace {

constexpr std::uint32_t OPAQUE = 0xFF000000u;

inline std::uint32_t chA(std::uint32_t p) { return p >> 24; }
inline std::uint32_t chR(std::uint32_t p) { return (p >> 16) & 0xFF; }
inline std::uint32_t chG(std::uint32_t p) { return (p >> 8) & 0xFF; }
inline std::uint32_t chB(std::uint32_t p) { return p & 0xFF; }
inline std::uint32_t pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}
// Rounds to nearest within 0 to 255. The negated test also sends not-a-number to 0, which a plain
// v <= 0 would let through to the cast.
inline std::uint32_t clamp255(double v) {
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<std::uint32_t>(v + 0.5);
}
// Limits values to a billion either way, so that the sum or difference of two results still fits
// in an int. Infinities and not-a-number become 0.
inline int toInt(double v) {
    if (!std::isfinite(v)) return 0;
    if (v > 1e9) return 1000000000;
    if (v < -1e9) return -1000000000;
    return static_cast<int>(v);  // truncation toward zero
}

// Where a copy of `sourceRect` to `destPoint` reads and writes: clipped
// against the source (sw × sh), then the destination (dw × dh), both
// corners moving together. Nothing is copied when w or h is not positive.
struct CopyArea {
    int sx, sy, dx, dy, w, h;
};
// Cutting a negative start moves the other corner by the same amount. A source x of -2 with width
// 10 and destination x 5 becomes source 0, destination 7, width 8. The source is clipped first, so
// the destination test sees the corner already moved.
CopyArea copyArea(const Rectangle& sourceRect, const Point& destPoint, int sw, int sh, int dw, int dh) {
    int sx = toInt(sourceRect.x), sy = toInt(sourceRect.y);
    int w = toInt(sourceRect.width), h = toInt(sourceRect.height);
    int dx = toInt(destPoint.x), dy = toInt(destPoint.y);
    if (sx < 0) { dx -= sx; w += sx; sx = 0; }
    if (sy < 0) { dy -= sy; h += sy; sy = 0; }
    w = std::min(w, sw - sx);
    h = std::min(h, sh - sy);
    if (dx < 0) { sx -= dx; w += dx; dx = 0; }
    if (dy < 0) { sy -= dy; h += dy; dy = 0; }
    w = std::min(w, dw - dx);
    h = std::min(h, dh - dy);
    return {sx, sy, dx, dy, w, h};
}

// `s` laid over `d` by its alpha, straight colours, rounded to nearest.
std::uint32_t over(std::uint32_t s, std::uint32_t d) {
    std::uint32_t sa = chA(s);
    // Besides being quick, the two early returns make sure that sum below is above 0, so mix()
    // never divides by zero.
    if (sa == 255) return s;
    if (sa == 0) return d;
    std::uint32_t da = chA(d);
    std::uint32_t wd = da * (255 - sa);       // weight of d, scaled by 255
    std::uint32_t ws = sa * 255;              // weight of s, scaled by 255
    std::uint32_t sum = ws + wd;              // out alpha × 255
    // Half-transparent red 0x80FF0000 over opaque blue 0xFF0000FF has ws = 32640, wd = 32385 and
    // sum = 65025. That gives alpha 255, red 128 and blue 127. The largest product, 255 times
    // 65025, fits easily in 32 bits.
    auto mix = [&](std::uint32_t sc, std::uint32_t dc) { return (sc * ws + dc * wd + sum / 2) / sum; };
    return pack((sum + 127) / 255, mix(chR(s), chR(d)), mix(chG(s), chG(d)), mix(chB(s), chB(d)));
}

// Works on one channel, with both values in 0 to 1 and alpha left to the caller. Modes without a
// case of their own give the source value, as in plain drawing.
double blendChannel(BlendMode mode, double s, double d) {
    switch (mode) {
        case BlendMode::ADD: return std::min(1.0, s + d);
        case BlendMode::SUBTRACT: return std::max(0.0, d - s);
        case BlendMode::MULTIPLY: return s * d;
        case BlendMode::SCREEN: return 1 - (1 - s) * (1 - d);
        case BlendMode::LIGHTEN: return std::max(s, d);
        case BlendMode::DARKEN: return std::min(s, d);
        case BlendMode::DIFFERENCE: return std::abs(d - s);
        case BlendMode::OVERLAY: return d < 0.5 ? 2 * d * s : 1 - 2 * (1 - d) * (1 - s);
        case BlendMode::HARDLIGHT: return s < 0.5 ? 2 * s * d : 1 - 2 * (1 - s) * (1 - d);
        case BlendMode::INVERT: return 1 - d;
        default: return s;
    }
}

// Combines a straight source pixel with a destination pixel.
std::uint32_t blendPixel(std::uint32_t s, std::uint32_t d, BlendMode mode) {
    switch (mode) {
        case BlendMode::NORMAL:
        case BlendMode::LAYER:
        case BlendMode::SHADER: return over(s, d);
        // Only the destination's alpha changes here and its colour stays. A source alpha of 64
        // over a destination alpha of 200 leaves 150, as 200 * 191 / 255 rounds to that.
        case BlendMode::ERASE: return (d & 0xFFFFFF) | (((chA(d) * (255 - chA(s)) + 127) / 255) << 24);
        case BlendMode::ALPHA: return (d & 0xFFFFFF) | (((chA(d) * chA(s) + 127) / 255) << 24);
        default: break;
    }
    double sa = chA(s) / 255.0;
    // Nothing to draw, and past this point ao is above 0, which makes the division by it valid.
    if (sa == 0) return d;
    double da = chA(d) / 255.0;
    double ao = sa + da * (1 - sa);
    auto ch = [&](std::uint32_t sc8, std::uint32_t dc8) {
        double sc = sc8 / 255.0, dc = dc8 / 255.0;
        // The blended colour counts only as far as the destination is there: over an empty pixel
        // (da = 0) the source colour is taken unchanged, and over an opaque one the blend result
        // is used in full.
        double cr = (1 - da) * sc + da * blendChannel(mode, sc, dc);
        double co = sa * cr + (1 - sa) * da * dc;
        // Dividing by ao turns the alpha-weighted sum back into a straight colour.
        return clamp255(co / ao * 255);
    };
    return pack(clamp255(ao * 255), ch(chR(s), chR(d)), ch(chG(s), chG(d)), ch(chB(s), chB(d)));
}

}  // namespace

BitmapData::~BitmapData() { PixelBudget::release(_held); }

// Adjusts the charge by the difference only. _held is set last, so if charge() throws, it still
// names the amount really held and the destructor gives back no more than that.
void BitmapData::hold(std::int64_t pixels) {
    if (pixels > _held) PixelBudget::charge(pixels - _held);
    else PixelBudget::release(_held - pixels);
    _held = pixels;
}

void BitmapData::init(int width, int height, bool transparent, std::uint32_t fillColor) {
    Super::init();
    if (width > MAX_SIZE || height > MAX_SIZE)
        throw lang::Exception("BitmapData size " + std::to_string(width) + "x" + std::to_string(height) +
                              " exceeds " + std::to_string(MAX_SIZE) + "x" + std::to_string(MAX_SIZE));
    // Charged before the pixels are allocated. A negative side counts as 0 and makes an empty
    // bitmap, and the product is taken in 64 bits.
    hold(static_cast<std::int64_t>(std::max(0, width)) * std::max(0, height));
    _width = std::max(0, width);
    _height = std::max(0, height);
    _transparent = transparent;
    if (!transparent) fillColor |= OPAQUE;
    _pixels.assign(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height), fillColor);
}

// Turns a rectangle into half-open pixel bounds inside the bitmap. On a bitmap 10 wide, x = -5
// with width 8 gives columns 0 up to but not including 3. A rectangle wholly outside ends up with
// both bounds on the same edge.
BitmapData::IntRect BitmapData::clip(const Rectangle& r) const {
    long long x0 = toInt(r.x), y0 = toInt(r.y);
    long long x1 = x0 + toInt(r.width), y1 = y0 + toInt(r.height);
    IntRect out;
    out.x0 = static_cast<int>(std::clamp<long long>(x0, 0, _width));
    out.y0 = static_cast<int>(std::clamp<long long>(y0, 0, _height));
    out.x1 = static_cast<int>(std::clamp<long long>(x1, 0, _width));
    out.y1 = static_cast<int>(std::clamp<long long>(y1, 0, _height));
    return out;
}

std::uint32_t BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    return row(y)[x];
}

void BitmapData::setPixel(int x, int y, std::uint32_t rgb) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    auto& p = row(y)[x];
    // The stored alpha is kept, so a fully transparent pixel stays invisible whatever colour it is
    // given.
    p = (p & OPAQUE) | (rgb & 0xFFFFFF);
    changed();
}

void BitmapData::setPixel32(int x, int y, std::uint32_t argb) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    row(y)[x] = _transparent ? argb : (argb | OPAQUE);
    changed();
}

void BitmapData::fillRect(const Rectangle& r, std::uint32_t argb) {
    IntRect c = clip(r);
    if (c.empty()) return;
    if (!_transparent) argb |= OPAQUE;
    for (int y = c.y0; y < c.y1; ++y) std::fill(row(y) + c.x0, row(y) + c.x1, argb);
    changed();
}

std::shared_ptr<BitmapData> BitmapData::clone() const {
    // The copy is a bitmap of its own, with its own budget charge. The zero fill is overwritten at
    // once.
    auto copy = lang::make<BitmapData>(_width, _height, _transparent, 0u);
    copy->_pixels = _pixels;
    return copy;
}

void BitmapData::copyPixels(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                            const BitmapData* alphaBitmap, std::optional<Point> alphaPoint, bool mergeAlpha) {
    // The corner before clipping. Alpha lookups are measured from here, so that clipping does not
    // shift the mask against the picture.
    const int originX = toInt(sourceRect.x), originY = toInt(sourceRect.y);
    const auto [sx, sy, dx, dy, w, h] = copyArea(sourceRect, destPoint, source._width, source._height, _width, _height);
    if (w <= 0 || h <= 0) return;

    // A copy within this bitmap reads the whole block first, as the areas
    // may overlap; another bitmap's rows are read in place (the camera
    // copies every sprite's frame this way, each frame).
    std::vector<std::uint32_t> block;
    if (&source == this) {
        block.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (int j = 0; j < h; ++j)
            std::memcpy(&block[static_cast<std::size_t>(j) * w], source.row(sy + j) + sx, sizeof(std::uint32_t) * w);
    }

    int ax = alphaPoint ? toInt(alphaPoint->x) : 0;
    int ay = alphaPoint ? toInt(alphaPoint->y) : 0;
    for (int j = 0; j < h; ++j) {
        const std::uint32_t* in = block.empty() ? source.row(sy + j) + sx : &block[static_cast<std::size_t>(j) * w];
        std::uint32_t* out = row(dy + j) + dx;
        for (int i = 0; i < w; ++i) {
            std::uint32_t s = in[i];
            if (!source._transparent) s |= OPAQUE;
            if (alphaBitmap) {
                // With a source rectangle starting at x = -2, the first copied column is 0 and
                // reads mask column ax + 2, the same one it would have met without clipping.
                int px = ax + (sx + i - originX), py = ay + (sy + j - originY);
                bool inside = px >= 0 && py >= 0 && px < alphaBitmap->_width && py < alphaBitmap->_height;
                // Outside the mask the pixel becomes fully transparent, and an opaque mask leaves
                // the source alpha as it is.
                std::uint32_t ma = !inside ? 0 : alphaBitmap->_transparent ? chA(alphaBitmap->row(py)[px]) : 255;
                s = (s & 0xFFFFFF) | (((chA(s) * ma + 127) / 255) << 24);
            }
            // Without mergeAlpha the pixel replaces the old one, its alpha included, so
            // transparent source pixels erase what was there.
            std::uint32_t d = mergeAlpha ? over(s, out[i]) : s;
            out[i] = _transparent ? d : (d | OPAQUE);
        }
    }
    changed();
}

void BitmapData::copyChannel(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                             int sourceChannel, int destChannel) {
    auto shiftOf = [](int channel) -> int {
        switch (channel) {
            case RED: return 16;
            case GREEN: return 8;
            case BLUE: return 0;
            case ALPHA: return 24;
            default: return -1;
        }
    };
    // Each argument must name exactly one channel; any other value makes the call do nothing.
    int ss = shiftOf(sourceChannel), ds = shiftOf(destChannel);
    if (ss < 0 || ds < 0) return;
    // An opaque bitmap has no alpha to write, so its pixels stay at 255.
    if (ds == 24 && !_transparent) return;
    const auto [sx, sy, dx, dy, w, h] = copyArea(sourceRect, destPoint, source._width, source._height, _width, _height);
    if (w <= 0 || h <= 0) return;
    // The channel is read in full before anything is written, which keeps overlapping copies
    // within one bitmap correct.
    std::vector<std::uint32_t> block(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            std::uint32_t s = source.row(sy + j)[sx + i];
            if (!source._transparent) s |= OPAQUE;
            block[static_cast<std::size_t>(j) * w + i] = (s >> ss) & 0xFF;
        }
    for (int j = 0; j < h; ++j) {
        std::uint32_t* out = row(dy + j) + dx;
        for (int i = 0; i < w; ++i)
            out[i] = (out[i] & ~(0xFFu << ds)) | (block[static_cast<std::size_t>(j) * w + i] << ds);
    }
    changed();
}

void BitmapData::draw(const BitmapData& source, const std::optional<Matrix>& matrix,
                      const std::optional<ColorTransform>& colorTransform, OptionalBlendMode blendMode,
                      const std::optional<Rectangle>& clipRect, bool smoothing) {
    if (source._width == 0 || source._height == 0 || _width == 0 || _height == 0) return;
    Matrix m = matrix.value_or(Matrix());
    if (m.a * m.d - m.b * m.c == 0) return;  // flattened to nothing
    // Drawing goes backwards: each destination pixel is mapped through the inverse to find its
    // source position. That way an enlarged image has no holes and each pixel is blended once.
    Matrix inv = m;
    inv.invert();

    // Pixels whose centre may map into the source.
    Rectangle area = m.transformRect(source.rect());
    if (clipRect) area = area.intersection(*clipRect);
    // A matrix holding not-a-number (a sprite at an angle or place that is
    // not a number) covers no pixel.
    if (std::isnan(area.x) || std::isnan(area.y) || std::isnan(area.right()) || std::isnan(area.bottom())) return;
    // The bounds are rounded outwards, and the loop then drops pixels whose centre misses the
    // source. A source 10 wide moved by 2.5 covers 2.5 to 12.5, so columns 2 to 12 are tried;
    // column 12 maps to u = 10 and is skipped, leaving ten columns.
    int x0 = std::max(0, static_cast<int>(std::floor(std::max(area.x, -1.0))));
    int y0 = std::max(0, static_cast<int>(std::floor(std::max(area.y, -1.0))));
    int x1 = std::min(_width, static_cast<int>(std::ceil(std::min(area.right(), double(_width)))));
    int y1 = std::min(_height, static_cast<int>(std::ceil(std::min(area.bottom(), double(_height)))));
    if (clipRect) {
        IntRect c = clip(*clipRect);
        x0 = std::max(x0, c.x0);
        y0 = std::max(y0, c.y0);
        x1 = std::min(x1, c.x1);
        y1 = std::min(y1, c.y1);
    }
    if (x1 <= x0 || y1 <= y0) return;

    const BitmapData* src = &source;
    // Drawing a bitmap into itself reads the pixels as they were.
    std::shared_ptr<BitmapData> copy;
    if (src == this) {
        copy = clone();
        src = copy.get();
    }
    const int sw = src->_width, sh = src->_height;
    const bool srcOpaque = !src->_transparent;
    auto texel = [&](int x, int y) {
        std::uint32_t p = src->row(y)[x];
        return srcOpaque ? (p | OPAQUE) : p;
    };
    BlendMode mode = blendMode.value_or(BlendMode::NORMAL);
    bool any = false;

    for (int py = y0; py < y1; ++py) {
        std::uint32_t* out = row(py);
        for (int px = x0; px < x1; ++px) {
            double cx = px + 0.5, cy = py + 0.5;
            double u = inv.a * cx + inv.c * cy + inv.tx;
            double v = inv.b * cx + inv.d * cy + inv.ty;
            // Written as a negated condition so that not-a-number fails it too. It also guarantees
            // that the unsmoothed read below stays inside the source.
            if (!(u >= 0 && v >= 0 && u < sw && v < sh)) continue;
            std::uint32_t s;
            if (!smoothing) {
                s = texel(static_cast<int>(u), static_cast<int>(v));
            } else {
                // Pixel centres lie at half positions, hence the shift. For u = 2.25, fx is 1.75,
                // so column 1 weighs 0.25 and column 2 weighs 0.75. At the border the neighbour is
                // clamped: u = 0.25 reads column 0 twice.
                double fx = u - 0.5, fy = v - 0.5;
                double flx = std::floor(fx), fly = std::floor(fy);
                double tx = fx - flx, ty = fy - fly;
                int ix0 = std::clamp(static_cast<int>(flx), 0, sw - 1), ix1 = std::clamp(static_cast<int>(flx) + 1, 0, sw - 1);
                int iy0 = std::clamp(static_cast<int>(fly), 0, sh - 1), iy1 = std::clamp(static_cast<int>(fly) + 1, 0, sh - 1);
                std::uint32_t q[4] = {texel(ix0, iy0), texel(ix1, iy0), texel(ix0, iy1), texel(ix1, iy1)};
                double wgt[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
                double pa = 0, pr = 0, pg = 0, pb = 0;
                for (int k = 0; k < 4; ++k) {
                    double a = chA(q[k]);
                    pa += wgt[k] * a;
                    // Colours are weighted by alpha as well, so that the hidden colour of
                    // transparent neighbours does not bleed into the edges. Dividing by pa below
                    // makes the result straight again.
                    pr += wgt[k] * chR(q[k]) * a;
                    pg += wgt[k] * chG(q[k]) * a;
                    pb += wgt[k] * chB(q[k]) * a;
                }
                if (pa <= 0) {
                    s = 0;
                } else {
                    s = pack(clamp255(pa), clamp255(pr / pa), clamp255(pg / pa), clamp255(pb / pa));
                }
            }
            if (colorTransform) s = colorTransform->apply(s);
            // The colour transform has been applied by now, so blending sees the changed colour
            // and alpha.
            std::uint32_t d = blendPixel(s, out[px], mode);
            out[px] = _transparent ? d : (d | OPAQUE);
            any = true;
        }
    }
    if (any) changed();
}

void BitmapData::draw(const DisplayObject& source, const std::optional<Matrix>& matrix,
                      const std::optional<ColorTransform>& colorTransform, OptionalBlendMode blendMode,
                      const std::optional<Rectangle>& clipRect, bool smoothing) {
    software::SoftwareRenderer::drawObject(*this, source, matrix, colorTransform, clipRect, blendMode, smoothing);
}

std::uint32_t BitmapData::blend(std::uint32_t source, std::uint32_t dest, BlendMode mode) {
    return blendPixel(source, dest, mode);
}

void BitmapData::colorTransform(const Rectangle& r, const ColorTransform& ct) {
    IntRect c = clip(r);
    if (c.empty()) return;
    for (int y = c.y0; y < c.y1; ++y) {
        std::uint32_t* p = row(y);
        for (int x = c.x0; x < c.x1; ++x) {
            std::uint32_t v = ct.apply(p[x]);
            p[x] = _transparent ? v : (v | OPAQUE);
        }
    }
    changed();
}

// Setting the size to 0 makes the bounds checks in the other methods turn every access away, so a
// disposed bitmap can still be called and acts as an empty one. The budget charge goes back here,
// and the destructor then has nothing left to release.
void BitmapData::dispose() {
    if (_disposed) return;
    _disposed = true;
    _width = 0;
    _height = 0;
    _pixels.clear();
    _pixels.shrink_to_fit();
    hold(0);
    changed();
}

// Gives bytes in the order red, green, blue, alpha, whatever the byte order of the machine. Pixel
// 0x80FF0000 becomes 128, 0, 0, 128.
std::vector<std::uint8_t> BitmapData::premultipliedRGBA() const {
    std::vector<std::uint8_t> out(_pixels.size() * 4);
    for (std::size_t i = 0; i < _pixels.size(); ++i) {
        std::uint32_t p = _pixels[i];
        std::uint32_t a = chA(p);
        out[i * 4 + 0] = static_cast<std::uint8_t>((chR(p) * a + 127) / 255);
        out[i * 4 + 1] = static_cast<std::uint8_t>((chG(p) * a + 127) / 255);
        out[i * 4 + 2] = static_cast<std::uint8_t>((chB(p) * a + 127) / 255);
        out[i * 4 + 3] = static_cast<std::uint8_t>(a);
    }
    return out;
}

namespace {

// What a PNG decode keeps outside the frame that calls setjmp, so that
// libpng's error jump back there skips no destructor.
struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    char message[200] = "";
    const char* place = "header";
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool interlaced = false;
    bool sizeRefused = false;
    // The PixelBudget in scope has no room for the image.
    bool budgetRefused = false;
    // One decoded row, 4 bytes per pixel.
    std::vector<std::uint8_t> row;
    // 0xAARRGGBB pixels as they arrive: rows in order, or for an interlaced
    // image the seven passes one after the other.
    std::vector<std::uint32_t> pixels;
};

void pngReadData(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
    // Compares with what remains instead of adding n to pos, which could overflow. pos never
    // passes size, so the subtraction cannot wrap.
    if (n > r->size - r->pos) png_error(png, "the data ends early");
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

// libpng requires that its error handler does not return. The text is copied into the PngRead
// first, cut to fit, and the jump then lands at the setjmp in decodePng().
[[noreturn]] void pngFail(png_structp png, png_const_charp message) {
    auto* r = static_cast<PngRead*>(png_get_error_ptr(png));
    std::snprintf(r->message, sizeof r->message, "%s", message);
    png_longjmp(png, 1);
}

// Given in place of a null handler, with which libpng would print its warnings to the error
// stream.
void pngWarn(png_structp, png_const_charp) {}

// Appends one decoded row of `count` pixels. The pixel buffer grows with
// what the data delivers (doubling, up to the declared size), never reserved
// for the declared size ahead: a small file that declares a huge image and
// then ends costs little.
void appendRow(PngRead& r, std::size_t count, std::size_t total) {
    std::size_t need = r.pixels.size() + count;
    // With rows of 100 pixels the capacity grows 100, 200, 400 and so on, and the last step is cut
    // to the total.
    if (need > r.pixels.capacity()) r.pixels.reserve(std::min(total, std::max(need, r.pixels.capacity() * 2)));
    const std::uint8_t* p = r.row.data();
    for (std::size_t i = 0; i < count; ++i, p += 4) r.pixels.push_back(pack(p[3], p[0], p[1], p[2]));
}

// Decodes the whole image into r.pixels; false, with r.message set, when
// libpng reports an error or the size is refused. Holds no object with a
// destructor across a libpng call.
bool decodePng(PngRead& r) {
    // Returns 0 when first called and goes on. After an error in a later libpng call it returns
    // again with another value, and the function ends here.
    if (setjmp(png_jmpbuf(r.png))) return false;
    // The size check below is the engine's own.
    png_set_user_limits(r.png, 0x7fffffff, 0x7fffffff);
    // Faults libpng can step over (a bad ancillary chunk, extra image data)
    // are warnings, as for any image viewer.
    png_set_benign_errors(r.png, 1);
    png_set_read_fn(r.png, &r, pngReadData);
    png_read_info(r.png, r.info);
    r.width = png_get_image_width(r.png, r.info);
    r.height = png_get_image_height(r.png, r.info);
    if (r.width == 0 || r.height == 0 || r.width > BitmapData::MAX_SIZE || r.height > BitmapData::MAX_SIZE ||
        static_cast<std::int64_t>(r.width) * r.height > BitmapData::MAX_PNG_PIXELS) {
        r.sizeRefused = true;
        return false;
    }
    // Only asks, before any pixel memory is taken; the charge itself is made in fromPNG().
    if (!PixelBudget::allows(static_cast<std::int64_t>(r.width) * r.height)) {
        r.budgetRefused = true;
        return false;
    }
    // Every colour type to 8-bit RGBA; channel values are taken as stored,
    // with no gamma conversion.
    int colorType = png_get_color_type(r.png, r.info);
    int bitDepth = png_get_bit_depth(r.png, r.info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r.png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(r.png);
    // Turns a transparent colour or palette alpha into a real alpha channel. It has to be
    // requested before the row layout is updated below.
    if (png_get_valid(r.png, r.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(r.png);
    if (bitDepth == 16) png_set_scale_16(r.png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(r.png);
    // Adds a constant 255 where the image has no alpha channel; images that have one keep theirs.
    png_set_add_alpha(r.png, 0xFF, PNG_FILLER_AFTER);
    r.interlaced = png_get_interlace_type(r.png, r.info) == PNG_INTERLACE_ADAM7;
    // Makes the conversions above take effect in the reported row size, so it must come after them
    // and before png_get_rowbytes.
    png_read_update_info(r.png, r.info);
    // The row buffer holds exactly four bytes per pixel, so any other size must stop here before
    // libpng writes into it.
    if (png_get_rowbytes(r.png, r.info) != static_cast<std::size_t>(r.width) * 4)
        png_error(r.png, "unexpected row size after conversion to RGBA");
    r.row.resize(static_cast<std::size_t>(r.width) * 4);
    // From here on an error is reported as one in the pixels and no longer as an unreadable
    // header.
    r.place = "image data";
    std::size_t total = static_cast<std::size_t>(r.width) * r.height;
    // Without interlace handling libpng hands over each pass of an
    // interlaced image as a small image of its own.
    int passes = r.interlaced ? 7 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        png_uint_32 cols = r.interlaced ? PNG_PASS_COLS(r.width, pass) : r.width;
        png_uint_32 rows = r.interlaced ? PNG_PASS_ROWS(r.height, pass) : r.height;
        // Small images have no pixels in some passes, and the data then holds no rows for them. A
        // 1x1 image has only the first pass.
        if (cols == 0 || rows == 0) continue;
        for (png_uint_32 y = 0; y < rows; ++y) {
            png_read_row(r.png, r.row.data(), nullptr);
            appendRow(r, cols, total);
        }
    }
    // Reads on to the end of the image, so an error after the last row fails the decode as well.
    png_read_end(r.png, nullptr);
    return true;
}

// The pixels of an interlaced image in their places, from its seven passes
// stored one after the other: each pass row is written along its image row
// at the pass's column step, so every pixel is read and written once.
std::vector<std::uint32_t> deinterlace(const std::vector<std::uint32_t>& passes, png_uint_32 width,
                                       png_uint_32 height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    // Position in the stored passes. It relies on them holding width times height pixels together,
    // which a successful decodePng() provides.
    std::size_t next = 0;
    for (int pass = 0; pass < 7; ++pass) {
        const std::size_t cols = PNG_PASS_COLS(width, pass), rows = PNG_PASS_ROWS(height, pass);
        if (cols == 0 || rows == 0) continue;
        const std::size_t firstCol = PNG_PASS_START_COL(pass), colStep = std::size_t(1) << PNG_PASS_COL_SHIFT(pass);
        const std::size_t firstRow = PNG_PASS_START_ROW(pass), rowStep = std::size_t(1) << PNG_PASS_ROW_SHIFT(pass);
        for (std::size_t r = 0; r < rows; ++r) {
            // In an 8x8 image the first pass is the single pixel at the top left, and the last
            // fills rows 1, 3, 5 and 7 completely. The seven passes hold 1, 1, 2, 4, 8, 16 and 32
            // pixels, 64 in all.
            std::uint32_t* row = pixels.data() + (firstRow + r * rowStep) * width + firstCol;
            const std::uint32_t* from = passes.data() + next;
            for (std::size_t c = 0; c < cols; ++c) row[c * colStep] = from[c];
            next += cols;
        }
    }
    return pixels;
}

}  // namespace

std::shared_ptr<BitmapData> BitmapData::fromPNG(std::span<const std::uint8_t> bytes, const std::string& name) {
    if (bytes.empty()) throw lang::DataError(name, "", "empty data, expected a PNG image");
    // The length is tested first, because the signature check reads eight bytes.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0)
        throw lang::DataError(name, "header", "not a readable PNG image (no PNG signature)");
    PngRead r;
    r.data = bytes.data();
    r.size = bytes.size();
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, pngFail, pngWarn);
    if (r.png) r.info = png_create_info_struct(r.png);
    if (!r.png || !r.info) {
        png_destroy_read_struct(&r.png, nullptr, nullptr);
        throw lang::Exception("png: cannot start the decoder");
    }
    bool ok = decodePng(r);
    // Frees the libpng structures before any of the throws below, on success and failure alike.
    // The sizes and messages needed later live in r.
    png_destroy_read_struct(&r.png, &r.info, nullptr);
    if (r.sizeRefused)
        throw lang::DataError(name, "header",
                              "image size " + std::to_string(r.width) + "x" + std::to_string(r.height) + " (" +
                                  std::to_string(static_cast<std::int64_t>(r.width) * r.height) +
                                  " pixels), allowed 1x1 to " + std::to_string(MAX_SIZE) + "x" +
                                  std::to_string(MAX_SIZE) + " and at most " + std::to_string(MAX_PNG_PIXELS) +
                                  " pixels");
    // Comes before the general failure test, because a budget refusal involves no libpng error and
    // would leave an empty message there.
    if (r.budgetRefused) PixelBudget::charge(static_cast<std::int64_t>(r.width) * r.height);
    if (!ok) {
        bool header = std::string(r.place) == "header";
        throw lang::DataError(name, r.place,
                              std::string(header ? "not a readable PNG image (" : "cannot decode the PNG pixels (") +
                                  r.message + ")");
    }
    if (r.interlaced) r.pixels = deinterlace(r.pixels, r.width, r.height);
    // Made empty, so that no pixels are filled only to be replaced; the decoded ones are moved in
    // below. The bitmap is marked transparent even if the image had no alpha.
    auto bmp = lang::make<BitmapData>(0, 0, true, 0u);
    // Charged before size and pixels are set, so a failure here drops a bitmap that is still
    // empty.
    bmp->hold(static_cast<std::int64_t>(r.width) * r.height);
    bmp->_width = static_cast<int>(r.width);
    bmp->_height = static_cast<int>(r.height);
    bmp->_pixels = std::move(r.pixels);
    return bmp;
}

std::shared_ptr<BitmapData> BitmapData::loadPNG(const std::string& path) {
    const std::string file = DataFolder::resolve(path);
    std::string bytes = FileInput::read(file, MAX_FILE_SIZE, "an image file");
    // The span only points into bytes, which lives until the call has returned. Errors name the
    // resolved file and not the path passed in.
    return fromPNG({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, file);
}

std::vector<std::uint8_t> BitmapData::encodePNG() const {
    // PNG cannot store an image without pixels, so an empty or disposed bitmap gives an empty
    // result instead of an error.
    if (_width == 0 || _height == 0) return {};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(_width);
    image.height = static_cast<png_uint_32>(_height);
    // An opaque bitmap is written without an alpha channel, at three bytes per pixel.
    image.format = _transparent ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    int channels = _transparent ? 4 : 3;
    std::vector<std::uint8_t> raw(_pixels.size() * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < _pixels.size(); ++i) {
        std::uint32_t p = _pixels[i];
        std::uint8_t* o = &raw[i * static_cast<std::size_t>(channels)];
        o[0] = static_cast<std::uint8_t>(chR(p));
        o[1] = static_cast<std::uint8_t>(chG(p));
        o[2] = static_cast<std::uint8_t>(chB(p));
        if (_transparent) o[3] = static_cast<std::uint8_t>(chA(p));
    }
    png_alloc_size_t size = 0;
    // A first run only finds the size, and the second writes into a buffer of that size. The
    // stride of 0 tells libpng that the rows follow each other without gaps.
    if (!png_image_write_get_memory_size(image, size, 0, raw.data(), 0, nullptr))
        throw lang::Exception(std::string("png: cannot encode the image (") + image.message + ")");
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, raw.data(), 0, nullptr))
        throw lang::Exception(std::string("png: cannot encode the image (") + image.message + ")");
    // The write sets size to the bytes it really used.
    out.resize(size);
    return out;
}

}  // namespace platform
