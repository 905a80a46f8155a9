#pragma once

#include "lang/Dynamic.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"
#include "pxl/util/PxColor.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class BitmapData;
}
class PxPoint;
class PxUIXml;

// The layout engine's static helpers: the readers that turn attributes of
// layout elements into typed values (their defaults and number rules are
// part of the layout format), the rules that turn short layout and image
// ids into asset ids, the typed comparison behind layout variables, the
// build-flag table behind layout conditions, and small bitmap, geometry and
// array operations.
//
// Every path these rules produce is an asset id, looked up in the asset
// library's manifest; none is opened as a file. Texts are never trimmed.
// Number readers never throw: unreadable floats are NaN (hex, "inf" and
// "nan" are not numbers here), unreadable integers are 0.
class U {
public:
    U() = delete;

    using Xml = std::shared_ptr<PxUIXml>;

    // The attribute as written (lower-cased when asked); absent: `def`,
    // never lower-cased.
    static std::string xml_str(const Xml& node, const std::string& attribute, bool lowerCase = false,
                               const std::string& def = "");
    // "name" lower-cased, else (absent or empty) "id" lower-cased, else "".
    static std::string xml_name(const Xml& node);
    // Absent: `def`; present: true exactly for "true" or "1" in any case.
    static bool xml_bool(const Xml& node, const std::string& attribute, bool def = false);
    // Absent: `def`; present: the number at the start of the text, or NaN.
    static double xml_f(const Xml& node, const std::string& attribute, double def = 0);
    // Absent: `def`; present: "0x"/"0X" then hexadecimal digits, else the
    // decimal integer at the start of the text; 0 when there is none.
    static std::int32_t xml_i(const Xml& node, const std::string& attribute, std::int32_t def = 0);
    // Absent: `def`; present: `pointify` of the text.
    static std::shared_ptr<PxPoint> xml_pt(const Xml& node, const std::string& attribute,
                                           const std::shared_ptr<PxPoint>& def = nullptr);
    // The lower-cased text read as a colour; absent or empty: `def`. Text
    // that is no colour throws lang::Exception with
    // "U.parseHex() unable to parse hex String <text>". `cast` is unused.
    static std::optional<PxColor> xml_color(const Xml& node, const std::string& attribute, bool cast = true,
                                            std::optional<PxColor> def = std::nullopt);
    // The text split at every "," (no trimming); absent or empty: `def`.
    static std::optional<std::vector<std::string>> xml_strArray(
        const Xml& node, const std::string& attribute, bool lowerCase = true,
        std::optional<std::vector<std::string>> def = std::nullopt);
    // Each entry of the lower-cased list read as by xml_color; null for an
    // absent or empty list.
    static std::optional<std::vector<PxColor>> xml_colorArray(const Xml& node, const std::string& attribute,
                                                              bool cast = true);

    static bool boolify(const std::string& text);
    // "(10,20)", "10 x 20", "10x20" and "10,20" give a new point (not
    // pooled) (10, 20); a part that is no number is NaN; anything but two
    // parts gives null.
    static std::shared_ptr<PxPoint> pointify(const std::optional<std::string>& text);
    // The whole text is a plain number (a lone "-" or "." counts).
    static bool isStrNum(const std::optional<std::string>& text);
    // "50%" gives 0.5; anything else (no sign allowed) gives NaN.
    static double perc_to_float(const std::string& text);
    // Typed comparison of two texts: `type` "bool", "float", "int" or
    // "string" (exactly), `op` one of ==, =, !==, !=, <, >, <=, >= (strings
    // and booleans only know equality); anything else gives false.
    static bool compareStringVars(const std::string& a, const std::string& b, const std::string& type,
                                  const std::string& op = "==");
    // Whether the build flag is set (case does not matter).
    static bool checkTrelkdef(const std::string& name);
    // The first character upper-cased.
    static std::string FU(const std::string& text);
    // FU of every word between single spaces.
    static std::string FU_(const std::string& text);

