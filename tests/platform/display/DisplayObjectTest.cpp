/*
 * Checks the properties a display object derives from its content, its own transform and its
 * ancestors: size, coordinates, colour, alpha and bounds. Size is computed from the content and
 * not stored, so writing a width or height changes the scale. Tests set properties on one or two
 * nested objects and compare the results with values worked out by hand. Exact comparison is used
 * where the arithmetic has no rounding, and a tolerance where rotation brings in sines and
 * cosines.
 */
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::Point;
using platform::Rectangle;
using platform::Sprite;

TEST(DisplayObject, AlphaIsClampedOnWrite) {
    // NaN needs its own case because comparisons with it are false, so a plain min/max clamp can
    // let it through. Here it must become 0.
    struct Case {
        const char* label;
        double in;
        double expected;
    } cases[] = {{"inside", 0.25, 0.25}, {"above", 1.5, 1}, {"below", -0.2, 0}, {"nan", NAN, 0}};
    auto s = lang::make<Sprite>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        s->setAlpha(c.in);
        EXPECT_EQ(s->alpha(), c.expected);
    }
}

TEST(DisplayObject, SizeFollowsContentAndScale) {
    auto bmp = lang::make<platform::Bitmap>(lang::make<platform::BitmapData>(40, 20, true, 0u));
    EXPECT_EQ(bmp->width(), 40);
    EXPECT_EQ(bmp->height(), 20);
    bmp->setScaleX(2);
    EXPECT_EQ(bmp->width(), 80);
    // The unscaled height is 20, so asking for 5 sets scaleY to 5 / 20 = 0.25.
    bmp->setHeight(5);
    EXPECT_DOUBLE_EQ(bmp->scaleY(), 0.25);
    EXPECT_EQ(bmp->height(), 5);

    // A container's size covers its children where they are.
    auto holder = lang::make<Sprite>();
    holder->addChild(bmp);
    // With scaleX 2 the bitmap now spans 10 to 90 in the holder. It is 5 high, so the rectangle of
    // height 10 decides the holder's height.
    bmp->setX(10);
    holder->graphics()->beginFill(0xFF0000);
    holder->graphics()->drawRect(-5, 0, 10, 10);
    EXPECT_EQ(holder->width(), 95);  // from -5 to 90
    EXPECT_EQ(holder->height(), 10);

    // Nothing drawn: 0 by 0, and size writes are ignored.
    auto empty = lang::make<Sprite>();
    // There is no content width to divide 100 by, so the scale has to stay at 1 and not become
    // infinite.
    empty->setWidth(100);
    EXPECT_EQ(empty->width(), 0);
    EXPECT_EQ(empty->scaleX(), 1);
}

TEST(DisplayObject, ScrollRectLimitsSizeAndShiftsContent) {
    auto s = lang::make<Sprite>();
    s->graphics()->drawRect(0, 0, 100, 100);
    // The size comes from the rectangle and not from the 100 by 100 content. Its top-left corner
    // (20, 30) is moved to the object's origin, hence the global point (0, 0) below.
    s->setScrollRect(Rectangle(20, 30, 40, 50));
    EXPECT_EQ(s->width(), 40);
    EXPECT_EQ(s->height(), 50);
    Point p = s->localToGlobal({20, 30});
    EXPECT_EQ(p, Point(0, 0));
}

