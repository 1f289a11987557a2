// Tests of the pointer set behind the plain malloc allocator's and the job allocator's Contains, in
// both of its shapes: the tree and the flat table.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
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

    // Every case runs on the tree and on the flat table; the cases about the tree's tables run on
    // the tree only.
    class PointerBitmapTest : public ::testing::TestWithParam<bool>
    {
    protected:
        void SetUp() override
        {
            s_ZeroedAllocationsLeft = -1;
            if (GetParam())
            {
                m_Bitmap = std::make_unique<PointerBitmap>(CountedZeroed, free, PointerBitmap::ReserveAddressSpace, PointerBitmap::ReleaseAddressSpace);
                if (m_Bitmap->GetFlatTable() == nullptr)
                    GTEST_SKIP() << "this host grants no flat table (32-bit, or its address space is limited)";
            }
            else
                m_Bitmap = std::make_unique<PointerBitmap>(CountedZeroed, free);
        }
        bool IsTree() const { return !GetParam(); }
        PointerBitmap& Bitmap() { return *m_Bitmap; }

        std::unique_ptr<PointerBitmap> m_Bitmap;
    };
}

TEST_P(PointerBitmapTest, RecordsPointersAtSixteenByteGranularity)
{
    const uintptr_t base = 0x7f1234560000u;
    EXPECT_FALSE(Bitmap().Test(Address(base)));
    ASSERT_TRUE(Bitmap().Set(Address(base)));
    EXPECT_TRUE(Bitmap().Test(Address(base)));
    // The granule is 16 bytes: an address inside it maps to the same entry, the next one does not.
    EXPECT_TRUE(Bitmap().Test(Address(base + 8)));
    EXPECT_FALSE(Bitmap().Test(Address(base + 16)));
    EXPECT_FALSE(Bitmap().Test(Address(base - 16)));

    EXPECT_TRUE(Bitmap().Clear(Address(base)));
    EXPECT_FALSE(Bitmap().Test(Address(base)));
    EXPECT_FALSE(Bitmap().Clear(Address(base)));
}

// An entry set with a mark reads as recorded to every query and gives the mark back once; the
// flat table's own calls, which the global operators use, agree with the set's.
TEST_P(PointerBitmapTest, HandsBackTheMarkAnEntryWasSetWith)
{
    const uintptr_t base = 0x7f1234560000u;
    const uint8_t marks[] = { 1, 2, 37, 66, 255 };
    for (size_t i = 0; i < sizeof(marks); ++i)
    {
        const void* ptr = Address(base + i * 16);
        ASSERT_TRUE(Bitmap().Set(ptr, marks[i]));
        EXPECT_TRUE(Bitmap().Test(ptr));
    }
    EXPECT_EQ(Bitmap().Take(Address(base + 5 * 16)), 0) << "a neighbour never set";
    for (size_t i = 0; i < sizeof(marks); ++i)
    {
        const void* ptr = Address(base + i * 16);
        if (uint8_t* flat = Bitmap().GetFlatTable(); flat != nullptr && i % 2 == 1)
        {
            EXPECT_EQ(PointerBitmap::TakeFromFlatTable(flat, ptr), marks[i]);
        }
        else
        {
            EXPECT_EQ(Bitmap().Take(ptr), marks[i]);
        }
        EXPECT_FALSE(Bitmap().Test(ptr));
        EXPECT_EQ(Bitmap().Take(ptr), 0) << "taken once";
        EXPECT_FALSE(Bitmap().Clear(ptr));
    }
    // Clear takes a marked entry like a plain one.
    ASSERT_TRUE(Bitmap().Set(Address(base), 9));
    EXPECT_TRUE(Bitmap().Clear(Address(base)));
    EXPECT_FALSE(Bitmap().Test(Address(base)));
}

TEST_P(PointerBitmapTest, KeepsAddressesApartAtEveryLevel)
{
    // Addresses that differ only in one level's bits, from the leaf entry up to bit 47.
    const uintptr_t base = 0x100000000000u;
    const int bits[] = { 4, 9, 13, 20, 21, 25, 33, 34, 40, 46, 47 };
    for (int bit : bits)
    {
        SCOPED_TRACE(bit);
        uintptr_t other = base | (uintptr_t(1) << bit);
        ASSERT_TRUE(Bitmap().Set(Address(base)));
        EXPECT_FALSE(Bitmap().Test(Address(other)));
        ASSERT_TRUE(Bitmap().Set(Address(other)));
        EXPECT_TRUE(Bitmap().Clear(Address(base)));
        EXPECT_TRUE(Bitmap().Test(Address(other)));
        EXPECT_TRUE(Bitmap().Clear(Address(other)));
    }
}

