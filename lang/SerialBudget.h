#pragma once

#include "lang/SerialLimits.h"

#include <cstddef>

namespace lang {

// Counts what one serialized text holds against its `SerialLimits`. The
// writer and the reader both count through it, call for call, so the writer
// refuses exactly the texts the reader would refuse. Each operation returns
// which bound it would pass (and then changes nothing); the caller raises its
// own error.
class SerialBudget {
public:
    enum class Over { NOTHING, VALUES, STRING_BYTES, OBJECT_MAP_ENTRIES, DEPTH };

    // The counters at a point of the text: where a container or a cached
    // value starts.
    struct Mark {
        std::size_t values = 0;
        std::size_t stringBytes = 0;
        std::size_t objectMapEntries = 0;
        int deepest = 0;
    };
    // What a complete value held (itself counted as one value), counted
    // again each time a reference ("r") repeats it.
    struct Held {
        std::size_t values = 0;
        std::size_t stringBytes = 0;
        std::size_t objectMapEntries = 0;
        int height = 0;
    };

    explicit SerialBudget(const SerialLimits& limits = {}) : _limits(limits) {}
    void setLimits(const SerialLimits& limits) { _limits = limits; }
    const SerialLimits& limits() const { return _limits; }

    [[nodiscard]] Over addValues(std::size_t n);
    [[nodiscard]] Over addStringBytes(std::size_t n);
    [[nodiscard]] Over addObjectMapEntries(std::size_t n);

    // Enters a container, filling `mark`; DEPTH when that would nest too deep.
    [[nodiscard]] Over open(Mark& mark);
    // Leaves the container entered at `mark`: what it held.
    Held close(const Mark& mark);
    // The counters now, for a value that is no container (a date, bytes).
    Mark mark() const { return {_values, _stringBytes, _objectMapEntries, _deepest}; }
    // What was counted since `mark`, for such a value.
    Held since(const Mark& mark) const;
    // Counts what a reference repeats, as deep as it stands.
    [[nodiscard]] Over repeat(const Held& held);

private:
    SerialLimits _limits;
    std::size_t _values = 0;
    std::size_t _stringBytes = 0;
    std::size_t _objectMapEntries = 0;
    int _depth = 0;
    int _deepest = 0;
};

}  // namespace lang
