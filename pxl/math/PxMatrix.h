#pragma once

#include "platform/display/Matrix.h"

// The engine's affine transform: the display kit's Matrix with a rotation
// by a cached cosine and sine. A plain value owned by whoever made it.
class PxMatrix : public platform::Matrix {
public:
    // No arguments give the identity.
    PxMatrix(double a = 1, double b = 0, double c = 0, double d = 1, double tx = 0, double ty = 0)
        : platform::Matrix(a, b, c, d, tx, ty) {}

    // Applies a rotation after the existing transform, given the angle's
    // cosine and sine (so a sprite whose angle did not change computes no
    // trigonometry): (cos 0, sin 1) turns by +90 degrees, clockwise on screen.
    void rotateByCosSin(double cos, double sin);
};
