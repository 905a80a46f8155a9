/*
 * Turns one seed into a repeatable stream of numbers. generate() advances the state, int_ and
 * float_ scale its result to their bounds and draw again while the value is excluded, and the
 * weighted picks and colours are built on those two. Since they all move the same internalSeed,
 * adding, dropping or reordering a draw changes the results that follow for a given seed.
 */
#include "pxl/math/PxRandom.h"

#include "lang/ClassInfo.h"
#include "lang/Exception.h"
#include "lang/Std.h"

#include <algorithm>
#include <cmath>

LANG_DEFINE_CLASS(PxRandom, "pxl.math.PxRandom", [](lang::ClassInfo& c) {
    c.field("initialSeed", &PxRandom::initialSeed);
    c.field("internalSeed", &PxRandom::internalSeed);
    c.accessor("currentSeed", &PxRandom::get_currentSeed, &PxRandom::set_currentSeed);
})

std::vector<double> PxRandom::_arrayFloatHelper;

void PxRandom::init(std::optional<std::int32_t> seed) {
    Super::init();
    initialSeed = 1;
    internalSeed = 1.0;
    std::int32_t s = seed ? clampSeed(*seed) : randomSeed();
    internalSeed = s;
    initialSeed = s;
}

// A state of 0 would stay 0 under multiplication, and so would the modulus after one step, so both
// are kept out here.
std::int32_t PxRandom::clampSeed(std::int64_t seed) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(seed, 1, 2147483646));
}

std::int32_t PxRandom::randomSeed() {
    return clampSeed(lang::Std::toInt(lang::Std::random() * MODULUS));
}

std::int32_t PxRandom::resetInitialSeed() {
    std::int32_t s = randomSeed();
    internalSeed = s;
    initialSeed = s;
    return s;
}

// Leaves initialSeed as it was, unlike resetInitialSeed, which moves both.
std::int32_t PxRandom::set_currentSeed(std::int32_t seed) {
    std::int32_t s = clampSeed(seed);
    internalSeed = s;
    return s;
}

// The modulus is prime, so a state in range never steps to 0. From seed 1 the states run 48271,
// then 48271 * 48271 = 2330089441, which reduces to 182605794.
double PxRandom::generate() {
    // Exact in doubles: the product stays below 2^53.
    internalSeed = std::fmod(internalSeed * MULTIPLIER, MODULUS);
    return internalSeed / MODULUS;
}

namespace {

// Whether some state of the generator draws a value that `excluded` (sorted,
// no NaN) does not hold. `draw(k)` is the value drawn when the new state is
// k, for k from 1 to 2147483646 (every state comes up in turn); it never
// decreases as k grows, so the distinct values are walked in order, each next
// one found by a binary search over the states. That costs some 31 draws per
// excluded value met, not a walk over the states.
template <class T, class Draw>
bool someValueAllowed(const std::vector<T>& excluded, Draw draw) {
    // Works only on candidate states passed to `draw`, so the check does not advance the
    // generator.
    const std::int64_t last = static_cast<std::int64_t>(PxRandom::MODULUS) - 1;
    std::int64_t k = 1;
    while (true) {
        T v = draw(k);
        if (!std::binary_search(excluded.begin(), excluded.end(), v)) return true;
        // The last state draws the largest value. If that is still v, no further value exists and
        // each one met was excluded.
        if (draw(last) == v) return false;
        // The first state after k that draws something else.
        std::int64_t lo = k, hi = last;
        // Keeps draw(lo) equal to v and draw(hi) different from it, so hi ends on the first state
        // of the next value. For int_(0, 1) with 0 excluded, k = 1 draws 0 and the search stops at
        // hi = 1073741824, the first state to draw 1.
        while (hi - lo > 1) {
            std::int64_t mid = lo + (hi - lo) / 2;
            if (draw(mid) == v) lo = mid;
            else hi = mid;
        }
        k = hi;
    }
}

template <class T>
std::vector<T> sortedExclusions(const std::vector<T>& excludes) {
    std::vector<T> sorted;
    // A NaN left in would also break the ordering that std::sort and the later binary search rely
    // on.
    for (T v : excludes)
        if (v == v) sorted.push_back(v);  // a NaN excludes nothing
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

}  // namespace

std::int32_t PxRandom::int_(std::int32_t min, std::int32_t max,
                            const std::vector<std::int32_t>* excludes) {
    if (min == 0 && max == 2147483647 && !excludes) {
        generate();
        return static_cast<std::int32_t>(internalSeed);
    }
    // Comes before the exclusions are looked at, so equal bounds return that value even when it is
    // excluded.
    if (min == max) return min;
    std::int32_t lo = std::min(min, max);
    std::int32_t hi = std::max(min, max);
    // Up to 2^32 values: the width is kept in a double.
    double width = static_cast<double>(hi) - static_cast<double>(lo) + 1;
    // Each integer gets an equal slice of the range of r: for 0 to 255 the width is 256, and r =
    // 0.5 gives 128. The bounds were ordered first so that the result grows with r, as
    // someValueAllowed requires.
    auto draw = [&](double r) { return lang::Std::toInt(std::floor(width * r + lo)); };
    bool checked = false;
    while (true) {
        std::int32_t candidate = draw(generate());
        if (!excludes || std::find(excludes->begin(), excludes->end(), candidate) == excludes->end())
            return candidate;
        // Once a draw is refused, make sure another can succeed: when every
        // value is excluded the loop would never end.
        if (!checked) {
            // The exclusions do not change during the call, so one successful check covers all
            // later redraws.
            checked = true;
            auto excluded = sortedExclusions(*excludes);
            if (!someValueAllowed(excluded, [&](std::int64_t k) { return draw(static_cast<double>(k) / MODULUS); }))
                throw lang::Exception("PxRandom.int_: every value the draw can give from " + std::to_string(lo) +
                                      " to " + std::to_string(hi) + " is excluded");
        }
    }
}

double PxRandom::float_(double min, double max, const std::vector<double>* excludes) {
    if (min == 0 && max == 1 && !excludes) return generate();
    if (min == max) return min;
    // With the bounds in order, `draw` never decreases as r grows, which the exclusion check
    // depends on.
    if (min > max) std::swap(min, max);
    auto draw = [&](double r) { return r * (max - min) + min; };
    bool checked = false;
    while (true) {
        double candidate = draw(generate());
        if (!excludes || std::find(excludes->begin(), excludes->end(), candidate) == excludes->end())
            return candidate;
        if (!checked) {
            checked = true;
            auto excluded = sortedExclusions(*excludes);
            if (!someValueAllowed(excluded, [&](std::int64_t k) { return draw(static_cast<double>(k) / MODULUS); }))
                throw lang::Exception("PxRandom.float_: every value the draw can give from " +
                                      lang::Std::floatToString(min) + " to " + lang::Std::floatToString(max) +
                                      " is excluded");
        }
    }
}

std::int32_t PxRandom::weightedPick(const std::vector<double>& weights) {
    double total = 0;
    for (double w : weights) total += w;
    // Walks the weights, taking each off the pick until the remainder falls inside one. With
    // weights 1, 2, 1 the total is 4; a pick of 2.5 is not below 1, becomes 1.5, is below 2 and
    // gives index 1. A weight of 0 is passed over, and a total of 0 draws 0 without a step and
    // ends at the final return.
    double pick = float_(0, total);
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (pick < weights[i]) return static_cast<std::int32_t>(i);
        pick -= weights[i];
    }
    return 0;
}

