#pragma once

#include "lang/Dynamic.h"

#include <exception>
#include <string>

namespace lang {

// A thrown value: a message string or an error object. Everything the system
// raises is one of these (or derives from it); `what()` is the value's text,
// given escaped ("\x00", "\\") when it holds a NUL byte so that nothing
// after the NUL is lost.
class Exception : public std::exception {
public:
    explicit Exception(Dynamic value);
    explicit Exception(const std::string& message) : Exception(Dynamic(message)) {}
    explicit Exception(const char* message) : Exception(Dynamic(message)) {}

    const Dynamic& value() const { return _value; }
    const char* what() const noexcept override { return _text.c_str(); }

private:
    Dynamic _value;
    std::string _text;
};

// Bad outside input (an image, sound, font, map, layout, manifest or save):
// names the file, the place in it (element, line, key; may be empty) and
// what was found against what was allowed.
class DataError : public Exception {
public:
    DataError(std::string file, std::string place, std::string problem);

    const std::string& file() const { return _file; }
    const std::string& place() const { return _place; }
    const std::string& problem() const { return _problem; }

private:
    std::string _file;
    std::string _place;
    std::string _problem;
};

}  // namespace lang
