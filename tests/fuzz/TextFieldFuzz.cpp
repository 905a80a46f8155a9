// Lays out and draws arbitrary text (any bytes, not only valid UTF-8) in a
// text field whose box, wrapping, sizing and formats come from the first
// bytes of the input. Nothing may crash, hang or leak, and the answers of
// the character queries must stay inside the text.
#include "platform/display/BitmapData.h"
#include "platform/text/Font.h"
#include "platform/text/TextField.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::uint8_t next() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    // -128..127
    int signedByte() { return static_cast<int>(next()) - 128; }
};

void check(bool ok) {
    if (!ok) std::abort();
}

platform::TextFormat formatFrom(Reader& in) {
    platform::TextFormat f;
    const std::uint8_t fields = in.next();
    if (fields & 1) f.font = (in.next() & 1) ? "Picory" : "Pxl Small";
    if (fields & 2) f.size = in.signedByte() / 2.0;
    if (fields & 4) f.bold = in.next() & 1;
    if (fields & 8) f.italic = in.next() & 1;
    if (fields & 16) f.align = static_cast<platform::TextFormatAlign>(in.next() % 6);
    if (fields & 32) f.letterSpacing = in.signedByte() / 4.0;
    if (fields & 64) f.leading = in.signedByte() / 4.0;
    if (fields & 128) {
        f.indent = in.signedByte();
        f.leftMargin = in.next() % 32;
        f.rightMargin = in.next() % 32;
        f.underline = in.next() & 1;
        f.tabStops = std::vector<double>{static_cast<double>(in.next()), static_cast<double>(in.signedByte())};
    }
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Found in the data folder (the source tree), from any working folder.
    static const bool fontsRegistered = [] {
        platform::Font::registerFont("pxl/embedded/fonts/pxl_small.ttf");
        platform::Font::registerFont("assets/fonts/Picory.ttf");
        return true;
    }();
    (void)fontsRegistered;

    Reader in{data, size};
    auto field = lang::make<platform::TextField>();
    const std::uint8_t flags = in.next();
    field->setWordWrap(flags & 1);
    field->setDisplayAsPassword(flags & 2);
    field->setAutoSize(static_cast<platform::TextFieldAutoSize>((flags >> 2) % 4));
    field->setWidth(in.signedByte() * 2);
    field->setHeight(in.next());
    field->setDefaultTextFormat(formatFrom(in));
    const std::size_t textLength = in.next() % 64;
    std::string text;
    for (std::size_t i = 0; i < textLength && in.size > 0; ++i) text += static_cast<char>(in.next());
    field->setText(text);
    while (in.size > 0) {
        const int begin = in.signedByte() / 2;
        const int end = in.signedByte() / 2;
        field->setTextFormat(formatFrom(in), begin, end);
    }
    field->setScrollH(field->maxScrollH() / 2);

    const int length = field->length();
    check(field->numLines() >= 1);
    check(field->textWidth() >= 0 && field->textHeight() >= 0);
    int lineChars = 0;
    for (int line = 0; line < field->numLines(); ++line) {
        check(field->getLineOffset(line) == lineChars);
        lineChars += field->getLineLength(line);
    }
    check(lineChars == length);
    for (int i = 0; i < length; ++i) {
        auto box = field->getCharBoundaries(i);
        check(box.has_value() && box->width >= 0);
        const int hit = field->getCharIndexAtPoint(box->x, box->y);
        check(hit >= -1 && hit < length);
    }
    if (auto pixels = field->pixels()) check(pixels->width() > 0 && pixels->height() > 0);
    return 0;
}
