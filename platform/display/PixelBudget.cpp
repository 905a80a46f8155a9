/*
 * Keeps one atomic pixel count for all threads and a per-thread chain of budgets, each measuring
 * its use as the count's growth since it began.
 */
#include "platform/display/PixelBudget.h"

#include "lang/Exception.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<std::int64_t> live{0};
thread_local PixelBudget* innermost = nullptr;

}  // namespace

PixelBudget::PixelBudget(std::int64_t maxPixels, std::string what)
    : _max(maxPixels), _base(live.load()), _what(std::move(what)), _outer(innermost) {
    innermost = this;
}

// Budgets must end in the reverse order of their start, on the thread that made them, or the chain
// points at the wrong one.
PixelBudget::~PixelBudget() { innermost = _outer; }

std::int64_t PixelBudget::used() const { return live.load() - _base; }

void PixelBudget::charge(std::int64_t pixels) {
    if (pixels <= 0) return;
    if (!allows(pixels)) {
        const PixelBudget* budget = innermost;
        throw Exceeded("the bitmaps of " + budget->_what + " would hold " +
                              std::to_string(budget->used() + pixels) + " pixels, more than the " +
                              std::to_string(budget->_max) + " they may hold together");
    }
    live += pixels;
}

bool PixelBudget::allows(std::int64_t pixels) {
    const PixelBudget* budget = innermost;
    // With a bound of 100 and 80 used, 20 more pass and 21 do not.
    return pixels <= 0 || !budget || budget->used() + pixels <= budget->_max;
}

void PixelBudget::release(std::int64_t pixels) {
    if (pixels > 0) live -= pixels;
}

std::int64_t PixelBudget::livePixels() { return live.load(); }

}  // namespace platform