TEST_P(PointerBitmapTest, KeepsALeafPastItsLastBitAndReusesIt)
{
    using namespace PointerBitmapLayout;
    if (!IsTree())
        GTEST_SKIP() << "the flat table has no leaves";
    size_t upperTables = 0;
    for (int level = 0; level < kInnerLevelCount; ++level)
        upperTables += InnerTableBytes(level);

    const uintptr_t base = 0x7f0000001000u;
    ASSERT_TRUE(Bitmap().Set(Address(base)));
    ASSERT_TRUE(Bitmap().Set(Address(base + 32)));
    EXPECT_EQ(Bitmap().GetTableBytes(), upperTables + LeafTableBytes());

    EXPECT_TRUE(Bitmap().Clear(Address(base)));
    EXPECT_TRUE(Bitmap().Clear(Address(base + 32)));
    EXPECT_EQ(Bitmap().GetTableBytes(), upperTables + LeafTableBytes());
    EXPECT_FALSE(Bitmap().Test(Address(base + 32)));

    // The kept leaf serves the next pointer in its range without a new table.
    s_ZeroedAllocationsLeft = 0;
    EXPECT_TRUE(Bitmap().Set(Address(base + 64)));
    EXPECT_TRUE(Bitmap().Test(Address(base + 64)));
    EXPECT_FALSE(Bitmap().Set(Address(base + (uintptr_t(1) << (kGranuleBits + kLeafEntryBits)))));
    EXPECT_EQ(Bitmap().GetTableBytes(), upperTables + LeafTableBytes());
}

TEST_P(PointerBitmapTest, AnswersAlternatingLeavesAndMissingOnes)
{
    // Lookups switch between leaves, and to a range that has none, without carrying one's answer to
    // the next.
    const uintptr_t a = 0x7f0000010000u, b = 0x7f0000420000u, none = 0x7f0000830000u;
    ASSERT_TRUE(Bitmap().Set(Address(a)));
    ASSERT_TRUE(Bitmap().Set(Address(b + 16)));
    for (int round = 0; round < 3; ++round)
    {
        EXPECT_TRUE(Bitmap().Test(Address(a)));
        EXPECT_FALSE(Bitmap().Test(Address(none)));
        EXPECT_FALSE(Bitmap().Test(Address(b)));
        EXPECT_TRUE(Bitmap().Test(Address(b + 16)));
        EXPECT_FALSE(Bitmap().Clear(Address(none)));
        EXPECT_FALSE(Bitmap().Test(Address(a + 16)));
    }
}

TEST_P(PointerBitmapTest, RefusesWhatItCannotRecord)
{
    if (sizeof(void*) == 8)
    {
        using namespace PointerBitmapLayout;
        // The last granule below the recorded range is the table's last entry; the first one past it
        // and any higher address are refused.
        const uintptr_t lastGranule = (uintptr_t(1) << kAddressBits) - 16;
        ASSERT_TRUE(Bitmap().Set(Address(lastGranule)));
        EXPECT_TRUE(Bitmap().Test(Address(lastGranule)));
        EXPECT_TRUE(Bitmap().Clear(Address(lastGranule)));
        const uintptr_t beyond[] = { uintptr_t(1) << kAddressBits, uintptr_t(1) << 60, ~uintptr_t(15) };
        for (uintptr_t address : beyond)
        {
            SCOPED_TRACE(address);
            EXPECT_FALSE(Bitmap().Set(Address(address)));
            EXPECT_FALSE(Bitmap().Test(Address(address)));
            EXPECT_FALSE(Bitmap().Clear(Address(address)));
        }
    }
    if (!IsTree())
        return;
    // No memory for the tables of a fresh tree: nothing is recorded.
    PointerBitmap fresh(CountedZeroed, free);
    s_ZeroedAllocationsLeft = 2;
    EXPECT_FALSE(fresh.Set(Address(0x7f0000002000u)));
    EXPECT_FALSE(fresh.Test(Address(0x7f0000002000u)));
    s_ZeroedAllocationsLeft = -1;
    EXPECT_TRUE(fresh.Set(Address(0x7f0000002000u)));
}

