/*
 * Defines the class information that the header's three recording screens declare.
 */
#include "tests/pxl/addons/ui/screens/ScreenTestEnv.h"

LANG_DEFINE_CLASS(screentest::TestState, "test.ui.TestState", nullptr)
LANG_DEFINE_CLASS(screentest::TestSubState, "test.ui.TestSubState", nullptr)
LANG_DEFINE_CLASS(screentest::TestPopup, "test.ui.TestPopup", nullptr)
