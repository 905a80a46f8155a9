#pragma once

#include <cstddef>

namespace lang {

// Bounds of one serialized text, shared by `Serializer` and `Unserializer`:
// the writer refuses what the reader would refuse, so a text the program
// writes (a save file above all) always reads back. Both count the same way:
// every value read or written (each null of a null run, each record key and
// type or constructor name, each value reached again through a reference),
// the bytes of every string value as read back (repeats through "R"
// included) and of byte buffers, the containers open at once, and the
// memory all of it takes once read.
struct SerialLimits {
    // What the reader's memory is counted in: every value takes
    // VALUE_BYTES (its slot in its container); every value the reader keeps
    // for references (a container: list, record, map, instance, enumeration
    // value; a date, a byte buffer) CONTAINER_BYTES more (the object itself,
    // its index, the reader's reference entry); string and byte data its
    // bytes, and a string met for the first time (kept in the reader's
    // string table) its bytes and VALUE_BYTES once more. Each is about what
    // the value really takes, spare capacity aside, so a few bytes of text
    // that stand for many empty containers cannot take far more memory than
    // counted.
    static constexpr std::size_t VALUE_BYTES = 80;
    static constexpr std::size_t CONTAINER_BYTES = 256;

    // Containers (lists, records, instances, maps, enumeration values) open
    // at once.
    int maxDepth = 256;
    // Values in one text.
    std::size_t maxValues = std::size_t(1) << 20;
    // Bytes of string and byte-buffer data in one text.
    std::size_t maxStringBytes = std::size_t(16) << 20;
    // Entries of object-keyed maps in one text (their keys are compared one
    // by one when read).
    std::size_t maxObjectMapEntries = 4096;
    // Memory the values of one text take once read, counted as above.
    std::size_t maxMemoryBytes = std::size_t(64) << 20;
};

}  // namespace lang