TEST_P(PointerBitmapTest, TracksManyRealAllocations)
{
    std::vector<void*> blocks;
    for (int i = 0; i < 2000; ++i)
    {
        blocks.push_back(malloc(size_t(1 + (i * 37) % 700)));
        ASSERT_TRUE(Bitmap().Set(blocks.back()));
    }
    for (size_t i = 0; i < blocks.size(); i += 2)
        EXPECT_TRUE(Bitmap().Clear(blocks[i]));
    for (size_t i = 0; i < blocks.size(); ++i)
        EXPECT_EQ(Bitmap().Test(blocks[i]), i % 2 == 1) << i;
    for (void* block : blocks)
        free(block);
}

// Threads record and release neighbouring pointers in the same leaves, and race to make the same
// tables: no thread's entry is lost to another's update, and each table is made once.
TEST_P(PointerBitmapTest, KeepsEveryThreadsPointersWhenThreadsShareWordsAndTables)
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
                if (!Bitmap().Set(address(t, i)))
                    failures.fetch_add(1);
            for (int i = 1; i < kPerThread; i += 2)
                if (!Bitmap().Clear(address(t, i)))
                    failures.fetch_add(1);
        });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(failures.load(), 0);
    int wrong = 0;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kPerThread; ++i)
            wrong += Bitmap().Test(address(t, i)) != (i % 2 == 0) ? 1 : 0;
    EXPECT_EQ(wrong, 0);
    if (!IsTree())
        return;

    size_t upperTables = 0;
    for (int level = 0; level < kInnerLevelCount; ++level)
        upperTables += InnerTableBytes(level);
    const size_t leaves = size_t(kThreads) * kPerThread * 16 / (size_t(1) << (kGranuleBits + kLeafEntryBits));
    EXPECT_EQ(Bitmap().GetTableBytes(), upperTables + leaves * LeafTableBytes());
}

INSTANTIATE_TEST_SUITE_P(Shapes, PointerBitmapTest, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? std::string("Flat") : std::string("Tree"); });

namespace
{
    struct Reservation
    {
        size_t reserved = 0;
        void* released = nullptr;
        size_t releasedSize = 0;
    };
    Reservation s_Reservation;
    alignas(16) unsigned char s_SmallTable[1];

    void* RefuseReservation(size_t size)
    {
        s_Reservation.reserved = size;
        return nullptr;
    }
    void* GrantSmallTable(size_t size)
    {
        s_Reservation.reserved = size;
        return s_SmallTable;
    }
    void NoteRelease(void* ptr, size_t size)
    {
        s_Reservation.released = ptr;
        s_Reservation.releasedSize = size;
    }
}

// The flat table is asked for once, sized for the whole recorded range, and handed back whole; when
// the system refuses it the set keeps its entries in the tree.
TEST(PointerBitmapFlatTable, IsReservedWholeAndReleasedOrReplacedByTheTree)
{
    if (!PointerBitmapLayout::kFlatTableAvailable)
        GTEST_SKIP() << "no flat table on 32-bit hosts";
    const size_t expected = size_t(PointerBitmapLayout::kFlatTableBytes);
    // A case before this one in a shuffled order may have left the zeroed allocations spent.
    s_ZeroedAllocationsLeft = -1;
    s_Reservation = Reservation{};
    {
        PointerBitmap granted(CountedZeroed, free, GrantSmallTable, NoteRelease);
        EXPECT_EQ(granted.GetFlatTable(), s_SmallTable);
        EXPECT_EQ(s_Reservation.reserved, expected);
        EXPECT_EQ(s_Reservation.released, nullptr);
    }
    EXPECT_EQ(s_Reservation.released, s_SmallTable);
    EXPECT_EQ(s_Reservation.releasedSize, expected);

    s_Reservation = Reservation{};
    {
        PointerBitmap refused(CountedZeroed, free, RefuseReservation, NoteRelease);
        EXPECT_EQ(refused.GetFlatTable(), nullptr);
        EXPECT_EQ(s_Reservation.reserved, expected);
        const uintptr_t address = 0x7f0000004000u;
        ASSERT_TRUE(refused.Set(Address(address)));
        EXPECT_TRUE(refused.Test(Address(address)));
        EXPECT_FALSE(refused.Test(Address(address + 16)));
        EXPECT_GE(refused.GetTableBytes(), PointerBitmapLayout::LeafTableBytes()) << "the entry went to a tree leaf";
        EXPECT_TRUE(refused.Clear(Address(address)));
    }
    EXPECT_EQ(s_Reservation.released, nullptr) << "nothing was reserved, so nothing is released";
}
