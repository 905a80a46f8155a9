/*
 * Fills a start and an end range, each spanned by two pooled points, from one to eight numbers.
 * init takes the points and hands over to set, which writes the coordinates in an order where
 * every fallback is already in place; destroy gives the points back, and set then returns at once.
 */
#include "pxl/util/helpers/PxPointRangeBounds.h"

#include "lang/ClassInfo.h"
#include "pxl/util/PxDestroyUtil.h"


LANG_DEFINE_CLASS(PxPointRangeBounds, "pxl.util.helpers.PxPointRangeBounds", nullptr)

void PxPointRangeBounds::init(double startMinX, Opt startMinY, Opt startMaxX, Opt startMaxY,
                              Opt endMinX, Opt endMinY, Opt endMaxX, Opt endMaxY) {
    Super::init();
    active = true;
    // Two separate points for each range: PxBounds built from one would make min and max the same
    // object.
    start = PxBounds<std::shared_ptr<PxPoint>>(PxPoint::get(), PxPoint::get());
    end = PxBounds<std::shared_ptr<PxPoint>>(PxPoint::get(), PxPoint::get());
    set(startMinX, startMinY, startMaxX, startMaxY, endMinX, endMinY, endMaxX, endMaxY);
}

PxPointRangeBounds& PxPointRangeBounds::set(double startMinX, Opt startMinY, Opt startMaxX,
                                            Opt startMaxY, Opt endMinX, Opt endMinY, Opt endMaxX,
                                            Opt endMaxY) {
    // After destroy the points are gone: nothing to set.
    if (!start.min || !start.max || !end.min || !end.max) return *this;
    start.min->set_x(startMinX);
    start.min->set_y(startMinY ? *startMinY : start.min->x);
    start.max->set_x(startMaxX ? *startMaxX : start.min->x);
    start.max->set_y(startMaxY ? *startMaxY : start.min->y);
    end.min->set_x(endMinX ? *endMinX : start.min->x);
    end.min->set_y(endMinY ? *endMinY : start.min->y);
    // The end maximum follows a given end minimum first, else the start maximum: set(1, 2, 3, 4,
    // 5) gives an end from (5, 2) to (5, 4).
    end.max->set_x(endMaxX ? *endMaxX : endMinX ? end.min->x : start.max->x);
    end.max->set_y(endMaxY ? *endMaxY : endMinY ? end.min->y : start.max->y);
    return *this;
}

void PxPointRangeBounds::destroy() {
    start.min = PxDestroyUtil::put(start.min);
    start.max = PxDestroyUtil::put(start.max);
    end.min = PxDestroyUtil::put(end.min);
    end.max = PxDestroyUtil::put(end.max);
}
