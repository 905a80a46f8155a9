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
    enum class Over { NOTHING, VALUES, STRING_BYTES, OBJECT_MAP_ENTRIES, DEPTH, MEMORY };

    // The counters at a point of the text: where a container or a cached
    // value starts.
    struct Mark {
        std::size_t values = 0;
        std::size_t stringBytes = 0;
        std::size_t objectMapEntries = 0;
        std::size_t memory = 0;
        int deepest = 0;
    };
    // What a complete value held (itself counted as one value), counted
    // again each time a reference ("r") repeats it.
    struct Held {
        std::size_t values = 0;
        std::size_t stringBytes = 0;
        std::size_t objectMapEntries = 0;
        std::size_t memory = 0;
        int height = 0;
    };

    explicit SerialBudget(const SerialLimits& limits = {}) : _limits(limits) {}
    void setLimits(const SerialLimits& limits) { _limits = limits; }
    const SerialLimits& limits() const { return _limits; }

    // Each counts toward the memory too (see SerialLimits).
    [[nodiscard]] Over addValues(std::size_t n);
    // The bytes of a string repeated through the string table, or of a byte
    // buffer.
    [[nodiscard]] Over addStringBytes(std::size_t n);
    // A string met for the first time, of `n` bytes as read back: the
    // string table keeps a copy.
    [[nodiscard]] Over addTableString(std::size_t n);
    // A value kept for references that is no container (a date, bytes).
    [[nodiscard]] Over addReferable();
    [[nodiscard]] Over addObjectMapEntries(std::size_t n);

    // Enters a container, filling `mark`; DEPTH when that would nest too
    // deep, MEMORY when its SerialLimits::CONTAINER_BYTES do not fit.
    [[nodiscard]] Over open(Mark& mark);
    // Leaves the container entered at `mark`: what it held.
    Held close(const Mark& mark);
    // The counters now, for a value that is no container (a date, bytes).
    Mark mark() const { return {_values, _stringBytes, _objectMapEntries, _memory, _deepest}; }
    // What was counted since `mark`, for such a value.
    Held since(const Mark& mark) const;
    // Counts what a reference repeats, as deep as it stands.
    [[nodiscard]] Over repeat(const Held& held);

private:
    // Adds `n` string bytes taking `memory` bytes.
    Over addString(std::size_t n, std::size_t memory);

    SerialLimits _limits;
    std::size_t _values = 0;
    std::size_t _stringBytes = 0;
    std::size_t _objectMapEntries = 0;
    std::size_t _memory = 0;
    int _depth = 0;
    int _deepest = 0;
};

}  // namespace lang
