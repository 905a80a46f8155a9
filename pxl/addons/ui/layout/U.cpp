/*
 * Turns layout attributes and short ids into typed values and asset ids, and does the bitmap,
 * geometry and array work around them. Attribute readers fetch text from a node and pass it to the
 * parsers; the text helpers near the end serve nearly all the other groups. Image ids go through
 * `gfx` and then `get_gfx`, and scaled results are stored in the `PxG::bitmap` cache under keys
 * built from the source and the size or scale. The state kept between calls is the matrix behind
 * `getMatrix`, the two compiled patterns and that cache.
 */
#include "pxl/addons/ui/layout/U.h"

#include "lang/Exception.h"
#include "lang/Std.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Rectangle.h"
#include "pxl/PxBasic.h"
#include "pxl/PxG.h"
#include "pxl/addons/ui/layout/FontFixer.h"
#include "pxl/addons/ui/layout/PxUIXml.h"
#include "pxl/addons/ui/layout/Regex.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "pxl/util/IPxDestroyable.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

std::shared_ptr<platform::Matrix> U::_matrix;

namespace {

// Patterns of a number and of a percentage's body; each part may be empty.
const Regex& numberPattern() {
    // Built on first use, so no other static has to be initialised before it. All parts are
    // optional, so the pattern also matches nothing at all; it is meaningful only through
    // `matchesWhole`, where "abc" fails because the empty match at 0 does not reach 3.
    static const auto regex = lang::make<Regex>("-?([0-9]+)?(\\.)?([0-9]*)?");
    return *regex;
}

const Regex& percentBodyPattern() {
    static const auto regex = lang::make<Regex>("([0-9]+)?(\\.)?([0-9]*)?");
    return *regex;
}

std::int32_t readInt(const std::string& text) { return lang::Std::parseInt(text).value_or(0); }

[[noreturn]] void throwNoColor(const std::string& text) {
    throw lang::Exception("U.parseHex() unable to parse hex String " + text);
}

// With NaN on either side, each operator gives false except the two inequality forms, which give
// true. An unknown operator gives false as well.
template <class T>
bool compareNumbers(T a, T b, const std::string& op) {
    if (op == "==" || op == "=") return a == b;
    if (op == "!==" || op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == ">") return a > b;
    if (op == "<=") return a <= b;
    if (op == ">=") return a >= b;
    return false;
}

}  // namespace

std::string U::xml_str(const Xml& node, const std::string& attribute, bool lowerCase, const std::string& def) {
    // A null node counts as an absent attribute, here and in the other readers.
    if (!node) return def;
    auto value = node->get(attribute);
    if (!value) return def;
    return lowerCase ? U::lowerCase(*value) : *value;
}

std::string U::xml_name(const Xml& node) {
    std::string name = xml_str(node, "name", true);
    if (name.empty()) name = xml_str(node, "id", true);
    return name;
}

bool U::xml_bool(const Xml& node, const std::string& attribute, bool def) {
    if (!node || !node->has(attribute)) return def;
    return boolify(*node->get(attribute));
}

double U::xml_f(const Xml& node, const std::string& attribute, double def) {
    if (!node || !node->has(attribute)) return def;
    return lang::Std::parseFloat(*node->get(attribute));
}

std::int32_t U::xml_i(const Xml& node, const std::string& attribute, std::int32_t def) {
    if (!node || !node->has(attribute)) return def;
    return readInt(*node->get(attribute));
}

std::shared_ptr<PxPoint> U::xml_pt(const Xml& node, const std::string& attribute,
                                   const std::shared_ptr<PxPoint>& def) {
    if (!node || !node->has(attribute)) return def;
    return pointify(node->get(attribute));
}

std::optional<PxColor> U::xml_color(const Xml& node, const std::string& attribute, bool, std::optional<PxColor> def) {
    std::string text = xml_str(node, attribute, true);
    // `xml_str` gives "" for both an absent and an empty attribute, so either one yields `def` and
    // never reaches the colour parser.
    if (text.empty()) return def;
    auto color = PxColor::fromString(text);
    if (!color) throwNoColor(text);
    return color;
}

std::optional<std::vector<std::string>> U::xml_strArray(const Xml& node, const std::string& attribute,
                                                        bool lowerCase, std::optional<std::vector<std::string>> def) {
    std::string text = xml_str(node, attribute, lowerCase);
    // Tested before splitting, because `split` would turn an empty text into a list of one empty
    // entry.
    if (text.empty()) return def;
    return U::split(text, ",");
}

