/*
 * Checks helpers that release something and return null, so that a holder can release and clear
 * itself in one assignment. They cover destroyable objects, pooled points, bitmaps and display
 * children, and they accept null. The tests keep a second reference to see what happened to the
 * object once the first is cleared. disposeIfNotEqual is the exception: it returns the bitmap when
 * its size already fits.
 */
#include "pxl/util/PxDestroyUtil.h"

#include "pxl/math/PxPoint.h"
#include "platform/display/Sprite.h"
#include "pxl/util/IPxDestroyable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A count rather than a flag, so that a second destroy would show as 2.
struct Counted : IPxDestroyable {
    int destroyed = 0;
    void destroy() override { ++destroyed; }
};

}  // namespace

TEST(PxDestroyUtil, DestroyReleasesAndClearsInOneAssignment) {
    auto obj = std::make_shared<Counted>();
    auto held = obj;
    held = PxDestroyUtil::destroy(held);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(obj->destroyed, 1);
    EXPECT_EQ(PxDestroyUtil::destroy(std::shared_ptr<Counted>()), nullptr);
}

TEST(PxDestroyUtil, DestroyArraySkipsAbsentAndEmpties) {
    auto a = std::make_shared<Counted>();
    auto b = std::make_shared<Counted>();
    // The null sits between two objects to show that the loop goes on past it and still reaches b.
    auto array = std::make_shared<std::vector<std::shared_ptr<Counted>>>(
        std::vector<std::shared_ptr<Counted>>{a, nullptr, b});
    // The assignment below clears array, so this reference is needed to see that the vector itself
    // was emptied.
    auto kept = array;
    array = PxDestroyUtil::destroyArray(array);
    EXPECT_EQ(array, nullptr);
    EXPECT_TRUE(kept->empty());
    EXPECT_EQ(a->destroyed, 1);
    EXPECT_EQ(b->destroyed, 1);
    EXPECT_EQ(PxDestroyUtil::destroyArray(std::shared_ptr<std::vector<std::shared_ptr<Counted>>>()),
              nullptr);
}

TEST(PxDestroyUtil, PutAndPutArrayReturnPointsToPool) {
    // The pool is shared by all users of PxPoint. A count of 0 makes it count as empty, whatever
    // ran before.
    PxPoint::_pool._count = 0;
    auto p = PxPoint::get(1, 2);
    auto held = p;
    held = PxDestroyUtil::put(held);
    EXPECT_EQ(held, nullptr);
    EXPECT_TRUE(p->_inPool);

    // Starts the count afresh: the two points go back and the null adds nothing, giving 2.
    PxPoint::_pool._count = 0;
    std::vector<std::shared_ptr<PxPoint>> points{PxPoint::get(), nullptr, PxPoint::get()};
    PxDestroyUtil::putArray(points);
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(PxPoint::_pool._count, 2);
}

TEST(PxDestroyUtil, DisposeAndDisposeIfNotEqual) {
    auto bitmap = lang::make<platform::BitmapData>(16, 16);
    auto held = bitmap;
    held = PxDestroyUtil::dispose(held);
    EXPECT_EQ(held, nullptr);
    EXPECT_TRUE(bitmap->disposed());
    EXPECT_EQ(PxDestroyUtil::dispose(nullptr), nullptr);

    auto same = lang::make<platform::BitmapData>(16, 16);
    EXPECT_EQ(PxDestroyUtil::disposeIfNotEqual(same, 16, 16), same);
    EXPECT_FALSE(same->disposed());
    // Both sides must match. The width still fits here, but the height of 16 is not 8, so the
    // bitmap is disposed.
    EXPECT_EQ(PxDestroyUtil::disposeIfNotEqual(same, 16, 8), nullptr);
    EXPECT_TRUE(same->disposed());
    EXPECT_EQ(PxDestroyUtil::disposeIfNotEqual(nullptr, 1, 1), nullptr);
}

TEST(PxDestroyUtil, RemoveChildTakesOutDirectChildrenOnly) {
    auto parent = lang::make<platform::Sprite>();
    auto child = lang::make<platform::Sprite>();
    auto grandchild = lang::make<platform::Sprite>();
    auto stranger = lang::make<platform::Sprite>();
    parent->addChild(child);
    child->addChild(grandchild);

    // A descendant deeper down is left where it is, without an error.
    EXPECT_EQ(PxDestroyUtil::removeChild(parent, grandchild), nullptr);
    EXPECT_EQ(grandchild->parent(), child);
    EXPECT_EQ(PxDestroyUtil::removeChild(parent, stranger), nullptr);
    EXPECT_EQ(PxDestroyUtil::removeChild(parent, parent), nullptr);
    // removeChild returns null whether or not it took anything out, so the child count is what
    // shows that the calls above left child in place.
    EXPECT_EQ(parent->numChildren(), 1);
    EXPECT_EQ(PxDestroyUtil::removeChild(std::shared_ptr<platform::Sprite>(), child), nullptr);

    auto held = std::static_pointer_cast<platform::DisplayObject>(child);
    held = PxDestroyUtil::removeChild(parent, held);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(parent->numChildren(), 0);
    EXPECT_EQ(child->parent(), nullptr);
}
