/*
 * Holds the default font names and draws the logo as flat polygons. drawLogo passes each shape's
 * colour and corners to fillPolygon, which records them as one fill.
 */
#include "pxl/system/PxAssets.h"

#include "platform/display/Graphics.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

std::string PxAssets::FONT_DEFAULT = "Pxl Small";
std::string PxAssets::FONT_DEBUGGER = "Pxl Debug";

void PxAssets::fillPolygon(platform::Graphics& g, std::uint32_t color,
                           std::initializer_list<std::pair<double, double>> points) {
    // An empty list has no first or last point for the closing test below to read.
    if (points.size() == 0) return;
    g.beginFill(color, 1);
    bool first = true;
    for (const auto& [x, y] : points) {
        if (first)
            g.moveTo(x, y);
        else
            g.lineTo(x, y);
        first = false;
    }
    // Adds the closing edge only when the list does not already end on its first point. The logo's
    // shapes all do, so they get no extra line.
    if (*points.begin() != *(points.end() - 1)) g.lineTo(points.begin()->first, points.begin()->second);
    g.endFill();
}

void PxAssets::drawLogo(platform::Graphics& g) {
    // The central diamond, then the four corners up to it.
    fillPolygon(g, 0x00B922,
            {{50, 13}, {51, 13}, {87, 50}, {87, 51}, {51, 87}, {50, 87}, {13, 51}, {13, 50}, {50, 13}});
    fillPolygon(g, 0xFFC132, {{0, 0}, {25, 0}, {50, 13}, {13, 50}, {0, 25}, {0, 0}});
    fillPolygon(g, 0xF5274E, {{100, 0}, {75, 0}, {51, 13}, {87, 50}, {100, 25}, {100, 0}});
    fillPolygon(g, 0x3641FF, {{0, 100}, {25, 100}, {50, 87}, {13, 51}, {0, 75}, {0, 100}});
    fillPolygon(g, 0x04CDFB, {{100, 100}, {75, 100}, {51, 87}, {87, 51}, {100, 75}, {100, 100}});
}
