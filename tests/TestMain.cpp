#include "lang/StaticInit.h"
#ifdef QB_TEST_PXL
#include "pxl/PxStaticInit.h"
#endif

#include "tests/TestSupport.h"

#include <gtest/gtest.h>

// Every test executable works in a home folder of its own (never the
// user's), and runs the program's static initialisation once, as the
// program entry does, before any test.
int main(int argc, char** argv) {
    testsupport::usePrivateHome();
    ::testing::InitGoogleTest(&argc, argv);
#ifdef QB_TEST_PXL
    pxlRegisterStaticInit();
#endif
    lang::StaticInit::run();
    return RUN_ALL_TESTS();
}
