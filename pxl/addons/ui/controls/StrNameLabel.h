#pragma once

#include <optional>
#include <string>

// An entry of a drop-down menu: the id reported when it is chosen (`name`)
// and the text shown for it (`label`). A missing text is stored empty.
struct StrNameLabel {
    std::string name;
    std::string label;

    StrNameLabel(const std::optional<std::string>& name_ = std::nullopt,
                 const std::optional<std::string>& label_ = std::nullopt)
        : name(name_.value_or("")), label(label_.value_or("")) {}
};
