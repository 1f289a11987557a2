// Tests of the pointer set behind the default allocator's Contains.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "Runtime/Core/Allocator/PointerBitmap.h"

namespace
{
    int s_ZeroedAllocationsLeft = -1;

    void* CountedZeroed(size_t size)
    {
        if (s_ZeroedAllocationsLeft == 0)
            return nullptr;
        if (s_ZeroedAllocationsLeft > 0)
            --s_ZeroedAllocationsLeft;
        return calloc(1, size);
    }

    const void* Address(uintptr_t value) { return reinterpret_cast<void*>(value); }

    class PointerBitmapTest : public ::testing::Test
    {
    protected:
        void SetUp() override { s_ZeroedAllocationsLeft = -1; }
        PointerBitmap m_Bitmap{ CountedZeroed, free };
    };
}

TEST_F(PointerBitmapTest, RecordsPointersAtSixteenByteGranularity)
{
    const uintptr_t base = 0x7f1234560000u;
    EXPECT_FALSE(m_Bitmap.Test(Address(base)));
    ASSERT_TRUE(m_Bitmap.Set(Address(base)));
    EXPECT_TRUE(m_Bitmap.Test(Address(base)));
    // The granule is 16 bytes: an address inside it maps to the same entry, the next one does not.
    EXPECT_TRUE(m_Bitmap.Test(Address(base + 8)));
    EXPECT_FALSE(m_Bitmap.Test(Address(base + 16)));
    EXPECT_FALSE(m_Bitmap.Test(Address(base - 16)));

    EXPECT_TRUE(m_Bitmap.Clear(Address(base)));
    EXPECT_FALSE(m_Bitmap.Test(Address(base)));
    EXPECT_FALSE(m_Bitmap.Clear(Address(base)));
}

TEST_F(PointerBitmapTest, KeepsAddressesApartAtEveryLevel)
{
    // Addresses that differ only in one level's bits, from the leaf entry up to bit 47.
    const uintptr_t base = 0x100000000000u;
    const int bits[] = { 4, 9, 13, 20, 21, 25, 33, 34, 40, 46, 47 };
    for (int bit : bits)
    {
        SCOPED_TRACE(bit);
        uintptr_t other = base | (uintptr_t(1) << bit);
        ASSERT_TRUE(m_Bitmap.Set(Address(base)));
        EXPECT_FALSE(m_Bitmap.Test(Address(other)));
        ASSERT_TRUE(m_Bitmap.Set(Address(other)));
        EXPECT_TRUE(m_Bitmap.Clear(Address(base)));
        EXPECT_TRUE(m_Bitmap.Test(Address(other)));
        EXPECT_TRUE(m_Bitmap.Clear(Address(other)));
    }
}

TEST_F(PointerBitmapTest, KeepsALeafPastItsLastBitAndReusesIt)
{
    using namespace PointerBitmapLayout;
    size_t upperTables = 0;
    for (int level = 0; level < kInnerLevelCount; ++level)
        upperTables += InnerTableBytes(level);

    const uintptr_t base = 0x7f0000001000u;
    ASSERT_TRUE(m_Bitmap.Set(Address(base)));
    ASSERT_TRUE(m_Bitmap.Set(Address(base + 32)));
    EXPECT_EQ(m_Bitmap.GetTableBytes(), upperTables + LeafTableBytes());

    EXPECT_TRUE(m_Bitmap.Clear(Address(base)));
    EXPECT_TRUE(m_Bitmap.Clear(Address(base + 32)));
    EXPECT_EQ(m_Bitmap.GetTableBytes(), upperTables + LeafTableBytes());
    EXPECT_FALSE(m_Bitmap.Test(Address(base + 32)));

    // The kept leaf serves the next pointer in its range without a new table.
    s_ZeroedAllocationsLeft = 0;
    EXPECT_TRUE(m_Bitmap.Set(Address(base + 64)));
    EXPECT_TRUE(m_Bitmap.Test(Address(base + 64)));
    EXPECT_FALSE(m_Bitmap.Set(Address(base + (uintptr_t(1) << (kGranuleBits + kLeafEntryBits)))));
    EXPECT_EQ(m_Bitmap.GetTableBytes(), upperTables + LeafTableBytes());
}

