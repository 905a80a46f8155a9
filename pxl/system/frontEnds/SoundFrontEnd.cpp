#include "pxl/system/frontEnds/SoundFrontEnd.h"

LANG_DEFINE_CLASS(SoundFrontEnd, "pxl.system.frontEnds.SoundFrontEnd", nullptr)

void SoundFrontEnd::update(double) {}

void SoundFrontEnd::destroy(bool) {}

void SoundFrontEnd::onFocusLost() {}

void SoundFrontEnd::onFocus() {}
