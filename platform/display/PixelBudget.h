#pragma once

#include "lang/Exception.h"

#include <cstdint>
#include <string>

namespace platform {

// Bounds the pixels that the bitmaps made while it is in scope may add to
// those alive when it began, so that a load of outside data (a layout) that
// makes bitmaps of the sizes the data asks for cannot take more memory than
// its bound. Every BitmapData counts its pixels from the moment it holds
// them until it is disposed of or destroyed; a bitmap that would take the
// count past the bound of the innermost budget in scope on this thread is
// not made: BitmapData throws PixelBudget::Exceeded naming the bound
// instead, which readers that treat a broken image as absent pass on.
// Budgets nest; each checks only its own bound.
class PixelBudget {
public:
    // What a bitmap that would pass the bound throws.
    struct Exceeded : lang::Exception {
        using lang::Exception::Exception;
    };

    // `what` names what is bounded in the error ("a layout").
    PixelBudget(std::int64_t maxPixels, std::string what);
    ~PixelBudget();
    PixelBudget(const PixelBudget&) = delete;
    PixelBudget& operator=(const PixelBudget&) = delete;

    // Pixels added since the budget began (less those freed since).
    std::int64_t used() const;

    // For BitmapData: `pixels` more are about to be held. Throws Exceeded,
    // counting nothing, when that passes the innermost budget's bound.
    static void charge(std::int64_t pixels);
    // Whether `pixels` more may be held now (charge would not throw).
    static bool allows(std::int64_t pixels);
    // For BitmapData: `pixels` held before are freed.
    static void release(std::int64_t pixels);
    // Pixels every bitmap alive holds.
    static std::int64_t livePixels();

private:
    std::int64_t _max;
    std::int64_t _base;
    std::string _what;
    PixelBudget* _outer;
};

}  // namespace platform