std::optional<std::vector<PxColor>> U::xml_colorArray(const Xml& node, const std::string& attribute, bool) {
    auto texts = xml_strArray(node, attribute, true);
    if (!texts || texts->empty()) return std::nullopt;
    std::vector<PxColor> colors;
    for (const std::string& text : *texts) {
        auto color = PxColor::fromString(text);
        // One unreadable entry fails the whole list; the colours gathered so far are dropped with
        // the exception.
        if (!color) throwNoColor(text);
        colors.push_back(*color);
    }
    return colors;
}

bool U::boolify(const std::string& text) {
    std::string l = U::lowerCase(text);
    return l == "true" || l == "1";
}

std::shared_ptr<PxPoint> U::pointify(const std::optional<std::string>& text) {
    if (!text) return nullptr;
    std::string s = *text;
    // Spaces go before the separator is looked for, so "10 x 20" becomes "10x20" and then "10,20".
    for (const char* part : {"(", ")", " ", "=", ":"}) s = removeAll(s, part);
    // An "x" separates only when there is no comma, and only in lower case.
    if (!contains(s, ",") && contains(s, "x")) std::replace(s.begin(), s.end(), 'x', ',');
    auto parts = U::split(s, ",");
    // "1,2,3" gives three parts and "10" gives one; both end as null rather than as a partly
    // filled point.
    if (parts.size() != 2) return nullptr;
    return lang::make<PxPoint>(lang::Std::parseFloat(parts[0]), lang::Std::parseFloat(parts[1]));
}

bool U::isStrNum(const std::optional<std::string>& text) {
    // Empty text needs its own test, since the pattern would accept it.
    if (!text || text->empty()) return false;
    return numberPattern().matchesWhole(*text);
}

double U::perc_to_float(const std::string& text) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::size_t at = text.rfind('%');
    // The sign must be the last character. For "50%" `at` is 2, the body is "50" and the result
    // 0.5; a second "%" earlier in the text stays in the body and fails the pattern.
    if (at == std::string::npos || at != text.size() - 1) return nan;
    std::string body = text.substr(0, at);
    if (!percentBodyPattern().matchesWhole(body)) return nan;
    return lang::Std::parseFloat(body) / 100;
}

// Both texts are converted by the named type before comparing, so as "bool" the texts "1" and
// "TRUE" are equal. As "int" two unreadable texts are equal, both being 0, while as "float" they
// are NaN and differ. The type name is case-sensitive.
bool U::compareStringVars(const std::string& a, const std::string& b, const std::string& type,
                          const std::string& op) {
    bool equality = op == "==" || op == "=";
    bool difference = op == "!==" || op == "!=";
    if (type == "bool") {
        if (equality) return boolify(a) == boolify(b);
        if (difference) return boolify(a) != boolify(b);
        return false;
    }
    if (type == "float") return compareNumbers(lang::Std::parseFloat(a), lang::Std::parseFloat(b), op);
    if (type == "int") return compareNumbers(readInt(a), readInt(b), op);
    if (type == "string") {
        if (equality) return a == b;
        if (difference) return a != b;
        return false;
    }
    return false;
}

bool U::checkTrelkdef(const std::string& name) {
    // Entries must be written in lower case, because the name is lower-cased before the
    // comparison.
    static const std::array<const char*, 6> flags = {"vokt", "desktop", "platformkit_next", "next", "linux", "sys"};
    std::string l = U::lowerCase(name);
    return std::any_of(flags.begin(), flags.end(), [&](const char* f) { return l == f; });
}

std::string U::FU(const std::string& text) {
    if (text.empty()) return text;
    std::string out = text;
    // The cast keeps bytes above 127 from reaching toupper as negative values, which is undefined.
    // Only the first byte changes.
    out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

std::string U::FU_(const std::string& text) {
    // Splitting keeps empty parts, so runs of spaces survive: "a  b" gives "a", "", "b" and is
    // joined again as "A  B".
    auto words = U::split(text, " ");
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) out += ' ';
        out += FU(words[i]);
    }
    return out;
}

U::Xml U::xml(const std::string& id, const std::string& extension, bool, const std::string& folder) {
    std::string name = id;
    std::string dir = folder;
    if (startsWith(name, "raw:") || startsWith(name, "RAW:")) {
        // Cuts the four characters of the prefix. Only the all-lower and all-upper spellings
        // count.
        name = name.substr(4);
        dir.clear();
    }
    std::string path = dir + name + "." + extension;
    // Asked first, so an unknown id gives null without attempting a read.
    if (!platform::Assets::exists(path, platform::AssetType::TEXT)) return nullptr;
    auto text = platform::Assets::getText(path, PxUIXml::MAX_DOCUMENT_BYTES, "a layout");
    if (!text) return nullptr;
    return PxUIXml::parse(*text, path);
}

