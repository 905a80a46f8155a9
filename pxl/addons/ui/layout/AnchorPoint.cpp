/*
 * Registers the three fields with the class table and moves the given texts into place; neither
 * side nor flush is checked here.
 */
#include "pxl/addons/ui/layout/AnchorPoint.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(AnchorPoint, "pxl.addons.ui.AnchorPoint", [](lang::ClassInfo& c) {
    c.field("offset", &AnchorPoint::offset);
    c.field("side", &AnchorPoint::side);
    c.field("flush", &AnchorPoint::flush);
})

void AnchorPoint::init(double offset_, std::string side_, std::string flush_) {
    Super::init();
    offset = offset_;
    side = std::move(side_);
    flush = std::move(flush_);
}
