/*
 * Keeps running totals of values, string bytes, object map entries and memory, plus the current
 * and deepest nesting, and refuses a step that would pass a limit. Calls to open and close must
 * pair up like brackets: the mark filled by open lets close work out what the container held, and
 * repeat adds that amount again for a reference.
 */
#include "lang/SerialBudget.h"

#include <algorithm>

namespace lang {
namespace {

// Fits `n` more into `count` under `bound`, changing nothing.
bool fits(std::size_t count, std::size_t n, std::size_t bound) { return n <= bound && count <= bound - n; }

// Adds `n` to `count` unless that passes `bound`.
bool add(std::size_t& count, std::size_t n, std::size_t bound) {
    if (!fits(count, n, bound)) return false;
    count += n;
    return true;
}

// `n` values' memory, or more than any bound when that product overflows.
std::size_t valuesMemory(std::size_t n) {
    constexpr std::size_t most = static_cast<std::size_t>(-1) / SerialLimits::VALUE_BYTES;
    return n > most ? static_cast<std::size_t>(-1) : n * SerialLimits::VALUE_BYTES;
}

}  // namespace

SerialBudget::Over SerialBudget::addValues(std::size_t n) {
    if (!fits(_values, n, _limits.maxValues)) return Over::VALUES;
    // Both bounds are checked before either total changes, so a refusal for memory leaves the
    // value count alone too.
    if (!fits(_memory, valuesMemory(n), _limits.maxMemoryBytes)) return Over::MEMORY;
    _values += n;
    _memory += valuesMemory(n);
    return Over::NOTHING;
}

SerialBudget::Over SerialBudget::addString(std::size_t n, std::size_t memory) {
    if (!fits(_stringBytes, n, _limits.maxStringBytes)) return Over::STRING_BYTES;
    if (!fits(_memory, memory, _limits.maxMemoryBytes)) return Over::MEMORY;
    _stringBytes += n;
    _memory += memory;
    return Over::NOTHING;
}

SerialBudget::Over SerialBudget::addStringBytes(std::size_t n) { return addString(n, n); }

SerialBudget::Over SerialBudget::addTableString(std::size_t n) {
    constexpr std::size_t most = (static_cast<std::size_t>(-1) - SerialLimits::VALUE_BYTES) / 2;
    // The string and the table's copy take n bytes each, plus one slot: 10 bytes of text cost 100
    // bytes of memory but count as 10 string bytes.
    return addString(n, n > most ? static_cast<std::size_t>(-1) : 2 * n + SerialLimits::VALUE_BYTES);
}

SerialBudget::Over SerialBudget::addReferable() {
    if (!fits(_memory, SerialLimits::CONTAINER_BYTES, _limits.maxMemoryBytes)) return Over::MEMORY;
    _memory += SerialLimits::CONTAINER_BYTES;
    return Over::NOTHING;
}

SerialBudget::Over SerialBudget::addObjectMapEntries(std::size_t n) {
    return add(_objectMapEntries, n, _limits.maxObjectMapEntries) ? Over::NOTHING : Over::OBJECT_MAP_ENTRIES;
}

SerialBudget::Over SerialBudget::open(Mark& mark) {
    if (_depth + 1 > _limits.maxDepth) return Over::DEPTH;
    if (!fits(_memory, SerialLimits::CONTAINER_BYTES, _limits.maxMemoryBytes)) return Over::MEMORY;
    ++_depth;
    // Marked before the container's own bytes are added, so that close includes them in what it
    // held.
    mark = {_values, _stringBytes, _objectMapEntries, _memory, _deepest};
    _memory += SerialLimits::CONTAINER_BYTES;
    // Restarts the deepest level at this container, so that close measures its height alone; the
    // mark keeps the outer level.
    _deepest = _depth;
    return Over::NOTHING;
}

SerialBudget::Held SerialBudget::close(const Mark& mark) {
    Held held = since(mark);
    // A container at depth 3 whose contents reached depth 5 has height 3; an empty one has height
    // 1.
    held.height = _deepest - _depth + 1;
    _deepest = std::max(mark.deepest, _deepest);
    --_depth;
    return held;
}

// An empty list gives 1 value and 256 + 80 = 336 bytes. Height stays 0 unless close fills it in.
SerialBudget::Held SerialBudget::since(const Mark& mark) const {
    // The value itself was counted before the mark.
    return {_values - mark.values + 1, _stringBytes - mark.stringBytes, _objectMapEntries - mark.objectMapEntries,
            _memory - mark.memory + SerialLimits::VALUE_BYTES, 0};
}

SerialBudget::Over SerialBudget::repeat(const Held& held) {
    // With a limit of 256, a value of height 3 repeated at depth 254 would reach 257 and is
    // refused.
    if (_depth + held.height > _limits.maxDepth) return Over::DEPTH;
    // Checked before anything is added, so a refusal changes nothing.
    std::size_t values = _values, bytes = _stringBytes, entries = _objectMapEntries, memory = _memory;
    if (!add(values, held.values, _limits.maxValues)) return Over::VALUES;
    if (!add(bytes, held.stringBytes, _limits.maxStringBytes)) return Over::STRING_BYTES;
    if (!add(entries, held.objectMapEntries, _limits.maxObjectMapEntries)) return Over::OBJECT_MAP_ENTRIES;
    if (!add(memory, held.memory, _limits.maxMemoryBytes)) return Over::MEMORY;
    _values = values;
    _stringBytes = bytes;
    _objectMapEntries = entries;
    _memory = memory;
    // The repeated value may be the deepest part of the container around it, whose own height must
    // then include it.
    _deepest = std::max(_deepest, _depth + held.height);
    return Over::NOTHING;
}

}  // namespace lang