std::string U::gfx(const std::string& id, const std::string& folder1, const std::string& folder2,
                   const std::string& folder3, const std::string& folder4, bool) {
    std::string name = U::lowerCase(id);
    std::string prefix;
    for (const std::string* folder : {&folder1, &folder2, &folder3, &folder4}) {
        // The first empty folder ends the list; folders after it are ignored even when set.
        if (folder->empty()) break;
        prefix += *folder + "/";
    }
    name = prefix + name;
    // The test sees the name with its folders in front, so a "raw:" id keeps its dashes only when
    // no folder is given. "RAW:" passes too, having been lower-cased above. With folder "ui",
    // "My-Icon" becomes "ui/my_icon", and `get_gfx` makes it "assets/gfx/ui/my_icon.png".
    if (!startsWith(name, "raw:")) std::replace(name.begin(), name.end(), '-', '_');
    return get_gfx(name);
}

std::string U::get_gfx(const std::string& id) {
    std::string extension = contains(id, ".jpg") ? ".jpg" : ".png";
    std::string name = id;
    // Drops an extension already in the id so that the lines below do not add it twice; both
    // extensions are four characters long.
    if (name.size() > 4 && contains(name, extension)) name.resize(name.size() - 4);
    std::string path;
    if (startsWith(name, "raw:") || startsWith(name, "RAW:"))
        path = name.substr(4) + extension;
    else if (startsWith(name, "assets/gfx/"))
        path = name + extension;
    else
        path = "assets/gfx/" + name + extension;
    // Stitch descriptions are text and must lose the image extension just added: "foo.stitch.txt"
    // first becomes "assets/gfx/foo.stitch.txt.png" and ends as "assets/gfx/foo.stitch.txt".
    std::string stitched = ".stitch.txt" + extension;
    if (std::size_t at = path.find(stitched); at != std::string::npos)
        path.replace(at, stitched.size(), ".stitch.txt");
    return path;
}

U::Xml U::unparentXML(const Xml& node) {
    if (node) node->detach();
    return node;
}

std::shared_ptr<platform::BitmapData> U::getBmp(const lang::Dynamic& asset) {
    std::optional<std::string> key;
    if (asset.isInstance()) {
        const auto& object = asset.asInstance();
        if (auto bitmap = std::dynamic_pointer_cast<platform::BitmapData>(object)) return bitmap;
        // A graphic supplies only its key; the bitmap is then looked up as for a text key.
        if (auto graphic = std::dynamic_pointer_cast<PxGraphic>(object)) key = graphic->key;
    } else if (asset.isString()) {
        key = asset.asString();
    }
    if (!key) return nullptr;
    if (PxG::bitmap) {
        // The cache goes first, so bitmaps stored at run time under keys the asset library does
        // not know can be found. A cached graphic without a bitmap falls through to the library.
        if (auto graphic = PxG::bitmap->getByKey(*key); graphic && graphic->bitmap) return graphic->bitmap;
    }
    return platform::Assets::getBitmapData(*key, false);
}

platform::Matrix& U::getMatrix() {
    // Created on first use and then shared, so it still holds whatever transform the last caller
    // left in it. Do not keep the reference across calls that may use it too.
    if (!_matrix) _matrix = std::make_shared<platform::Matrix>();
    return *_matrix;
}

std::optional<std::string> U::loadScaledImage(const std::string& id, double width, double height, bool smooth) {
    std::string path = gfx(id);
    auto bitmap = platform::Assets::getBitmapData(path, false);
    if (!bitmap) return std::nullopt;
    if (width < 0) width = bitmap->width();
    if (height < 0) height = bitmap->height();
    // The differences of both sides are added together before the test. A match returns the plain
    // path and puts nothing in the cache.
    if (std::fabs(width - bitmap->width()) + std::fabs(height - bitmap->height()) <= 0.01) return path;
    std::int32_t w = lang::Std::toInt(width);
    std::int32_t h = lang::Std::toInt(height);
    // The key holds the whole-number sides, so sizes that convert to the same pair share one
    // cached copy.
    std::string key = path + "_" + std::to_string(w) + "x" + std::to_string(h);
    if (!PxG::bitmap->hasKey(key)) {
        auto scaled = lang::make<platform::BitmapData>(w, h, true, 0u);
        platform::Matrix& matrix = getMatrix();
        // Needed because the shared matrix may carry an earlier scale, which `scale` would
        // multiply. Going from 100x50 to 200x100 then scales both axes by 2.
        matrix.identity();
        matrix.scale(width / bitmap->width(), height / bitmap->height());
        scaled->draw(*bitmap, matrix, std::nullopt, std::nullopt, std::nullopt, smooth);
        PxG::bitmap->add(scaled, true, key);
    }
    return key;
}

