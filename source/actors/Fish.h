#pragma once

#include "source/actors/Smoke.h"

// The back-and-forth enemy under a second name: the same members, defaults
// and behaviour as Smoke.
class Fish : public Smoke {
    LANG_CLASS(Fish, Smoke)

protected:
    Fish() = default;
};
