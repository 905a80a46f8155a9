/*
 * Rotates the matrix in place; each temporary keeps the old value available for the second formula
 * of its pair.
 */
#include "pxl/math/PxMatrix.h"

void PxMatrix::rotateByCosSin(double cos, double sin) {
    double a1 = a * cos - b * sin;
    b = a * sin + b * cos;
    a = a1;
    double c1 = c * cos - d * sin;
    d = c * sin + d * cos;
    c = c1;
    double tx1 = tx * cos - ty * sin;
    ty = tx * sin + ty * cos;
    tx = tx1;
}