std::shared_ptr<platform::BitmapData> U::scaleTileBmp(const std::string& file, double scale, std::int32_t tileWidth,
                                                      std::int32_t tileHeight, std::int32_t newTileWidth,
                                                      std::int32_t newTileHeight, bool smooth) {
    // The library is asked first and the cache second, the reverse of `getBmp`.
    auto bitmap = platform::Assets::getBitmapData(file, false);
    if (!bitmap && PxG::bitmap) {
        if (auto graphic = PxG::bitmap->getByKey(file)) bitmap = graphic->bitmap;
    }
    if (!bitmap || tileWidth <= 0 || tileHeight <= 0) return nullptr;
    // Whole division: a strip at the right or bottom edge narrower than a tile is left out. A
    // width of 100 with 16-pixel tiles gives 6 columns.
    std::int32_t columns = bitmap->width() / tileWidth;
    std::int32_t rows = bitmap->height() / tileHeight;
    if (newTileWidth == -1) newTileWidth = lang::Std::toInt(tileWidth * scale);
    if (newTileHeight == -1) {
        newTileHeight = lang::Std::toInt(scale * tileHeight);
        // The scale is recomputed from the whole-number height so that a scaled tile fills its
        // cell exactly: 20 from 16 gives 1.25. The width above must be derived first, from the
        // scale as passed in.
        scale = static_cast<double>(newTileHeight) / tileHeight;
    }
    // Hands out a clone, so a caller that changes the result does not alter the library's or the
    // cache's bitmap.
    if (std::fabs(scale - 1) <= 0.001) return bitmap->clone();
    auto result = lang::make<platform::BitmapData>(newTileWidth * columns, rows * newTileHeight, true, 0u);
    platform::Matrix matrix;
    matrix.scale(scale, scale);
    auto tile = lang::make<platform::BitmapData>(tileWidth, tileHeight, true, 0u);
    auto scaledTile = lang::make<platform::BitmapData>(newTileWidth, newTileHeight, true, 0u);
    // Each tile is cut out, scaled alone and pasted into its new cell. Scaling the sheet in one go
    // with smoothing would blend pixels of neighbouring tiles along their edges. The two scratch
    // bitmaps are reused for each tile.
    for (std::int32_t row = 0; row < rows; ++row) {
        for (std::int32_t column = 0; column < columns; ++column) {
            tile->fillRect(tile->rect(), 0);
            tile->copyPixels(*bitmap, platform::Rectangle(column * tileWidth, row * tileHeight, tileWidth, tileHeight),
                             platform::Point(0, 0));
            // Drawing blends over what is already there, so without the clearing the previous tile
            // would show through transparent pixels.
            scaledTile->fillRect(scaledTile->rect(), 0);
            scaledTile->draw(*tile, matrix, std::nullopt, std::nullopt, std::nullopt, smooth);
            // Cells are laid out by the new tile size: column 2 with 20-pixel tiles lands at x =
            // 40.
            result->copyPixels(*scaledTile, scaledTile->rect(),
                               platform::Point(column * newTileWidth, row * newTileHeight));
        }
    }
    return result;
}

std::string U::scaleAndStoreTileset(const std::string& file, double scale, std::int32_t tileWidth,
                                    std::int32_t tileHeight, std::int32_t newTileWidth, std::int32_t newTileHeight,
                                    bool smooth) {
    std::string key = file + "_x" + lang::Std::floatToString(scale);
    // Checked before scaling, as `scaleTileBmp` goes through the whole sheet tile by tile.
    if (PxG::bitmap->hasKey(key)) return key;
    if (auto bitmap = scaleTileBmp(file, scale, tileWidth, tileHeight, newTileWidth, newTileHeight, smooth))
        PxG::bitmap->add(bitmap, false, key);
    return key;
}

// Changes the caller's point in place and returns the same reference. Bounds that are no record
// leave it alone.
platform::Point& U::conformToBounds(platform::Point& point, const lang::Dynamic& bounds) {
    if (!bounds.isObject()) return point;
    auto limit = [&](const char* field) -> std::optional<double> {
        lang::Dynamic v = bounds.field(field);
        // An absent, null or non-numeric field sets no limit.
        if (!v.isNumber()) return std::nullopt;
        return v.asFloat();
    };
    if (auto v = limit("min_width"); v && point.x < *v) point.x = *v;
    if (auto v = limit("min_height"); v && point.y < *v) point.y = *v;
    // Maxima are applied after minima, so they win when the two conflict: x = 10 with min_width 50
    // and max_width 30 goes to 50 and then to 30.
    if (auto v = limit("max_width"); v && point.x > *v) point.x = *v;
    if (auto v = limit("max_height"); v && point.y > *v) point.y = *v;
    return point;
}