TEST_F(PointerBitmapTest, AnswersAlternatingLeavesAndMissingOnes)
{
    // Lookups switch between leaves, and to a range that has none, without carrying one's answer to
    // the next.
    const uintptr_t a = 0x7f0000010000u, b = 0x7f0000420000u, none = 0x7f0000830000u;
    ASSERT_TRUE(m_Bitmap.Set(Address(a)));
    ASSERT_TRUE(m_Bitmap.Set(Address(b + 16)));
    for (int round = 0; round < 3; ++round)
    {
        EXPECT_TRUE(m_Bitmap.Test(Address(a)));
        EXPECT_FALSE(m_Bitmap.Test(Address(none)));
        EXPECT_FALSE(m_Bitmap.Test(Address(b)));
        EXPECT_TRUE(m_Bitmap.Test(Address(b + 16)));
        EXPECT_FALSE(m_Bitmap.Clear(Address(none)));
        EXPECT_FALSE(m_Bitmap.Test(Address(a + 16)));
    }
}

TEST_F(PointerBitmapTest, RefusesWhatItCannotRecord)
{
    if (sizeof(void*) == 8)
    {
        const uintptr_t beyondUserSpace = uintptr_t(1) << 60;
        EXPECT_FALSE(m_Bitmap.Set(Address(beyondUserSpace)));
        EXPECT_FALSE(m_Bitmap.Test(Address(beyondUserSpace)));
    }
    // No memory for the tables: nothing is recorded.
    s_ZeroedAllocationsLeft = 2;
    EXPECT_FALSE(m_Bitmap.Set(Address(0x7f0000002000u)));
    EXPECT_FALSE(m_Bitmap.Test(Address(0x7f0000002000u)));
    s_ZeroedAllocationsLeft = -1;
    EXPECT_TRUE(m_Bitmap.Set(Address(0x7f0000002000u)));
}

TEST_F(PointerBitmapTest, TracksManyRealAllocations)
{
    std::vector<void*> blocks;
    for (int i = 0; i < 2000; ++i)
    {
        blocks.push_back(malloc(size_t(1 + (i * 37) % 700)));
        ASSERT_TRUE(m_Bitmap.Set(blocks.back()));
    }
    for (size_t i = 0; i < blocks.size(); i += 2)
        EXPECT_TRUE(m_Bitmap.Clear(blocks[i]));
    for (size_t i = 0; i < blocks.size(); ++i)
        EXPECT_EQ(m_Bitmap.Test(blocks[i]), i % 2 == 1) << i;
    for (void* block : blocks)
        free(block);
}

// Threads record and release neighbouring pointers in the same leaves, and race to make the same
// tables: no thread's entry is lost to another's update, and each table is made once.
TEST_F(PointerBitmapTest, KeepsEveryThreadsPointersWhenThreadsShareWordsAndTables)
{
    using namespace PointerBitmapLayout;
    const int kThreads = 4;
    const int kPerThread = 65536;
    // Aligned to a leaf; the 4 MB written here fill exactly two, so the threads race to make both.
    static constexpr uintptr_t kBase = 0x7f2000000000u;
    auto address = [](int thread, int i) { return Address(kBase + (uintptr_t(i) * kThreads + uintptr_t(thread)) * 16); };

    std::atomic<int> started{ 0 };
    std::atomic<int> failures{ 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t]() {
            started.fetch_add(1);
            while (started.load() < kThreads)
                std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i)
                if (!m_Bitmap.Set(address(t, i)))
                    failures.fetch_add(1);
            for (int i = 1; i < kPerThread; i += 2)
                if (!m_Bitmap.Clear(address(t, i)))
                    failures.fetch_add(1);
        });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(failures.load(), 0);
    int wrong = 0;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kPerThread; ++i)
            wrong += m_Bitmap.Test(address(t, i)) != (i % 2 == 0) ? 1 : 0;
    EXPECT_EQ(wrong, 0);

    size_t upperTables = 0;
    for (int level = 0; level < kInnerLevelCount; ++level)
        upperTables += InnerTableBytes(level);
    const size_t leaves = size_t(kThreads) * kPerThread * 16 / (size_t(1) << (kGranuleBits + kLeafEntryBits));
    EXPECT_EQ(m_Bitmap.GetTableBytes(), upperTables + leaves * LeafTableBytes());
}
