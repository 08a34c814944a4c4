/*
 * Pins the generator to exact values, so a change in its arithmetic shows at once. Words and
 * floats are drawn from one shared state that outlives a test, which is why the tests seed before
 * drawing. A float is the low 12 bits of a word over 4095: 212121053 ends in 1501, hence
 * 1501/4095.
 */
#include "app/Random.h"

#include <gtest/gtest.h>

TEST(Random, SeedZeroGivesKnownLongSequence)
{
    SetMyRandomSeed(0);
    EXPECT_EQ(MyRandomLong(), 212121053u);
    EXPECT_EQ(MyRandomLong(), 1259093984u);
    EXPECT_EQ(MyRandomLong(), 3971660217u);
}

TEST(Random, SeedZeroGivesKnownFloatSequence)
{
    SetMyRandomSeed(0);
    EXPECT_EQ(RandomFloat(), float(1501.0 / 4095.0));
    EXPECT_EQ(RandomFloat(), float(4064.0 / 4095.0));
    EXPECT_EQ(RandomFloat(), float(2489.0 / 4095.0));
}

TEST(Random, LongAndFloatShareOneSequence)
{
    SetMyRandomSeed(0);
    EXPECT_EQ(MyRandomLong(), 212121053u);
    // This float uses up the second word, 1259093984, whose low 12 bits are 4064.
    EXPECT_EQ(RandomFloat(), float(4064.0 / 4095.0));
    EXPECT_EQ(MyRandomLong(), 3971660217u);
}

TEST(Random, ReseedingClearsTheWholeState)
{
    SetMyRandomSeed(0);
    for (int i = 0; i < 10; i++)
        MyRandomLong();
    SetMyRandomSeed(0);
    EXPECT_EQ(MyRandomLong(), 212121053u);
}

TEST(Random, FloatReachesBothEndsExactly)
{
    // Seed 4095 makes the first word end in 0x000, seed 1418 in 0xFFF.
    SetMyRandomSeed(4095);
    EXPECT_EQ(MyRandomLong() & 0xFFFu, 0u);
    SetMyRandomSeed(4095);
    EXPECT_EQ(RandomFloat(), 0.0f);

    SetMyRandomSeed(1418);
    EXPECT_EQ(MyRandomLong() & 0xFFFu, 0xFFFu);
    SetMyRandomSeed(1418);
    EXPECT_EQ(RandomFloat(), 1.0f);
}
