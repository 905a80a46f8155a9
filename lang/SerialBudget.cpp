#include "lang/SerialBudget.h"

#include <algorithm>

namespace lang {
namespace {

// Adds `n` to `count` unless that passes `bound`.
bool add(std::size_t& count, std::size_t n, std::size_t bound) {
    if (n > bound || count > bound - n) return false;
    count += n;
    return true;
}

}  // namespace

SerialBudget::Over SerialBudget::addValues(std::size_t n) {
    return add(_values, n, _limits.maxValues) ? Over::NOTHING : Over::VALUES;
}

SerialBudget::Over SerialBudget::addStringBytes(std::size_t n) {
    return add(_stringBytes, n, _limits.maxStringBytes) ? Over::NOTHING : Over::STRING_BYTES;
}

SerialBudget::Over SerialBudget::addObjectMapEntries(std::size_t n) {
    return add(_objectMapEntries, n, _limits.maxObjectMapEntries) ? Over::NOTHING : Over::OBJECT_MAP_ENTRIES;
}

SerialBudget::Over SerialBudget::open(Mark& mark) {
    if (_depth + 1 > _limits.maxDepth) return Over::DEPTH;
    ++_depth;
    mark = {_values, _stringBytes, _objectMapEntries, _deepest};
    _deepest = _depth;
    return Over::NOTHING;
}

SerialBudget::Held SerialBudget::close(const Mark& mark) {
    Held held = since(mark);
    held.height = _deepest - _depth + 1;
    _deepest = std::max(mark.deepest, _deepest);
    --_depth;
    return held;
}

SerialBudget::Held SerialBudget::since(const Mark& mark) const {
    return {_values - mark.values + 1, _stringBytes - mark.stringBytes, _objectMapEntries - mark.objectMapEntries, 0};
}

SerialBudget::Over SerialBudget::repeat(const Held& held) {
    if (_depth + held.height > _limits.maxDepth) return Over::DEPTH;
    // Checked before anything is added, so a refusal changes nothing.
    std::size_t values = _values, bytes = _stringBytes, entries = _objectMapEntries;
    if (!add(values, held.values, _limits.maxValues)) return Over::VALUES;
    if (!add(bytes, held.stringBytes, _limits.maxStringBytes)) return Over::STRING_BYTES;
    if (!add(entries, held.objectMapEntries, _limits.maxObjectMapEntries)) return Over::OBJECT_MAP_ENTRIES;
    _values = values;
    _stringBytes = bytes;
    _objectMapEntries = entries;
    _deepest = std::max(_deepest, _depth + held.height);
    return Over::NOTHING;
}

}  // namespace lang
