/*
 * Renders an overlay in software and compares the result with a stored PNG. A test first makes a
 * picture over a known background and then hands it to the comparison under a short name, which
 * also gives the file's path. With an environment variable set, the same call writes the file
 * instead of comparing.
 */
#pragma once

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace overlaytest {

// Takes the bare name; directory and extension are added here, so reading and writing agree on the
// path.
inline std::string goldenPath(const std::string& name) {
    return testsupport::dataPath("pxl/system/ui/" + name + ".png");
}

// `overlay` drawn by the software renderer over an opaque picture of
// width x height filled with `background`.
inline std::shared_ptr<platform::BitmapData> picture(const platform::DisplayObject& overlay, int width, int height,
                                                      std::uint32_t background) {
    auto bitmap = lang::make<platform::BitmapData>(width, height, false, background);
    // The overlay's own matrix is passed along so that its position and scale show in the picture.
    bitmap->draw(overlay, overlay.transformMatrix());
    return bitmap;
}

// Compares a picture with its committed reference pixel for pixel;
// QB_UPDATE_GOLDEN=1 writes the reference instead (look at it before
// committing it).
inline void expectGolden(const platform::BitmapData& got, const std::string& name) {
    std::string path = goldenPath(name);
    // The variable may be unset, so the pointer is tested before a string is made of it. Values
    // other than exactly 1 leave the comparison on.
    if (const char* update = std::getenv("QB_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        auto bytes = got.encodePNG();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << "cannot write " << path;
        // An update run ends here and compares nothing.
        return;
    }
    std::shared_ptr<platform::BitmapData> want;
    // The temporary stream just tests that the file can be opened; otherwise the pointer stays
    // null and the assertion below explains how to create the reference.
    if (std::ifstream(path)) want = platform::BitmapData::loadPNG(path);
    ASSERT_NE(want, nullptr) << "no reference " << path << " (QB_UPDATE_GOLDEN=1 writes it)";
    // Sizes have to match first, because the loops read both pictures at the same coordinates.
    ASSERT_EQ(got.width(), want->width());
    ASSERT_EQ(got.height(), want->height());
    // All differing pixels are counted, but only the first is described, which keeps the failure
    // message to one line.
    int differences = 0;
    std::string first;
    for (int y = 0; y < want->height(); ++y)
        for (int x = 0; x < want->width(); ++x)
            if (got.getPixel32(x, y) != want->getPixel32(x, y) && differences++ == 0) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "(%d,%d) got %08X want %08X", x, y, got.getPixel32(x, y),
                              want->getPixel32(x, y));
                first = buf;
            }
    EXPECT_EQ(differences, 0) << "first difference at " << first;
}

}  // namespace overlaytest
