// Tests of the owner bytes behind the default heaps' Contains.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "Runtime/Core/Allocator/PointerOwnerMap.h"

namespace
{
    // Addresses no heap of this process uses, so the shared map's other users are left alone.
    const uintptr_t kOwnerTestBase = 0x7e5400000000u;

    const void* OwnerTestAddress(uintptr_t value) { return reinterpret_cast<void*>(value); }

    // Each test gets two distinct live owner numbers and a byte counter starting at zero. The map
    // itself is shared by the whole process, so entries and tables made by one test outlast its
    // fixture.
    class PointerOwnerMapTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_First = PointerOwnerMap::AcquireOwner();
            m_Second = PointerOwnerMap::AcquireOwner();
            // Zero stands for no owner, so a fixture holding it could not tell its own granules
            // from empty ones.
            ASSERT_NE(m_First, 0);
            ASSERT_NE(m_Second, 0);
            ASSERT_NE(m_First, m_Second);
        }
        void TearDown() override
        {
            // Both members must still hold acquired numbers here, so a test that releases one
            // early has to store a live number back.
            PointerOwnerMap::ReleaseOwner(m_First, true);
            PointerOwnerMap::ReleaseOwner(m_Second, true);
        }

        uint8_t m_First = 0;
        uint8_t m_Second = 0;
        // Set adds the size of the tables it creates to this counter. It is atomic because the
        // threaded test passes it to Set from several threads.
        std::atomic<size_t> m_TableBytes{ 0 };
    };
}

TEST_F(PointerOwnerMapTest, AnswersOnlyForTheOwnersLiveGranule)
{
    const uintptr_t block = kOwnerTestBase + 0x1230;
    EXPECT_FALSE(PointerOwnerMap::Test(OwnerTestAddress(block), m_First));
    ASSERT_TRUE(PointerOwnerMap::Set(OwnerTestAddress(block), m_First, m_TableBytes));
    // The first block in an unmapped stretch makes a middle table and a leaf (unless an earlier
    // run of this test made them).
    const size_t tableBytes = m_TableBytes.load();
    EXPECT_TRUE(tableBytes == 0 || tableBytes == PointerOwnerMap::kMiddleBytes + PointerOwnerMap::kLeafBytes) << tableBytes;

    EXPECT_TRUE(PointerOwnerMap::Test(OwnerTestAddress(block), m_First));
    EXPECT_TRUE(PointerOwnerMap::Test(OwnerTestAddress(block + 8), m_First)) << "same 16-byte granule";
    // With 16-byte granules, offset 0x1230 covers 0x1230 to 0x123f: +8 gives 0x1238, still inside,
    // while +16 gives 0x1240, the next granule.
    EXPECT_FALSE(PointerOwnerMap::Test(OwnerTestAddress(block + 16), m_First));
    EXPECT_FALSE(PointerOwnerMap::Test(OwnerTestAddress(block), m_Second));
    EXPECT_FALSE(PointerOwnerMap::Test(OwnerTestAddress(block + 16), 0)) << "no owner is never an answer";
    EXPECT_FALSE(PointerOwnerMap::Clear(OwnerTestAddress(block + 16), 0));

    EXPECT_FALSE(PointerOwnerMap::Clear(OwnerTestAddress(block), m_Second)) << "another owner's block stays";
    EXPECT_TRUE(PointerOwnerMap::Test(OwnerTestAddress(block), m_First));
    EXPECT_TRUE(PointerOwnerMap::Clear(OwnerTestAddress(block), m_First));
    EXPECT_FALSE(PointerOwnerMap::Clear(OwnerTestAddress(block), m_First)) << "a second release finds nothing";
    EXPECT_FALSE(PointerOwnerMap::Test(OwnerTestAddress(block), m_First));

    // A neighbour in the same leaf needs no new table.
    ASSERT_TRUE(PointerOwnerMap::Set(OwnerTestAddress(block + 0x4000), m_Second, m_TableBytes));
    // The counter is compared with its earlier value, not with zero, because the first Set may or
    // may not have had to build the tables.
    EXPECT_EQ(m_TableBytes.load(), tableBytes);
    EXPECT_TRUE(PointerOwnerMap::Clear(OwnerTestAddress(block + 0x4000), m_Second));
}

TEST_F(PointerOwnerMapTest, AddressesBeyondTheMappedRangeAreRefused)
{
    // The first address that needs more than 48 bits. Set must report failure and create no table
    // for it, which the zero counter confirms.
    const uintptr_t beyond = uintptr_t(1) << 48;
    EXPECT_FALSE(PointerOwnerMap::Set(OwnerTestAddress(beyond + 0x100), m_First, m_TableBytes));
    EXPECT_FALSE(PointerOwnerMap::Test(OwnerTestAddress(beyond + 0x100), m_First));
    EXPECT_EQ(m_TableBytes.load(), 0u);
}

TEST_F(PointerOwnerMapTest, AReleasedNumberComesBackWithoutItsLeftoverBlocks)
{
    // 4 GB above the base, which keeps this entry away from the addresses the other tests use.
    const uintptr_t leftover = kOwnerTestBase + (uintptr_t(1) << 32);
    ASSERT_TRUE(PointerOwnerMap::Set(OwnerTestAddress(leftover), m_First, m_TableBytes));
    PointerOwnerMap::ReleaseOwner(m_First, true);
    // The lowest free number is handed out first: the same one.
    uint8_t again = PointerOwnerMap::AcquireOwner();
    EXPECT_EQ(again, m_First);
    EXPECT_FALSE(PointerOwnerMap::Test(OwnerTestAddress(leftover), again));
    // TearDown releases whatever m_First holds, so it must be the number acquired last.
    m_First = again;
}

// Threads record and drop neighbouring granules of one leaf at once; each sees exactly its own.
TEST_F(PointerOwnerMapTest, NeighbouringGranulesOfSeveralThreadsStayApart)
{
    const int kThreads = 4;
    const int kBlocks = 512;
    const uintptr_t base = kOwnerTestBase + (uintptr_t(2) << 32);
    std::atomic<int> wrong{ 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // t is captured by value because the loop changes it while earlier threads run. The rest
        // is captured by reference and stays alive until the joins.
        threads.emplace_back([&, t]() {
            // Granule n belongs to thread n % 4, so even granules carry m_First and odd ones
            // m_Second, and adjacent granules always differ in owner.
            uint8_t owner = t % 2 == 0 ? m_First : m_Second;
            for (int round = 0; round < 20; ++round)
            {
                for (int i = 0; i < kBlocks; ++i)
                {
                    // Thread 1 with i = 2 takes granule 2 * 4 + 1 = 9, at byte offset 144.
                    if (!PointerOwnerMap::Set(OwnerTestAddress(base + (uintptr_t(i) * kThreads + t) * 16), owner, m_TableBytes))
                        ++wrong;
                }
                for (int i = 0; i < kBlocks; ++i)
                {
                    // Clear succeeds only if the entry still holds this owner, so a neighbour's
                    // write that disturbed it is counted here.
                    if (!PointerOwnerMap::Clear(OwnerTestAddress(base + (uintptr_t(i) * kThreads + t) * 16), owner))
                        ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    // Covers all 512 * 4 = 2048 granules after the joins, when no thread writes any more.
    for (int i = 0; i < kBlocks * kThreads; ++i)
    {
        ASSERT_FALSE(PointerOwnerMap::Test(OwnerTestAddress(base + uintptr_t(i) * 16), m_First));
        ASSERT_FALSE(PointerOwnerMap::Test(OwnerTestAddress(base + uintptr_t(i) * 16), m_Second));
    }
}
