#include "pxl/math/PxRandom.h"

#include "lang/ClassInfo.h"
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

std::int32_t PxRandom::set_currentSeed(std::int32_t seed) {
    std::int32_t s = clampSeed(seed);
    internalSeed = s;
    return s;
}

double PxRandom::generate() {
    // Exact in doubles: the product stays below 2^53.
    internalSeed = std::fmod(internalSeed * MULTIPLIER, MODULUS);
    return internalSeed / MODULUS;
}

std::int32_t PxRandom::int_(std::int32_t min, std::int32_t max,
                            const std::vector<std::int32_t>* excludes) {
    if (min == 0 && max == 2147483647 && !excludes) {
        generate();
        return static_cast<std::int32_t>(internalSeed);
    }
    if (min == max) return min;
    std::int32_t lo = std::min(min, max);
    std::int32_t hi = std::max(min, max);
    // Up to 2^32 values: the width is kept in a double.
    double width = static_cast<double>(hi) - static_cast<double>(lo) + 1;
    while (true) {
        std::int32_t candidate = lang::Std::toInt(std::floor(width * generate() + lo));
        if (!excludes || std::find(excludes->begin(), excludes->end(), candidate) == excludes->end())
            return candidate;
    }
}

double PxRandom::float_(double min, double max, const std::vector<double>* excludes) {
    if (min == 0 && max == 1 && !excludes) return generate();
    if (min == max) return min;
    if (min > max) std::swap(min, max);
    while (true) {
        double candidate = generate() * (max - min) + min;
        if (!excludes || std::find(excludes->begin(), excludes->end(), candidate) == excludes->end())
            return candidate;
    }
}

std::int32_t PxRandom::weightedPick(const std::vector<double>& weights) {
    double total = 0;
    for (double w : weights) total += w;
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
        PxColor lo = min.value_or(PxColor(0x00000000u));
        PxColor hi = max.value_or(PxColor(0xFFFFFFFFu));
        red = int_(lo.get_red(), hi.get_red());
        green = greyScale ? red : int_(lo.get_green(), hi.get_green());
        blue = greyScale ? red : int_(lo.get_blue(), hi.get_blue());
        a = alpha ? *alpha : int_(lo.get_alpha(), hi.get_alpha());
    }
    return PxColor::fromChannels(red, green, blue, a);
}
