/*
 * Checks a seeded generator against exact integer arithmetic and against a second generator with
 * the same seed. A plain draw multiplies the state by 48271 modulo 2147483647 and returns it, so
 * get_currentSeed shows whether a call took a step, and several tests read it right after a
 * shortcut that must take none. Fixed seeds make a run repeatable, even where frequencies are
 * measured. The re-seeding test also replaces the random source in lang::Std and has to clear it
 * before it ends.
 */
#include "pxl/math/PxRandom.h"

#include "lang/Dynamic.h"
#include "lang/Exception.h"
#include "lang/Std.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace {

// The reference sequence in exact integer arithmetic.
std::int64_t lehmerNext(std::int64_t s) { return s * 48271 % 2147483647; }

}  // namespace

TEST(PxRandom, SeedOneSequence) {
    auto r = lang::make<PxRandom>(1);
    EXPECT_EQ(r->int_(), 48271);
    EXPECT_EQ(r->int_(), 182605794);
    EXPECT_EQ(r->int_(), 1291394886);
    auto f = lang::make<PxRandom>(1);
    EXPECT_EQ(f->float_(), 48271.0 / 2147483647.0);
}

TEST(PxRandom, MatchesIntegerReferenceOverLongRun) {
    // The seed 2147483646 is the top of the range and acts as -1 under the modulus: its first draw
    // is 2147483647 - 48271 = 2147435376.
    for (std::int32_t seed : {1, 12345, 2147483646, 1073741824}) {
        SCOPED_TRACE(seed);
        auto r = lang::make<PxRandom>(seed);
        std::int64_t s = seed;
        for (int i = 0; i < 5000; ++i) {
            s = lehmerNext(s);
            ASSERT_EQ(r->int_(), s) << i;
        }
        EXPECT_EQ(r->get_currentSeed(), s);
    }
}

TEST(PxRandom, DiceRollFromSeed12345) {
    auto r = lang::make<PxRandom>(12345);
    // One step gives 12345 * 48271 = 595905495, about 0.277 of the modulus; times 6 that is about
    // 1.66, whose whole part 1 added to the lower bound gives 2.
    EXPECT_EQ(r->int_(1, 6), 2);
    EXPECT_EQ(r->get_currentSeed(), 595905495);
    EXPECT_EQ(r->initialSeed, 12345);
}