TEST(DisplayObject, LocalAndGlobalCoordinatesThroughRotationAndScale) {
    auto stage = lang::make<platform::Stage>(200, 200);
    auto outer = lang::make<Sprite>();
    auto inner = lang::make<Sprite>();
    stage->addChild(outer);
    outer->addChild(inner);
    outer->setX(100);
    outer->setY(50);
    outer->setRotation(90);
    inner->setScaleX(2);
    inner->setX(10);
    // (1, 0) in inner: scaled to (12, 0) in outer, rotated to (0, 12), moved.
    Point g = inner->localToGlobal({1, 0});
    EXPECT_NEAR(g.x, 100, 1e-9);
    EXPECT_NEAR(g.y, 62, 1e-9);
    Point back = inner->globalToLocal(g);
    EXPECT_NEAR(back.x, 1, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
    // The mouse is given in stage coordinates, at the point g found above, so inner must report it
    // as its own (1, 0).
    stage->setMousePosition(100, 62);
    EXPECT_NEAR(inner->mouseX(), 1, 1e-9);
    EXPECT_NEAR(inner->mouseY(), 0, 1e-9);
}

TEST(DisplayObject, RotationWrapsAndMatrixRoundTrips) {
    auto s = lang::make<Sprite>();
    // Angles are brought into the range around zero by whole turns: 270 - 360 = -90 and -190 + 360
    // = 170.
    s->setRotation(270);
    EXPECT_DOUBLE_EQ(s->rotation(), -90);
    s->setRotation(-190);
    EXPECT_DOUBLE_EQ(s->rotation(), 170);

    // Scale, then rotate, then translate is the order the properties stand for, so the matrix
    // splits back into them without skew. Translating last keeps 5 and 7 untouched by the other
    // two.
    platform::Matrix m;
    m.scale(2, 3);
    m.rotate(M_PI / 6);
    m.translate(5, 7);
    s->setTransformMatrix(m);
    EXPECT_NEAR(s->scaleX(), 2, 1e-12);
    EXPECT_NEAR(s->scaleY(), 3, 1e-12);
    EXPECT_NEAR(s->rotation(), 30, 1e-12);
    EXPECT_EQ(s->x(), 5);
    EXPECT_EQ(s->y(), 7);
}

TEST(DisplayObject, ConcatenatedColorTransformAndAlpha) {
    auto parent = lang::make<Sprite>();
    auto child = lang::make<Sprite>();
    parent->addChild(child);
    parent->setColorTransform(platform::ColorTransform(0.5, 1, 1, 1, 10, 0, 0, 0));
    child->setColorTransform(platform::ColorTransform(1, 1, 1, 1, 100, 0, 0, 0));
    parent->setAlpha(0.5);
    child->setAlpha(0.5);
    auto ct = child->concatenatedColorTransform();
    // child first (+100), then parent (×0.5, +10).
    EXPECT_DOUBLE_EQ(ct.redMultiplier, 0.5);
    // Red offset is 100 × 0.5 + 10 = 60. The opposite order would give 10 + 100 = 110.
    EXPECT_DOUBLE_EQ(ct.redOffset, 60);
    EXPECT_DOUBLE_EQ(child->concatenatedAlpha(), 0.25);
}

TEST(DisplayObject, BoundsInAnotherSpaceAndHitTest) {
    auto stage = lang::make<platform::Stage>(100, 100);
    auto holder = lang::make<Sprite>();
    auto box = lang::make<Sprite>();
    stage->addChild(holder);
    holder->addChild(box);
    holder->setX(10);
    holder->setScaleX(2);
    box->graphics()->drawRect(0, 0, 5, 5);
    box->setY(20);
    // A null target means global space: x is 0 × 2 + 10 = 10 and the width 5 × 2 = 10. In the
    // holder's space its own offset and scale drop out, leaving only the box's y of 20.
    EXPECT_EQ(box->getBounds(nullptr), Rectangle(10, 20, 10, 5));
    EXPECT_EQ(box->getBounds(holder.get()), Rectangle(0, 20, 5, 5));
    EXPECT_EQ(box->getBounds(box.get()), Rectangle(0, 0, 5, 5));
    struct Case {
        const char* label;
        double x, y;
        bool hit;
    } cases[] = {{"inside", 15, 22, true}, {"left of it", 9, 22, false}, {"right edge", 20, 22, false},
                 {"top-left corner", 10, 20, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(box->hitTestPoint(c.x, c.y), c.hit);
    }
}
