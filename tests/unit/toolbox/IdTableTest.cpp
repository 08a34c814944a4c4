#include "toolbox/IdTable.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using Mirel::Files::IdTable;

namespace {

// Counts live items so that the tests see exactly when the table destroys one.
struct Tracked {
    explicit Tracked(int& liveCounter) : live(liveCounter) { live++; }
    ~Tracked() { live--; }
    int& live;
};

template <typename Exception, typename F>
void ExpectError(F&& f, const char* message)
{
    try {
        f();
        FAIL() << "expected \"" << message << "\"";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), message);
    }
}

}  // namespace

TEST(IdTable, ReleasedIdsAreReusedNewestFirst)
{
    IdTable<Tracked> table;
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(table.Alloc(), i);
    table.Release(1);
    table.Release(3);
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(table.Alloc(), 3);
    EXPECT_EQ(table.Alloc(), 1);
    EXPECT_EQ(table.Alloc(), 5);
    EXPECT_EQ(table.HighWater(), 6);
}

TEST(IdTable, ReleaseDestroysTheItemAndTrimsFreeSlotsAtTheEnd)
{
    int live = 0;
    IdTable<Tracked> table;
    for (int i = 0; i < 4; i++)
        table.GetItem(table.Alloc()) = std::make_unique<Tracked>(live);
    ASSERT_EQ(live, 4);

    table.Release(1);  // a hole in the middle keeps its slot
    EXPECT_EQ(live, 3);
    EXPECT_EQ(table.SlotCount(), 4u);

    table.Release(3);  // the last slot goes, and the hole does not yet reach the end
    EXPECT_EQ(table.SlotCount(), 3u);
    table.Release(2);  // now slots 2 and then 1 are trimmed
    EXPECT_EQ(table.SlotCount(), 1u);
    EXPECT_EQ(live, 1);
    EXPECT_EQ(table.Alloc(), 1);
    EXPECT_EQ(table.GetItem(1), nullptr);
    EXPECT_EQ(table.HighWater(), 4);
}

TEST(IdTable, BadIdsAreRejected)
{
    IdTable<Tracked> table;
    table.Alloc();
    table.Alloc();
    table.Release(1);
    table.Alloc();
    table.Alloc();
    table.Release(1);  // 1 is now a free hole below the end

    for (int16_t id : {int16_t(-1), int16_t(1), int16_t(3), int16_t(300)}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(table.IsAllocated(id));
        ExpectError<std::invalid_argument>([&] { table.Release(id); }, "id isn't allocated");
    }
    ExpectError<std::runtime_error>([&] { table.GetItem(-1); }, "illegal refNum");
    ExpectError<std::runtime_error>([&] { table.GetItem(3); }, "illegal refNum");
    ExpectError<std::invalid_argument>([&] { table.GetItem(1); }, "id isn't allocated");
    EXPECT_EQ(table.Count(), 2);
}

TEST(IdTable, AllocStopsAt32767Items)
{
    IdTable<Tracked> table;
    for (int i = 0; i < 0x7FFF; i++)
        ASSERT_EQ(table.Alloc(), i);
    ExpectError<std::length_error>([&] { table.Alloc(); }, "too many items allocated");
    EXPECT_EQ(table.Count(), 0x7FFF);
    table.Release(100);
    EXPECT_EQ(table.Alloc(), 100);
}
