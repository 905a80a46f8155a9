#pragma once

#include "tests/source/content/CrawlWorld.h"
#include "tests/source/content/EnemyCrossings.h"
#include "tests/source/content/EnemyTimeline.h"

#include <vector>

// The first moment (seconds of enemy time) at which a crossing's plan,
// started `shift` seconds late (early when negative), puts the player's box
// on an enemy's, the boxes as the timeline gives them with no margin; the
// shield, when the plan counts on it, takes the first half second of
// touching. A negative result: no touch. An independent check of the
// crossing search's margins and phase sums.
inline double firstTouch(const CrawlWorld& world, const EnemyTimeline& timeline, EnemyCrossings& crossings,
                         const EnemyCrossings::Crossing& c, double shift) {
    using Kind = CrawlRules::Kind;
    const double interval = c.stepInterval;
    double t = crossings.origin(c.region) + c.steps.front().phase * EnemyCrossings::QUANTUM + shift;
    double shieldUntil = -1;
    std::vector<EnemyTimeline::Box> boxes;
    auto touching = [&](const EnemyTimeline::Box& player, double at) {
        bool hit = false;
        for (std::size_t e : crossings.enemiesOf(c.region)) {
            boxes.clear();
            timeline.harm(e, at, boxes);
            for (const auto& b : boxes) hit |= b.overlaps(player);
        }
        if (!hit || at < shieldUntil) return false;
        if (c.shield && shieldUntil < 0) {
            shieldUntil = at + EnemyCrossings::SHIELD_SECONDS;
            return false;
        }
        return true;
    };
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const auto& step = c.steps[i];
        for (int k = 0; i > 0 && k < step.wait; ++k, t += EnemyCrossings::QUANTUM)
            if (touching(EnemyCrossings::playerBox(world, Kind::INNER, step.from, step.from, 0, interval, 0), t)) return t;
        const double duration = step.kind == Kind::HOP     ? 0.75
                                : step.kind == Kind::OUTER ? 1.5 * interval
                                : step.kind == Kind::INNER ? 0.75 * interval
                                                           : interval;
        for (double s = 0; s <= duration; s += EnemyCrossings::QUANTUM / 2)
            if (touching(EnemyCrossings::playerBox(world, step.kind, step.from, step.to, duration, interval, s), t + s))
                return t + s;
        t += duration;
    }
    return -1;
}
