#pragma once

#include "lang/Object.h"
#include "pxl/util/PxColor.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The engine's seeded pseudo-random generator: a Lehmer generator with
// multiplier 48271 and modulus 2^31 - 1 whose whole state is one seed in
// [1, 2147483646]. The same seed repeats the same sequence. Operations that
// return a bound (equal bounds, an empty list) take no step.
class PxRandom : public lang::Object {
    LANG_CLASS(PxRandom, lang::Object)
public:
    static constexpr double MODULUS = 2147483647.0;
    static constexpr double MULTIPLIER = 48271.0;

    // Draws a fresh seed from the general-purpose random source and starts
    // over from it; returns the seed.
    std::int32_t resetInitialSeed();

    // The state as an integer; setting clamps to [1, 2147483646].
    std::int32_t get_currentSeed() const { return static_cast<std::int32_t>(internalSeed); }
    std::int32_t set_currentSeed(std::int32_t seed);

    // An integer in [min, max] (bounds may come in either order); `excludes`
    // values are drawn again. With no arguments the raw state, 1..2147483646.
    // Raises lang::Exception when every value the draw can give is excluded
    // (the draw would otherwise repeat for ever); the state has then moved.
    std::int32_t int_(std::int32_t min = 0, std::int32_t max = 2147483647,
                      const std::vector<std::int32_t>* excludes = nullptr);
    // A double between the bounds; with no arguments in (0, 1). Raises
    // lang::Exception as `int_` does when every value is excluded.
    double float_(double min = 0, double max = 1, const std::vector<double>* excludes = nullptr);
    // An index drawn with probability proportional to its weight; 0 when
    // nothing is picked.
    std::int32_t weightedPick(const std::vector<double>& weights);

    // An element between the two indexes (inclusive, clamped, either order)
    // picked by its weight (all 1 without weights); T() for an empty list.
    template <class T>
    T getObject(const std::vector<T>& objects, const std::vector<double>* weights = nullptr,
                std::int32_t startIndex = 0, std::optional<std::int32_t> endIndex = std::nullopt) {
        std::int64_t i = getObjectIndex(objects.size(), weights, startIndex, endIndex);
        if (i < 0 || static_cast<std::size_t>(i) >= objects.size()) return T();
        return objects[static_cast<std::size_t>(i)];
    }

    // Forward Fisher-Yates shuffle in place (no step for fewer than two).
    template <class T>
    void shuffle(std::vector<T>& objects) {
        if (objects.size() < 2) return;
        auto last = static_cast<std::int32_t>(objects.size() - 1);
        for (std::int32_t i = 0; i < last; ++i) {
            std::int32_t j = int_(i, last);
            std::swap(objects[static_cast<std::size_t>(i)], objects[static_cast<std::size_t>(j)]);
        }
    }

    // A colour drawn channel by channel (red, green, blue, alpha) between
    // the bounds' channels; a given alpha is used as is (clamped). With a
    // bound and `greyScale`, green and blue equal red.
    PxColor color(std::optional<PxColor> min = std::nullopt, std::optional<PxColor> max = std::nullopt,
                  std::optional<std::int32_t> alpha = std::nullopt, bool greyScale = false);

    // The seed the generator started from, after clamping.
    std::int32_t initialSeed = 1;
    // The state; always a whole number in [1, 2147483646].
    double internalSeed = 1.0;

    // Scratch weights of getObject, shared by all generators.
    static std::vector<double> _arrayFloatHelper;

protected:
    PxRandom() = default;
    // Without a seed, one is drawn from the general-purpose random source.
    void init(std::optional<std::int32_t> seed = std::nullopt);

private:
    static std::int32_t clampSeed(std::int64_t seed);
    static std::int32_t randomSeed();
    // One step; returns the new state / modulus, in (0, 1).
    double generate();
    std::int64_t getObjectIndex(std::size_t count, const std::vector<double>* weights,
                                std::int32_t startIndex, std::optional<std::int32_t> endIndex);
};
