#pragma once

#include <memory>
#include <optional>
#include <string>

class PxTextFormat;

// A markup rule: the spans between two occurrences of `marker` take `format`.
class PxTextFormatMarkerPair {
public:
    PxTextFormatMarkerPair(std::shared_ptr<PxTextFormat> format_, std::optional<std::string> marker_)
        : format(std::move(format_)), marker(std::move(marker_)) {}

    std::shared_ptr<PxTextFormat> format;
    std::optional<std::string> marker;
};
