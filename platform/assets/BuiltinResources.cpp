/*
 * Keeps a process-wide table from resource id to a view of bytes owned elsewhere.
 */
#include "platform/assets/BuiltinResources.h"

#include <unordered_map>

namespace platform {
namespace {

std::unordered_map<std::string, std::span<const unsigned char>>& table() {
    static std::unordered_map<std::string, std::span<const unsigned char>> map;
    return map;
}

}  // namespace

void BuiltinResources::add(const std::string& id, const unsigned char* data, std::size_t size) {
    // Only pointer and size are stored, so the bytes must outlive the table. A repeated id
    // replaces the earlier entry.
    table()[id] = std::span<const unsigned char>(data, size);
}

bool BuiltinResources::has(const std::string& id) { return table().count(id) != 0; }

// A resource registered with size 0 looks like an unknown id here; has tells them apart.
std::span<const unsigned char> BuiltinResources::get(const std::string& id) {
    auto it = table().find(id);
    return it == table().end() ? std::span<const unsigned char>() : it->second;
}

}  // namespace platform
