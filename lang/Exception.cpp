#include "lang/Exception.h"

namespace lang {
namespace {

// what() is a C string: a NUL inside the text would cut it short there. A
// text holding one is given escaped instead: "\\" for a backslash and
// "\x00" for the NUL, so that it reads unambiguously. Texts without a NUL
// are kept exactly.
std::string printable(std::string text) {
    if (text.find('\0') == std::string::npos) return text;
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\0') out += "\\x00";
        else if (c == '\\') out += "\\\\";
        else out += c;
    }
    return out;
}

}  // namespace

Exception::Exception(Dynamic value) : _value(std::move(value)), _text(printable(_value.toString())) {}

DataError::DataError(std::string file, std::string place, std::string problem)
    : Exception(file + (place.empty() ? "" : " (" + place + ")") + ": " + problem),
      _file(std::move(file)),
      _place(std::move(place)),
      _problem(std::move(problem)) {}

}  // namespace lang
