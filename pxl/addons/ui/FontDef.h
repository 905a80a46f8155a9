#pragma once

#include "lang/Object.h"
#include "platform/TextFormat.h"
#include "pxl/addons/ui/BorderDef.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class TextField;
}
class PxText;

// A font definition: the font's name, the font asset that renders it
// (`file`; empty: the text's default font), a text format (size, colour,
// alignment, bold, italic, ...; every field optional) and a border.
class FontDef : public lang::Object {
    LANG_CLASS(FontDef, lang::Object)

public:
    std::string name;
    std::string extension = ".ttf";
    std::string file;
    // None only when a caller removed it.
    std::optional<platform::TextFormat> format;
    // None only when a caller removed it.
    std::shared_ptr<BorderDef> border;
    mutable std::int32_t _size = 0;

    // The format's size, truncated (unset: 0), when there is a format; the
    // stored size otherwise.
    std::int32_t get_size() const;
    // Writes the format's size (when there is a format) and the stored size.
    std::int32_t set_size(std::int32_t value);

    // A deep copy: format (its font, size, colour, bold, italic, underline,
    // url, target, align, margins, indent, leading and letter spacing) and
    // border copied.
    std::shared_ptr<FontDef> clone();
    // Applies font, size, colour, alignment and border colour and style to
    // the text through its setFormat, then leading and letter spacing to
    // its text field; returns the text.
    std::shared_ptr<PxText> applyPx(const std::shared_ptr<PxText>& text);
    // The format to the whole text of `field`, then applyPx to `text`, each
    // when given.
    void apply(const std::shared_ptr<platform::TextField>& field, const std::shared_ptr<PxText>& text);

protected:
    FontDef() = default;
    // A null extension counts as ".ttf", a null file as empty, a null format
    // as a new empty one, a null border as (NONE, 0, 1, 1).
    void init(const std::optional<std::string>& name = std::nullopt,
              const std::optional<std::string>& extension = std::nullopt,
              const std::optional<std::string>& file = std::nullopt,
              const std::optional<platform::TextFormat>& format = std::nullopt,
              const std::shared_ptr<BorderDef>& border = nullptr);
};
