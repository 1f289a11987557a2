// Tick times of the virtual display link: exact for periods that are not whole nanoseconds, far
// from the origin, and after frames that run late.
#include <gtest/gtest.h>

#include "Platform/Host/Headless/HeadlessClock.h"
#include "Platform/Host/Headless/VirtualDisplayLink.h"

namespace
{
    TEST(VirtualDisplayLinkTest, TickTimesAreWholeFractionsOfASecondFromTheOrigin)
    {
        struct Case
        {
            int32_t rate;
            uint64_t index;
            uint64_t offset;
        };
        const Case cases[] = {
            { 60, 0, 0 },
            { 60, 1, 16666666 },
            { 60, 2, 33333333 },
            { 60, 3, 50000000 },
            { 60, 60, 1000000000 },
            { 60, 61, 1016666666 },
            // A day of 1000 Hz ticks: no overflow, no drift.
            { 1000, 86400000ull, 86400000000000ull },
            { 7, 10, 1428571428 },
        };
        VirtualHeadlessClock clock(123);
        for (const Case& c : cases)
        {
            VirtualDisplayLink link(clock, c.rate);
            EXPECT_EQ(link.GetTickTime(c.index), 123 + c.offset) << c.rate << " Hz, tick " << c.index;
        }
    }

    TEST(VirtualDisplayLinkTest, RatesOutsideTheRangeAreClamped)
    {
        VirtualHeadlessClock clock;
        EXPECT_EQ(VirtualDisplayLink(clock, 0).GetRate(), 1);
        EXPECT_EQ(VirtualDisplayLink(clock, -5).GetRate(), 1);
        EXPECT_EQ(VirtualDisplayLink(clock, 5000).GetRate(), VirtualDisplayLink::kMaxRate);
        EXPECT_EQ(VirtualDisplayLink(clock).GetRate(), 60);
    }

    TEST(VirtualDisplayLinkTest, WaitingSleepsToEachTickAndDropsTheOnesALateFrameMissed)
    {
        VirtualHeadlessClock clock(1000);
        VirtualDisplayLink link(clock, 60);
        EXPECT_EQ(link.WaitForNextTick(), 1000u);
        EXPECT_EQ(link.WaitForNextTick(), 1000u + 16666666);
        EXPECT_EQ(clock.Now(), 1000u + 16666666);
        // A frame of 40 ms: ticks 2 and 3 (33.3 and 50 ms) are past, tick 4 (66.7 ms) is next.
        clock.Advance(40000000);
        EXPECT_EQ(link.WaitForNextTick(), 1000u + 66666666);
        EXPECT_EQ(link.GetSkippedTickCount(), 2u);
        // Landing exactly on a tick's time takes that tick.
        clock.SleepUntil(1000u + 83333333);
        EXPECT_EQ(link.WaitForNextTick(), 1000u + 83333333);
        EXPECT_EQ(link.GetSkippedTickCount(), 2u);
        EXPECT_EQ(link.GetTickCount(), 4u);
    }

    TEST(VirtualDisplayLinkTest, TheRealClockSleepsUntilTheTick)
    {
        RealHeadlessClock clock;
        VirtualDisplayLink link(clock, 1000);
        link.WaitForNextTick();
        const uint64_t second = link.WaitForNextTick();
        EXPECT_GE(clock.Now(), second);
    }
}
