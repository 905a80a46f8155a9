#pragma once

#include "lang/Dynamic.h"

#include <string>

// Ease functions: each maps the linear progress t of a tween's run (0 at its
// start, 1 at its end) to the progress the tween shows. All give 0 at 0 and
// 1 at 1 (backIn: 1 up to the last bit of a double).
class PxEase {
public:
    PxEase() = delete;

    static double linear(double t);
    static double quadIn(double t);
    static double quadOut(double t);
    // Split at 0.5 >= t (NaN takes the second half).
    static double quadInOut(double t);
    static double cubeIn(double t);
    static double quartInOut(double t);
    // Dips below 0 (to about -0.1 near t = 0.42) before it rises.
    static double backIn(double t);

    // The function value of that name ("linear", "quadIn", "quadOut",
    // "quadInOut", "cubeIn", "quartInOut", "backIn") for a tween's "ease"
    // option; null for any other name. Each name always gives the same
    // value. Called with null it reads 0.
    static lang::Dynamic function(const std::string& name);
};
