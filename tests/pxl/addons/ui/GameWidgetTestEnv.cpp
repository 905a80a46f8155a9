/*
 * Gives the recording screen its class name, "test.ui.RecordingState", in one translation unit.
 */
#include "tests/pxl/addons/ui/GameWidgetTestEnv.h"

LANG_DEFINE_CLASS(widgettest::RecordingState, "test.ui.RecordingState", nullptr)
