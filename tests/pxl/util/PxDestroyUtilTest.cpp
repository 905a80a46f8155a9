#include "pxl/util/PxDestroyUtil.h"

#include "pxl/math/PxPoint.h"
#include "pxl/util/IPxDestroyable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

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
    auto array = std::make_shared<std::vector<std::shared_ptr<Counted>>>(
        std::vector<std::shared_ptr<Counted>>{a, nullptr, b});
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
    PxPoint::_pool._count = 0;
    auto p = PxPoint::get(1, 2);
    auto held = p;
    held = PxDestroyUtil::put(held);
    EXPECT_EQ(held, nullptr);
    EXPECT_TRUE(p->_inPool);

    PxPoint::_pool._count = 0;
    std::vector<std::shared_ptr<PxPoint>> points{PxPoint::get(), nullptr, PxPoint::get()};
    PxDestroyUtil::putArray(points);
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(PxPoint::_pool._count, 2);
}