std::shared_ptr<PxPoint> U::applyResize(double ratio, std::int32_t axis, double width, double height,
                                        std::shared_ptr<PxPoint> point) {
    if (!point) point = lang::make<PxPoint>(0.0, 0.0);
    // A ratio of 0 or below leaves the sides free. Two zero sides divide to NaN, which fails the
    // test, and come out as 1 x 1. For axis 1, 200 x 50 with ratio 2 becomes 200 x 100.
    if (ratio > 0 && std::fabs(width / height - ratio) > 1e-4) {
        if (axis == 1)
            height = width / ratio;
        else
            width = height / ratio;
    }
    // Done after the ratio, so the minimum wins over it: width 4 with ratio 20 on axis 1 gives
    // height 0.2, which is raised to 1.
    if (lang::Std::toInt(width) < 1) width = 1;
    if (lang::Std::toInt(height) < 1) height = 1;
    point->set(width, height);
    return point;
}

void U::clearArraySoft(const std::shared_ptr<lang::Array>& array) {
    if (!array) return;
    // Testing before decrementing lets the unsigned index stop at 0 without wrapping. Going down
    // from the end means erasing never shifts an element still to be visited.
    for (std::size_t i = array->size(); i-- > 0;) {
        (*array)[i] = lang::Dynamic();
        array->erase(array->begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void U::clearArray(const std::shared_ptr<lang::Array>& array) {
    if (!array) return;
    for (std::size_t i = array->size(); i-- > 0;) {
        // Destroying an element may run code that shrinks this same array, so the index is checked
        // again here and before the erase. If three elements drop to one while index 2 is being
        // destroyed, index 1 is skipped and index 0 is still handled.
        if (i >= array->size()) continue;
        destroyThing((*array)[i]);
        if (i < array->size()) array->erase(array->begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void U::destroyThing(const lang::Dynamic& value) {
    // Calls back into `clearArray`, so nested arrays are emptied to any depth, innermost elements
    // first.
    if (value.isArray()) {
        clearArray(value.asArray());
        return;
    }
    if (!value.isInstance()) return;
    const auto& object = value.asInstance();
    // The cast result is an owner of its own, which keeps the object alive until destroy()
    // returns.
    if (auto destroyable = std::dynamic_pointer_cast<IPxDestroyable>(object)) destroyable->destroy();
}

std::string U::lowerCase(std::string text) {
    // Works byte by byte; the cast is needed because tolower is undefined for negative char
    // values.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool U::contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool U::startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

std::string U::removeAll(std::string text, const std::string& part) {
    // An empty part would be found again at the same place forever.
    if (part.empty()) return text;
    // The search goes on from the cut, so a match formed by joining the two sides is not taken
    // out: removing "ab" from "aabb" leaves "ab".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
    return text;
}

std::vector<std::string> U::split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        // An empty separator would match without advancing, so it yields the whole text as one
        // part. The result has at least one entry, even for empty text.
        std::size_t at = separator.empty() ? std::string::npos : text.find(separator, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

std::string U::font(const std::string& name, const std::string& style, const std::string& extension) {
    const std::string s = lowerCase(style);
    // Stays empty for an unrecognised style, which then gives the regular face.
    std::string suffix;
    if (s == "b" || s == "bold")
        suffix = "b";
    else if (s == "bi" || s == "bold-italic" || s == "boldi" || s == "bolditalic" || s == "ib" || s == "ibold" ||
             s == "italic-bold" || s == "italicbold" || s == "z")
        suffix = "z";
    else if (s == "i" || s == "italic")
        suffix = "i";
    // The style letter goes before the extension: "sans" with "bold" gives
    // "assets/fonts/sansb.ttf".
    std::string id = startsWith(name, "assets/fonts/") ? name : "assets/fonts/" + name;
    id += suffix;
    if (!contains(id, extension)) id += extension;
    // Later lookups and the returned id use what `FontFixer` gives back, which need not be the id
    // passed in.
    id = FontFixer::add(id);
    // Retries once with ".otf"; requiring ".ttf" here is what ends the recursion. When neither
    // form is known, the id built from ".ttf" is returned.
    if (!platform::Assets::exists(id, platform::AssetType::FONT) && extension == ".ttf") {
        std::string other = font(name, style, ".otf");
        if (platform::Assets::exists(other, platform::AssetType::FONT)) return other;
    }
    return id;
}
