/*
 * Defines ProbePlayState's class data once for the tests sharing the header.
 */
#include "tests/source/states/MenuHarness.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(menutest::ProbePlayState, "test.game.ProbePlayState", nullptr)
