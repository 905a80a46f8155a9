/*
 * Draws a textured triangle mesh on each of the sprite's visible, existing cameras. Callers fill
 * the lists; every draw checks them, works out a screen position per camera and hands the mesh to
 * that camera.
 */
#include "pxl/PxStrip.h"

#include "pxl/PxCamera.h"
#include "pxl/math/PxPoint.h"

LANG_DEFINE_CLASS(PxStrip, "pxl.PxStrip", [](lang::ClassInfo& c) { c.field("repeat", &PxStrip::repeat); })

void PxStrip::init(double x_, double y_, const lang::Dynamic& simpleGraphic) { Super::init(x_, y_, simpleGraphic); }

void PxStrip::draw() {
    if (alpha == 0 || !graphic || !vertices || !offset || !_point) return;
    // Lists taken away after the vertices were given draw as empty ones.
    static const std::vector<int> noIndices;
    static const std::vector<double> noUvt;
    const auto& meshIndices = indices ? *indices : noIndices;
    const auto& meshUvt = uvtData ? *uvtData : noUvt;

    auto cams = get_cameras();
    if (!cams) return;
    for (std::size_t i = 0; i < cams->size(); ++i) {
        auto camera = (*cams)[i];
        if (!camera || !camera->visible || !camera->exists) continue;
        // _point is worked out anew for each camera, because subtracting the offset changes it in
        // place.
        getScreenPosition(_point, camera)->subtractPoint(offset);
        camera->drawTriangles(graphic, *vertices, meshIndices, meshUvt, colors.get(), _point, blend, repeat,
                              antialiasing);
    }
}

void PxStrip::destroy() {
    // Once vertices is null, draw returns early, so a destroyed strip paints nothing.
    vertices = nullptr;
    indices = nullptr;
    uvtData = nullptr;
    colors = nullptr;
    Super::destroy();
}