// Both 0 and 2147483647 are 0 under the modulus, and a state of 0 would stay 0 on every step, so
// seeds are held to 1..2147483646, in the constructor and in set_currentSeed alike.
TEST(PxRandom, SeedsAreClamped) {
    struct Case {
        const char* label;
        std::int32_t seed;
        std::int32_t expected;
    } cases[] = {
        {"zero", 0, 1},
        {"negative", -5, 1},
        {"most negative", std::numeric_limits<std::int32_t>::min(), 1},
        {"modulus", 2147483647, 2147483646},
        {"inside", 42, 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto r = lang::make<PxRandom>(c.seed);
        EXPECT_EQ(r->initialSeed, c.expected);
        EXPECT_EQ(r->get_currentSeed(), c.expected);
        EXPECT_EQ(r->set_currentSeed(c.seed), c.expected);
        EXPECT_EQ(r->internalSeed, c.expected);
    }
}

TEST(PxRandom, UnseededStartsInsideRange) {
    // The starting seed differs from object to object, so only its range can be checked, over 50
    // tries.
    for (int i = 0; i < 50; ++i) {
        auto r = lang::make<PxRandom>();
        EXPECT_GE(r->initialSeed, 1);
        EXPECT_LE(r->initialSeed, 2147483646);
        EXPECT_EQ(r->get_currentSeed(), r->initialSeed);
    }
}

// Re-seeding draws a fresh seed from the general-purpose source (the integer
// part of its number times 2147483647, clamped) and starts the sequence over
// from it, whatever the generator had drawn before.
TEST(PxRandom, ReseedingStartsOverFromAFreshSeed) {
    struct Case {
        double source;
        std::int32_t seed;
    } cases[] = {
        {0.5, 1073741823},
        {0.0, 1},
        {0.25, 536870911},
        {0.9999999999999999, 2147483646},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        // The source is fixed so that the fresh seed is known: 0.25 * 2147483647 = 536870911.75,
        // cut to 536870911, while 0.0 gives 0 and is raised to 1.
        lang::Std::setRandomSource([&] { return c.source; });
        auto r = lang::make<PxRandom>(777);
        // Moves the state away from 777, so that a re-seeding which kept the old position would
        // show.
        for (int i = 0; i < 5; ++i) r->int_();
        EXPECT_EQ(r->resetInitialSeed(), c.seed);
        EXPECT_EQ(r->initialSeed, c.seed);
        EXPECT_EQ(r->get_currentSeed(), c.seed);
        auto reference = lang::make<PxRandom>(c.seed);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(r->int_(1, 100), reference->int_(1, 100));
    }
    // The last source still refers to the local table of cases, so it must not outlive this test.
    lang::Std::setRandomSource(nullptr);
}

TEST(PxRandom, EqualBoundsTakeNoStep) {
    auto r = lang::make<PxRandom>(99);
    EXPECT_EQ(r->int_(7, 7), 7);
    EXPECT_EQ(r->float_(2.5, 2.5), 2.5);
    EXPECT_EQ(r->get_currentSeed(), 99);
}

TEST(PxRandom, ReversedBoundsDrawLikeOrderedOnes) {
    auto a = lang::make<PxRandom>(777);
    auto b = lang::make<PxRandom>(777);
    // The two generators stay in step only if both orders of bounds take the same number of steps;
    // an extra one would upset the later rounds too.
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(a->int_(10, 1), b->int_(1, 10));
        EXPECT_EQ(a->float_(3, -2), b->float_(-2, 3));
    }
}

