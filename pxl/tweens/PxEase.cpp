/*
 * Computes easing curves as plain functions of progress and offers the same curves by name as
 * callable values. The input is not clamped, so progress outside 0 to 1 simply follows the
 * formula.
 */
#include "pxl/tweens/PxEase.h"

#include <map>
#include <vector>

double PxEase::linear(double t) { return t; }

double PxEase::quadIn(double t) { return t * t; }

// Expands to 2t - t * t: 0.5 gives 0.75.
double PxEase::quadOut(double t) { return (t - 2) * (-t); }

double PxEase::quadInOut(double t) {
    if (0.5 >= t) return 2 * (t * t);
    return 1 - 2 * ((t - 1) * (t - 1));
}

double PxEase::cubeIn(double t) { return t * (t * t); }

double PxEase::quartInOut(double t) {
    if (0.5 >= t) return 8 * (t * (t * t * t));
    // u runs from -1 to 0 over the second half, so both halves meet at 0.5. For t = 0.75, u is
    // -0.5 and the result 0.96875.
    double u = (t + t) - 2;
    return 0.5 + 0.5 * (1 - u * u * u * u);
}

double PxEase::backIn(double t) { return (t * t) * (2.70158 * t - 1.70158); }

namespace {

// Adapts a plain function to the dynamic calling form; arguments after the first are ignored.
lang::Dynamic wrap(double (*fn)(double)) {
    return lang::DynFunction([fn](const std::vector<lang::Dynamic>& args) -> lang::Dynamic {
        double t = args.empty() || args[0].isNull() ? 0.0 : lang::dynamicToFloat(args[0]);
        return fn(t);
    });
}

}  // namespace

lang::Dynamic PxEase::function(const std::string& name) {
    // Made once, so that a name always gives the same (equal) value.
    static const std::map<std::string, lang::Dynamic> functions = {
        {"linear", wrap(&PxEase::linear)},       {"quadIn", wrap(&PxEase::quadIn)},
        {"quadOut", wrap(&PxEase::quadOut)},     {"quadInOut", wrap(&PxEase::quadInOut)},
        {"cubeIn", wrap(&PxEase::cubeIn)},       {"quartInOut", wrap(&PxEase::quartInOut)},
        {"backIn", wrap(&PxEase::backIn)},
    };
    auto it = functions.find(name);
    return it == functions.end() ? lang::Dynamic() : it->second;
}
