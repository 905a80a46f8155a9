/*
 * Turns quarter turns and degrees into unit tile steps and indices 0..3, with y growing downwards.
 */
#include "tests/source/content/CrawlStep.h"

#include <cmath>

std::array<int, 2> CrawlStep::normal(int quarter) {
    switch (((quarter % 4) + 4) % 4) {
        case 0: return {0, 1};
        case 1: return {-1, 0};
        case 2: return {0, -1};
        default: return {1, 0};
    }
}

std::array<int, 2> CrawlStep::direction(int quarter, int sense) {
    switch (((quarter % 4) + 4) % 4) {
        case 0: return {sense, 0};
        case 1: return {0, sense};
        case 2: return {-sense, 0};
        default: return {0, -sense};
    }
}

int CrawlStep::quarterOf(double degrees) {
    // Rounding absorbs small errors; -90 gives -1, and (-1 % 4 + 4) % 4 is 3.
    const long q = std::lround(degrees / 90.0);
    return static_cast<int>(((q % 4) + 4) % 4);
}
