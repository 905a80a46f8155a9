#include "lang/Exception.h"

namespace lang {

Exception::Exception(Dynamic value) : _value(std::move(value)), _text(_value.toString()) {}

DataError::DataError(std::string file, std::string place, std::string problem)
    : Exception(file + (place.empty() ? "" : " (" + place + ")") + ": " + problem),
      _file(std::move(file)),
      _place(std::move(place)),
      _problem(std::move(problem)) {}

}  // namespace lang