std::int64_t PxRandom::getObjectIndex(std::size_t count, const std::vector<double>* weights,
                                      std::int32_t startIndex,
                                      std::optional<std::int32_t> endIndex) {
    if (count == 0) return -1;
    std::vector<double> ones;
    if (!weights) {
        ones.assign(count, 1.0);
        weights = &ones;
    }
    auto last = static_cast<std::int64_t>(count) - 1;
    std::int64_t start = startIndex;
    std::int64_t end = endIndex ? *endIndex : last;
    // Both indexes are clamped before they are swapped, so with five objects a request from 9 to
    // -3 becomes 4 to 0 and then covers 0 to 4.
    start = std::min(std::max<std::int64_t>(start, 0), last);
    end = std::min(std::max<std::int64_t>(end, 0), last);
    if (start > end) std::swap(start, end);
    auto lastWeight = static_cast<std::int64_t>(weights->size()) - 1;
    if (end > lastWeight) end = lastWeight;

    _arrayFloatHelper.clear();
    for (std::int64_t i = start; i <= end; ++i)
        _arrayFloatHelper.push_back(i < static_cast<std::int64_t>(weights->size())
                                        ? (*weights)[static_cast<std::size_t>(i)]
                                        : 0.0);
    // The helper list begins at `start`, so the pick is relative to it: with start 2, a pick of 1
    // means object 3.
    return start + weightedPick(_arrayFloatHelper);
}

PxColor PxRandom::color(std::optional<PxColor> min, std::optional<PxColor> max,
                        std::optional<std::int32_t> alpha, bool greyScale) {
    std::int32_t red, green, blue, a;
    if (!min && !max) {
        red = int_(0, 255);
        green = int_(0, 255);
        blue = int_(0, 255);
        a = alpha ? *alpha : int_(0, 255);
    } else {
        // A missing bound leaves its side fully open, alpha included: 0 for each channel below,
        // 255 above.
        PxColor lo = min.value_or(PxColor(0x00000000u));
        PxColor hi = max.value_or(PxColor(0xFFFFFFFFu));
        red = int_(lo.get_red(), hi.get_red());
        green = greyScale ? red : int_(lo.get_green(), hi.get_green());
        blue = greyScale ? red : int_(lo.get_blue(), hi.get_blue());
        // A given alpha skips its draw, so the generator ends one step earlier than when alpha is
        // drawn between unequal bounds.
        a = alpha ? *alpha : int_(lo.get_alpha(), hi.get_alpha());
    }
    return PxColor::fromChannels(red, green, blue, a);
}
