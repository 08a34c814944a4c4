// Index pools: allocation and reuse order and the consistency checks.
#include "SceneTestSupport.h"

#include "objects/Pool.h"

#include <memory>

namespace {

// Ties Pool_Free to unique_ptr, so a pool is released even when a test leaves early through an
// exception.
struct PoolDeleter {
    void operator()(Pool* pool) const { Pool_Free(pool); }
};
using PoolPtr = std::unique_ptr<Pool, PoolDeleter>;

// Starts at Pool_First and follows Pool_Next until an index is negative. An empty pool gives -1 at
// once, hence an empty vector.
std::vector<int32_t> UsedInOrder(const Pool* pool)
{
    std::vector<int32_t> used;
    for (int32_t i = Pool_First(pool); i >= 0; i = Pool_Next(pool, i))
        used.push_back(i);
    return used;
}

TEST(Pool, ReusesReleasedIndicesFirstReleasedFirst)
{
    // Capacity 3 gives indices 0, 1 and 2; the fourth request returns -1 instead of growing the
    // pool.
    PoolPtr pool(Pool_New(3));
    EXPECT_EQ(Pool_AllocateIndex(pool.get()), 0);
    EXPECT_EQ(Pool_AllocateIndex(pool.get()), 1);
    EXPECT_EQ(Pool_AllocateIndex(pool.get()), 2);
    EXPECT_EQ(Pool_AllocateIndex(pool.get()), -1);

    // Index 1 goes back before 0, so first-released-first reuse must hand out 1 next. Reuse by
    // lowest number would give 0.
    Pool_ReleaseIndex(pool.get(), 1);
    Pool_ReleaseIndex(pool.get(), 0);
    EXPECT_EQ(Pool_Size(pool.get()), 1);
    EXPECT_EQ(UsedInOrder(pool.get()), (std::vector<int32_t>{2}));

    EXPECT_EQ(Pool_AllocateIndex(pool.get()), 1);
    EXPECT_EQ(Pool_AllocateIndex(pool.get()), 0);
    EXPECT_EQ(Pool_AllocateIndex(pool.get()), -1);
    // Iteration follows allocation order.
    EXPECT_EQ(UsedInOrder(pool.get()), (std::vector<int32_t>{2, 1, 0}));
    EXPECT_EQ(Pool_Prev(pool.get(), 1), 2);
    Pool_TestConsistency(pool.get());
}

TEST(Pool, ResetFreesEverythingAndStaysConsistent)
{
    PoolPtr pool(Pool_New(5));
    for (int i = 0; i < 4; i++)
        Pool_AllocateIndex(pool.get());
    // Leaves the free order as 4, 2. Getting 0 after the reset shows that the order was rebuilt
    // from the start.
    Pool_ReleaseIndex(pool.get(), 2);
    Pool_Reset(pool.get());
    EXPECT_TRUE(Pool_IsEmpty(pool.get()));
    EXPECT_EQ(Pool_First(pool.get()), -1);
    for (int32_t i = 0; i < 5; i++)
        EXPECT_EQ(Pool_IsUsed(pool.get(), i), 0);
    Pool_TestConsistency(pool.get());
    EXPECT_EQ(Pool_AllocateIndex(pool.get()), 0);
}

TEST(Pool, BrokenInvariantsFailWithTheirTextAndLine)
{
    PoolPtr pool(Pool_New(4));
    Pool_AllocateIndex(pool.get());
    Pool_AllocateIndex(pool.get());

    // Two indices are in use, so the walk along the used list counts 2 against a stored 3.
    pool->allocated = 3;
    SceneTest::ExpectAssertion([&] { Pool_TestConsistency(pool.get()); }, "n == pool->allocated",
                               "Pool_TestConsistency", 249);
    pool->allocated = 2;

    // An index in both lists.
    pool->isUsed[3] = 1;
    // With only 0 and 1 allocated, index 3 is still on the free list while marked as used.
    SceneTest::ExpectAssertion([&] { Pool_TestConsistency(pool.get()); }, "!pool->isUsed[i]",
                               "Pool_TestConsistency", 230);
    pool->isUsed[3] = 0;

    // Backward links that loop among used indices end with an assertion, not a hang.
    pool->nodes[0].prev = 1;
    SceneTest::ExpectAssertion([&] { Pool_TestConsistency(pool.get()); }, "n == pool->allocated",
                               "Pool_TestConsistency", 258);
    // Passing again after the repair shows that the failed checks changed nothing in the pool.
    pool->nodes[0].prev = -1;
    Pool_TestConsistency(pool.get());
}

TEST(Pool, MisuseFailsWithTheRoutineNameAndLine)
{
    PoolPtr pool(Pool_New(2));
    SceneTest::ExpectAssertion([&] { Pool_Next(pool.get(), -1); }, "index >= 0", "Pool_Next", 165);
    // Index 2 equals the capacity, the first value out of range.
    SceneTest::ExpectAssertion([&] { Pool_Next(pool.get(), 2); }, "index < pool->capacity", "Pool_Next", 166);
    SceneTest::ExpectAssertion([&] { Pool_Prev(pool.get(), -1); }, "index >= 0", "Pool_Prev", 158);
    // Index 0 is in range, so on an empty pool the count check is the one that fires.
    SceneTest::ExpectAssertion([&] { Pool_ReleaseIndex(pool.get(), 0); }, "pool->allocated > 0",
                               "Pool_ReleaseIndex", 205);
    Pool_AllocateIndex(pool.get());
    // One index is allocated now, so the count check passes and the free index 1 is caught by its
    // used mark.
    SceneTest::ExpectAssertion([&] { Pool_ReleaseIndex(pool.get(), 1); }, "pool->isUsed[index]",
                               "Pool_ReleaseIndex", 206);
    SceneTest::ExpectAssertion([&] { Pool_ReleaseIndex(pool.get(), 7); }, "index >= 0 && index < pool->capacity",
                               "Pool_ReleaseIndex", 204);
}

}  // namespace
