/*
 * Registers the suite's shared environment with GoogleTest, which takes ownership of it.
 */
#include "SkeletonTestSupport.h"

[[maybe_unused]] ::testing::Environment* const gSkeletonEnvironment =
    ::testing::AddGlobalTestEnvironment(new SkeletonTest::Environment);