TEST(PxRandom, IntStaysInsideBoundsSwept) {
    struct Case {
        const char* label;
        std::int32_t lo, hi;
    } cases[] = {
        {"die", 1, 6},
        {"negative", -10, -3},
        {"two values", 0, 1},
        {"full 32-bit range", std::numeric_limits<std::int32_t>::min(),
         std::numeric_limits<std::int32_t>::max()},
        {"wide", -1000000000, 1000000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto r = lang::make<PxRandom>(4242);
        bool sawLo = false, sawHi = false;
        for (int i = 0; i < 5000; ++i) {
            std::int32_t v = r->int_(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            sawLo |= v == c.lo;
            sawHi |= v == c.hi;
        }
        // The difference is taken in 64 bits because the full range spans 4294967295, which
        // overflows 32. Only the narrow ranges must show both ends; 5000 draws cannot be expected
        // to hit the exact ends of the wide ones.
        if (static_cast<std::int64_t>(c.hi) - c.lo < 10) {
            EXPECT_TRUE(sawLo);
            EXPECT_TRUE(sawHi);
        }
    }
}

TEST(PxRandom, ExclusionsAreDrawnAgain) {
    // 909158207 steps to the state 5, whose candidate over [0, 2^31 - 1] is 5.
    auto plain = lang::make<PxRandom>(909158207);
    EXPECT_EQ(plain->int_(0, 2147483647), 5);
    auto r = lang::make<PxRandom>(909158207);
    std::vector<std::int32_t> excludes{5};
    // The excluded 5 costs one more step, and the next state, 5 * 48271 = 241355, is also its own
    // candidate over this range.
    EXPECT_EQ(r->int_(0, 2147483647, &excludes), 5 * 48271);

    auto die = lang::make<PxRandom>(1);
    std::vector<std::int32_t> odd{1, 3, 5};
    for (int i = 0; i < 300; ++i) EXPECT_EQ(die->int_(1, 6, &odd) % 2, 0);

    auto f = lang::make<PxRandom>(1);
    // Seed 1 steps to 48271 first, so this is the value the draw from 0 to 10 would give if
    // nothing were excluded.
    std::vector<double> first{48271.0 / 2147483647.0 * 10};
    EXPECT_NE(f->float_(0, 10, &first), first[0]);
}

// With every value the draw can give excluded, the draw would repeat for
// ever: it raises an error instead. One value left is always found.
TEST(PxRandom, EveryValueExcludedRaisesAnError) {
    const double one = 1.0;
    // Neighbouring doubles make a float range of just three values, small enough to exclude
    // completely.
    const double next = std::nextafter(one, 2.0);
    const double after = std::nextafter(next, 2.0);
    std::vector<std::int32_t> all{1, 2, 3};
    // Five entries but three distinct values in range: neither the repeated 3 nor the 9 outside
    // may count towards exhausting the range.
    std::vector<std::int32_t> allReversed{3, 3, 2, 1, 9};
    std::vector<double> allFloats{after, one, next};
    // NaN equals no double, so the other three entries have to exhaust the range by themselves.
    std::vector<double> allFloatsAndNaN{std::nan(""), one, next, after};
    struct Case {
        const char* label;
        std::function<void(PxRandom&)> draw;
        std::string expected;
    } cases[] = {
        {"int", [&](PxRandom& r) { r.int_(1, 3, &all); },
         "PxRandom.int_: every value the draw can give from 1 to 3 is excluded"},
        {"int, bounds reversed, repeats", [&](PxRandom& r) { r.int_(3, 1, &allReversed); },
         "PxRandom.int_: every value the draw can give from 1 to 3 is excluded"},
        {"float over three doubles", [&](PxRandom& r) { r.float_(one, after, &allFloats); },
         "PxRandom.float_: every value the draw can give from 1 to 1.0000000000000004 is excluded"},
        {"float, a NaN excludes nothing", [&](PxRandom& r) { r.float_(after, one, &allFloatsAndNaN); },
         "PxRandom.float_: every value the draw can give from 1 to 1.0000000000000004 is excluded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto r = lang::make<PxRandom>(42);
        try {
            c.draw(*r);
            ADD_FAILURE() << "drew a value";
        } catch (const lang::Exception& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }

    auto r = lang::make<PxRandom>(42);
    std::vector<std::int32_t> allButTwo{1, 3};
    std::vector<double> allButNext{one, after};
    for (int i = 0; i < 50; ++i) {
        // With one value left the draw must end on it, however many candidates are rejected on the
        // way.
        EXPECT_EQ(r->int_(1, 3, &allButTwo), 2);
        EXPECT_EQ(r->float_(one, after, &allButNext), next);
    }
}

TEST(PxRandom, FloatStaysBetweenBounds) {
    auto r = lang::make<PxRandom>(2024);
    for (int i = 0; i < 5000; ++i) {
        double v = r->float_(-3, 5);
        // The bounds are strict because the state runs from 1 to 2147483646, so its quotient by
        // 2147483647 never reaches 0 or 1.
        ASSERT_GT(v, -3);
        ASSERT_LT(v, 5);
        double u = r->float_();
        ASSERT_GT(u, 0);
        ASSERT_LT(u, 1);
    }
}

TEST(PxRandom, WeightedPick) {
    auto r = lang::make<PxRandom>(5);
    // Weights that add up to 0 leave nothing to choose between: the pick is index 0 and the state
    // does not move.
    EXPECT_EQ(r->weightedPick({0, 0}), 0);
    EXPECT_EQ(r->get_currentSeed(), 5);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(r->weightedPick({0, 1}), 1);
    EXPECT_EQ(r->weightedPick({}), 0);
    // Frequencies follow the weights.
    int counts[3] = {};
    for (int i = 0; i < 30000; ++i) ++counts[r->weightedPick({1, 2, 7})];
    // The weights add up to 10, so the expected shares are 1/10, 2/10 and 7/10. The margin of 0.02
    // is several standard deviations at 30000 picks.
    EXPECT_NEAR(counts[0] / 30000.0, 0.1, 0.02);
    EXPECT_NEAR(counts[1] / 30000.0, 0.2, 0.02);
    EXPECT_NEAR(counts[2] / 30000.0, 0.7, 0.02);
}

TEST(PxRandom, GetObject) {
    auto r = lang::make<PxRandom>(8);
    std::vector<lang::Dynamic> none;
    EXPECT_TRUE(r->getObject(none).isNull());
    EXPECT_EQ(r->get_currentSeed(), 8);

    std::vector<lang::Dynamic> three{"a", "b", "c"};
    // A start index of 5 lies past the end and is brought back to the last index, 2, which leaves
    // only "c".
    for (int i = 0; i < 20; ++i) EXPECT_EQ(r->getObject(three, nullptr, 5), lang::Dynamic("c"));
    // Reversed indexes are exchanged; only the range is drawn from.
    for (int i = 0; i < 50; ++i) {
        auto v = r->getObject(three, nullptr, 1, 0);
        EXPECT_TRUE(v == lang::Dynamic("a") || v == lang::Dynamic("b"));
    }
    std::vector<double> weights{0, 0, 1};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(r->getObject(three, &weights), lang::Dynamic("c"));
    // Fewer weights than objects shorten the range.
    std::vector<double> short_{1};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(r->getObject(three, &short_), lang::Dynamic("a"));
}

TEST(PxRandom, Shuffle) {
    auto r = lang::make<PxRandom>(3);
    std::vector<int> empty, one{9};
    r->shuffle(empty);
    r->shuffle(one);
    EXPECT_EQ(one, std::vector<int>{9});
    EXPECT_EQ(r->get_currentSeed(), 3);

    std::vector<int> two{1, 2};
    r->shuffle(two);
    // Two elements need a single exchange decision, hence exactly one step, while the empty and
    // one-element lists above took none.
    EXPECT_EQ(r->get_currentSeed(), lehmerNext(3));

    std::vector<std::vector<int>> lists{{1}, {2}, {3}, {4}, {5}};
    r->shuffle(lists);
    std::vector<int> seen;
    // Elements that are vectors themselves show that exchanging keeps their contents; sorting then
    // checks that nothing was lost or doubled, whatever the order.
    for (const auto& l : lists) seen.push_back(l[0]);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(PxRandom, Colours) {
    auto r = lang::make<PxRandom>(11);
    EXPECT_EQ(r->color(PxColor(0xFF808080u), PxColor(0xFF808080u)), PxColor(0xFF808080u));
    EXPECT_EQ(r->get_currentSeed(), 11);
    // An alpha of 300 is cut to the channel maximum of 255.
    EXPECT_EQ(r->color(std::nullopt, std::nullopt, 300).get_alpha(), 255);
    for (int i = 0; i < 200; ++i) {
        // In grey mode green and blue copy red, so only red's minimum of 0x10 holds: a grey of
        // 0x15 is valid although the green minimum is 0x20.
        PxColor g = r->color(PxColor(0x40102030u), std::nullopt, std::nullopt, true);
        EXPECT_EQ(g.get_green(), g.get_red());
        EXPECT_EQ(g.get_blue(), g.get_red());
        EXPECT_GE(g.get_red(), 0x10);
        EXPECT_GE(g.get_alpha(), 0x40);
        PxColor m = r->color(std::nullopt, PxColor(0x20304050u));
        EXPECT_LE(m.get_alpha(), 0x20);
        EXPECT_LE(m.get_red(), 0x30);
        EXPECT_LE(m.get_green(), 0x40);
        EXPECT_LE(m.get_blue(), 0x50);
    }
    // Draw order: red, green, blue, alpha.
    auto a = lang::make<PxRandom>(17);
    auto b = lang::make<PxRandom>(17);
    PxColor c = a->color();
    // Separate initialisers run from left to right. Calls written directly as arguments of
    // fromChannels would have no fixed order, and the channels could be swapped.
    std::int32_t red = b->int_(0, 255), green = b->int_(0, 255), blue = b->int_(0, 255),
                 alpha = b->int_(0, 255);
    EXPECT_EQ(c, PxColor::fromChannels(red, green, blue, alpha));
}
