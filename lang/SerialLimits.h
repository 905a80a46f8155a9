#pragma once

#include <cstddef>

namespace lang {

// Bounds of one serialized text, shared by `Serializer` and `Unserializer`:
// the writer refuses what the reader would refuse, so a text the program
// writes (a save file above all) always reads back. Both count the same way:
// every value read or written (each null of a null run, each record key and
// type or constructor name, each value reached again through a reference),
// the bytes of every string value as read back (repeats through "R"
// included) and of byte buffers, and the containers open at once.
struct SerialLimits {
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
};

}  // namespace lang
