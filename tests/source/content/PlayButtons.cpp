/*
 * Turns the play state's layout into screen rectangles: the text is fetched from the asset
 * library, parsed into elements, and each button's four numbers are taken from the button or from
 * the definition it uses. Definitions are gathered first, so a button may stand above its
 * definition. The first problem found throws, so a partial list is never returned.
 */
#include "tests/source/content/PlayButtons.h"

#include "lang/Exception.h"
#include "platform/assets/Assets.h"
#include "pxl/addons/ui/layout/PxUIXml.h"

#include <charconv>
#include <map>
#include <optional>

namespace {

// The attribute of the button, else of its definition; a plain whole number.
int number(const PxUIXml::Ptr& button, const PxUIXml::Ptr& definition, const std::string& attribute,
           const std::string& source, const std::string& place) {
    std::optional<std::string> text = button->get(attribute);
    if (!text && definition) text = definition->get(attribute);
    if (!text) throw lang::DataError(source, place, "no \"" + attribute + "\"; a whole number of pixels is required");
    int value = 0;
    const char* end = text->data() + text->size();
    const auto [at, error] = std::from_chars(text->data(), end, value);
    // Both tests are needed: "12px" and "12.5" convert to 12 without an error but stop before the
    // end, while empty text, a leading space or a number too large for int sets the error. A minus
    // sign is accepted.
    if (error != std::errc() || at != end)
        throw lang::DataError(source, place,
                              attribute + " \"" + *text + "\"; only a whole number of pixels is read here");
    return value;
}

}  // namespace

std::vector<MapValidator::ScreenRect> PlayButtons::read(const std::string& assetId) {
    const auto text = platform::Assets::getText(assetId);
    if (!text) throw lang::DataError(assetId, "the file", "not in the asset library; the play state's layout is required");
    return parse(*text, assetId);
}

std::vector<MapValidator::ScreenRect> PlayButtons::parse(const std::string& text, const std::string& source) {
    const auto root = PxUIXml::parse(text, source);
    if (!root) throw lang::DataError(source, "the document", "no element; a layout is required");
    std::map<std::string, PxUIXml::Ptr> definitions;
    // Of two definitions with the same id the later one counts; one without an id is skipped.
    for (const auto& d : root->elements("definition"))
        if (auto id = d->get("id")) definitions[*id] = d;
    std::vector<MapValidator::ScreenRect> out;
    for (const auto& e : root->elements()) {
        if (e->name() != "button" && e->name() != "button_toggle") continue;
        const std::string place = "<" + e->name() + "> \"" + e->get("id").value_or("") + "\" (line " +
                                  std::to_string(e->line()) + ")";
        // Stays null for a button without `use_def`, which must then carry all four attributes
        // itself.
        PxUIXml::Ptr definition;
        if (auto use = e->get("use_def")) {
            const auto found = definitions.find(*use);
            if (found == definitions.end())
                throw lang::DataError(source, place, "uses the definition \"" + *use + "\", which is not in the layout");
            definition = found->second;
        }
        out.push_back({number(e, definition, "x", source, place), number(e, definition, "y", source, place),
                       number(e, definition, "width", source, place), number(e, definition, "height", source, place)});
    }
    return out;
}
