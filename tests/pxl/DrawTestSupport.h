#pragma once

#include "platform/display/Graphics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <variant>
#include <vector>

// Helpers shared by the tests that look at what cameras and batches draw.
namespace drawtest {

// The commands of one kind recorded in `g`, in order.
template <class T>
std::vector<const T*> commandsOf(const platform::Graphics& g) {
    std::vector<const T*> out;
    for (const auto& c : g.commands())
        if (const T* t = std::get_if<T>(&c)) out.push_back(t);
    return out;
}

// Channels of two straight ARGB pixels agree within `tolerance` units.
inline void expectPixelNear(std::uint32_t actual, std::uint32_t expected, int tolerance = 2) {
    for (int shift : {24, 16, 8, 0}) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        EXPECT_NEAR(a, e, tolerance) << std::hex << "actual 0x" << actual << " expected 0x" << expected
                                     << " channel shift " << std::dec << shift;
    }
}

}  // namespace drawtest