    // The layout document of an id: `folder` + id + "." + `extension` (a
    // "raw:" or "RAW:" id drops the prefix and the folder), read as a TEXT
    // asset. Null when the library has no such text or the document has no
    // element; malformed XML, or a file larger than
    // PxUIXml::MAX_DOCUMENT_BYTES (not read), throws lang::DataError naming
    // the asset.
    static Xml xml(const std::string& id, const std::string& extension = "xml", bool getAccess = true,
                   const std::string& folder = "assets/xml/");
    // The image asset id of a short id: lower-cased, behind the folders up
    // to the first empty one, "-" turned into "_" (not for "raw:" ids),
    // then get_gfx.
    static std::string gfx(const std::string& id, const std::string& folder1 = "", const std::string& folder2 = "",
                           const std::string& folder3 = "", const std::string& folder4 = "", bool dirty = false);
    // The image path rule: "assets/gfx/" in front unless the id has it or
    // is "raw:", ".png" (or ".jpg") behind.
    static std::string get_gfx(const std::string& id);
    // Takes the element out of its parent and returns it.
    static Xml unparentXML(const Xml& node);

    // A bitmap: a bitmap itself, else the graphic cached under a text key
    // or of a PxGraphic, else the asset library's image of the key (an
    // unknown id throws the library's error). Null for anything else.
    static std::shared_ptr<platform::BitmapData> getBmp(const lang::Dynamic& asset);
    // One shared matrix; callers reset it before use.
    static platform::Matrix& getMatrix();
    // The cache key of the image `id` (through gfx) at width x height
    // (a negative side keeps the image's): the image's own id when the size
    // is within 0.01 of it, else "<id>_<w>x<h>", a scaled copy cached once.
    // Null when the library gives no bitmap; an unknown id throws.
    static std::optional<std::string> loadScaledImage(const std::string& id, double width, double height,
                                                      bool smooth = true);
    // The tile set with every tile scaled on its own; null without a bitmap.
    static std::shared_ptr<platform::BitmapData> scaleTileBmp(const std::string& file, double scale,
                                                              std::int32_t tileWidth, std::int32_t tileHeight,
                                                              std::int32_t newTileWidth = -1,
                                                              std::int32_t newTileHeight = -1, bool smooth = true);
    // The cache key ("<file>_x<scale>") of scaleTileBmp's result, built once.
    static std::string scaleAndStoreTileset(const std::string& file, double scale, std::int32_t tileWidth,
                                            std::int32_t tileHeight, std::int32_t newTileWidth = -1,
                                            std::int32_t newTileHeight = -1, bool smooth = true);

    // Clamps the point by the record's min_width, min_height, max_width and
    // max_height fields (each when present and not null), in that order.
    static platform::Point& conformToBounds(platform::Point& point, const lang::Dynamic& bounds);
    // Makes width / height equal `ratio` (when above 0 and off by more than
    // 1e-4) by setting the height (axis 1) or the width (any other axis) to
    // the other side divided by the ratio; sides below 1 become 1. Returns
    // `point` (a new one when null) set to (width, height).
    static std::shared_ptr<PxPoint> applyResize(double ratio, std::int32_t axis, double width, double height,
                                                std::shared_ptr<PxPoint> point = nullptr);

    // Empties the array from the last element down; destroys nothing.
    static void clearArraySoft(const std::shared_ptr<lang::Array>& array);
    // As clearArraySoft, destroying each element first (destroyThing).
    static void clearArray(const std::shared_ptr<lang::Array>& array);
    // Clears a nested array, destroys an engine object; ignores the rest.
    static void destroyThing(const lang::Dynamic& value);

    // The text with ASCII letters lower-cased (how layout names compare).
    // The font asset id of a face and a style: "assets/fonts/" in front of
    // a face without it, the style letter ("b", "i", "z") and the extension;
    // the ".otf" form when only that is a known font. Registers the font
    // with FontFixer.
    static std::string font(const std::string& name, const std::string& style = "",
                            const std::string& extension = ".ttf");
    static std::string lowerCase(std::string text);
    // Whether `text` holds `part`; whether it begins with `prefix`.
    static bool contains(const std::string& text, const std::string& part);
    static bool startsWith(const std::string& text, const std::string& prefix);
    // `text` with every occurrence of `part` taken out (an empty part takes
    // nothing out).
    static std::string removeAll(std::string text, const std::string& part);
    // The parts between every occurrence of `separator` (empty parts kept;
    // a text without it is one part).
    static std::vector<std::string> split(const std::string& text, const std::string& separator);

private:
    static std::shared_ptr<platform::Matrix> _matrix;
};
