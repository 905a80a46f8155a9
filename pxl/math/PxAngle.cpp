#include "pxl/math/PxAngle.h"

double PxAngle::wrapAngle(double angle) {
    while (angle > 180) angle -= 360;
    while (angle < -180) angle += 360;
    return angle;
}
