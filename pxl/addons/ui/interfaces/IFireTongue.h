#pragma once

#include <cstdint>
#include <string>

// A localisation provider: the texts, fonts and font sizes of the current
// locale. Nothing in the program provides one; the layout engine passes on
// whatever its owner gives it (null) and consults it only when present.
class IFireTongue {
public:
    virtual ~IFireTongue() = default;

    // The text of a flag in a context; `safe` asks for the flag itself
    // instead of an error when it is unknown.
    virtual std::string get(const std::string& flag, const std::string& context, bool safe) = 0;
    virtual std::string getFont(const std::string& name) = 0;
    virtual std::int32_t getFontSize(const std::string& name, std::int32_t size) = 0;
    virtual std::string get_locale() const = 0;
};
