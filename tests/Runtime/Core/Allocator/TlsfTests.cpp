// Tests of the TLSF pool functions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Core/Allocator/Tlsf.h"
#include "tests/Runtime/Core/Memory/ConsoleCapture.h"

namespace
{
    struct PoolMemory
    {
        // aligned_alloc needs a size that is a multiple of the alignment, so the request is
        // rounded up to 16, for example 100 to 112. bytes keeps the unrounded size, which tests
        // pass to tlsf_create.
        explicit PoolMemory(size_t size) : bytes(size), memory(aligned_alloc(16, (size + 15) & ~size_t(15))) {}
        ~PoolMemory() { free(memory); }
        size_t bytes;
        void* memory;
    };

    // Returns the number of blocks in the pool, free ones included, and puts the number in use
    // into *used.
    size_t CountBlocks(tlsf_t tlsf, size_t* used)
    {
        // The walk hands its callback one void pointer, so both counters travel in a struct. The
        // lambda captures nothing, which lets it convert to a plain function pointer.
        struct Counts { size_t total; size_t used; } counts = { 0, 0 };
        tlsf_walk_pool(tlsf, [](void*, size_t, int inUse, void* user) {
            Counts* c = static_cast<Counts*>(user);
            ++c->total;
            c->used += inUse ? 1 : 0;
        }, &counts);
        *used = counts.used;
        return counts.total;
    }
}

TEST(Tlsf, CreateAcceptsExactlyTheBoundsItPrints)
{
    const size_t minimum = tlsf_create_size_min();
    const size_t granule = sizeof(void*);
    // The memory is only as large as the smallest legal pool, so each larger size passed below
    // must be refused or rounded down before the pool is laid out.
    PoolMemory pool(minimum);
    {
        // The inner scope ends this capture before the test starts its second one.
        ConsoleCapture console;
        EXPECT_EQ(tlsf_create(pool.memory, minimum - granule), nullptr);
        char expected[128];
        snprintf(expected, sizeof(expected), "tlsf_create: Pool size must be between %u and %u bytes.\n",
            unsigned(minimum), unsigned(tlsf_create_size_max()));
        EXPECT_EQ(console.Get(), expected);
    }
    // Sizes are rounded down to the granule first.
    EXPECT_NE(tlsf_create(pool.memory, minimum + granule - 1), nullptr);
    // Creating a pool again on the same memory starts afresh; nothing was allocated from the
    // previous one.
    tlsf_t tlsf = tlsf_create(pool.memory, minimum);
    ASSERT_NE(tlsf, nullptr);
    // The smallest pool holds exactly one minimum block.
    void* block = tlsf_malloc(tlsf, 1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(tlsf_block_size(block), tlsf_block_size_min());
    // The first request took the only block, so even one more byte must fail.
    EXPECT_EQ(tlsf_malloc(tlsf, 1), nullptr);

    ConsoleCapture console;
    EXPECT_EQ(tlsf_create(pool.memory, tlsf_create_size_max() + granule), nullptr);
    EXPECT_TRUE(console.Contains("tlsf_create: Pool size must be between"));
}

TEST(Tlsf, AlignedBlocksDoNotOverlapAndMergeBackWhenFreed)
{
    PoolMemory pool(256 * 1024);
    tlsf_t tlsf = tlsf_create(pool.memory, pool.bytes);
    ASSERT_NE(tlsf, nullptr);

    const size_t alignments[] = { 8, 16, 32, 64, 128, 256, 4096 };
    const size_t sizes[] = { 1, 12, 24, 100, 129, 1000, 5000 };
    std::vector<std::pair<char*, size_t>> blocks;
    for (size_t align : alignments)
    {
        for (size_t size : sizes)
        {
            char* ptr = static_cast<char*>(tlsf_memalign(tlsf, align, size));
            ASSERT_NE(ptr, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(ptr) % align, 0u) << align;
            EXPECT_GE(tlsf_block_size(ptr), size);
            // The fill is the block's index, taken before the block is appended: 0 for the first,
            // 48 for the last of the 7 x 7 blocks.
            memset(ptr, int(blocks.size() & 0xFF), size);
            blocks.emplace_back(ptr, size);
        }
    }
    // Checked only after the last allocation, so a later block that overlaps an earlier one shows
    // up as a wrong fill value.
    for (size_t i = 0; i < blocks.size(); ++i)
        for (size_t b = 0; b < blocks[i].second; ++b)
            ASSERT_EQ(uint8_t(blocks[i].first[b]), uint8_t(i & 0xFF)) << "block " << i << " overwritten";

    size_t used = 0;
    EXPECT_EQ(tlsf_check(tlsf), 0);
    EXPECT_EQ(tlsf_check_pool(tlsf, &used), 0);
    EXPECT_EQ(used, blocks.size());

    // Freeing every second block first leaves used blocks among free ones. The second pass then
    // has to merge with free space on either side.
    for (size_t i = 0; i < blocks.size(); i += 2)
        tlsf_free(tlsf, blocks[i].first);
    for (size_t i = 1; i < blocks.size(); i += 2)
        tlsf_free(tlsf, blocks[i].first);
    EXPECT_EQ(tlsf_check(tlsf), 0);
    EXPECT_EQ(CountBlocks(tlsf, &used), 1u) << "free neighbours must merge into one block";
    EXPECT_EQ(used, 0u);
}

TEST(Tlsf, ReallocGrowsInPlaceIntoFreeSpaceAndMovesWhenBlocked)
{
    PoolMemory pool(64 * 1024);
    tlsf_t tlsf = tlsf_create(pool.memory, pool.bytes);
    ASSERT_NE(tlsf, nullptr);

    char* a = static_cast<char*>(tlsf_memalign(tlsf, 16, 100));
    ASSERT_NE(a, nullptr);
    memset(a, 0x5A, 100);
    char* grown = static_cast<char*>(tlsf_realloc(tlsf, a, 1000, 16));
    EXPECT_EQ(grown, a) << "the free space after the block is used in place";
    char* shrunk = static_cast<char*>(tlsf_realloc(tlsf, grown, 50, 16));
    EXPECT_EQ(shrunk, a);

    // This block is meant to take the space behind a, so that growing to 4000 bytes cannot happen
    // in place.
    char* blocker = static_cast<char*>(tlsf_memalign(tlsf, 16, 100));
    ASSERT_NE(blocker, nullptr);
    char* moved = static_cast<char*>(tlsf_realloc(tlsf, shrunk, 4000, 16));
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, a);
    // Only 50 bytes are compared because the shrink to 50 gave up the rest of the original 100.
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(uint8_t(moved[i]), 0x5A);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(moved) % 16, 0u);

    // Too large for the pool: null, and the block stays valid.
    EXPECT_EQ(tlsf_realloc(tlsf, moved, 1024 * 1024, 16), nullptr);
    EXPECT_EQ(uint8_t(moved[0]), 0x5A);
    EXPECT_EQ(tlsf_check(tlsf), 0);
}

TEST(Tlsf, RandomWorkloadKeepsTheStructureConsistent)
{
    PoolMemory pool(512 * 1024);
    tlsf_t tlsf = tlsf_create(pool.memory, pool.bytes);
    ASSERT_NE(tlsf, nullptr);

    struct Live { uint8_t* ptr; size_t size; uint8_t fill; };
    std::vector<Live> live;
    // The fixed seed repeats the same sequence on each run, so a failing step number can be
    // reproduced.
    std::mt19937 random(1234);
    for (int step = 0; step < 20000; ++step)
    {
        unsigned action = random() % 3;
        // Action 0 allocates, 1 frees and 2 reallocates. With nothing live the last two have no
        // target, so the step allocates instead.
        if (action == 0 || live.empty())
        {
            size_t size = 1 + random() % 3000;
            // Shifting 8 by 0 to 4 gives alignments of 8, 16, 32, 64 or 128.
            size_t align = size_t(8) << (random() % 5);
            uint8_t* ptr = static_cast<uint8_t*>(tlsf_memalign(tlsf, align, size));
            // A full or fragmented pool may refuse a request; that is no failure, and the step
            // ends here.
            if (ptr == nullptr)
                continue;
            ASSERT_EQ(reinterpret_cast<uintptr_t>(ptr) % align, 0u);
            uint8_t fill = uint8_t(step);
            memset(ptr, fill, size);
            live.push_back({ ptr, size, fill });
        }
        else
        {
            size_t index = random() % live.size();
            Live entry = live[index];
            for (size_t b = 0; b < entry.size; ++b)
                ASSERT_EQ(entry.ptr[b], entry.fill) << "step " << step;
            if (action == 1)
            {
                tlsf_free(tlsf, entry.ptr);
                // The last entry fills the gap, which avoids shifting the vector; the order of
                // live blocks does not matter.
                live[index] = live.back();
                live.pop_back();
            }
            else
            {
                size_t size = 1 + random() % 3000;
                uint8_t* resized = static_cast<uint8_t*>(tlsf_realloc(tlsf, entry.ptr, size, 16));
                // After a failed realloc the old block is still valid, so its entry stays in the
                // list unchanged.
                if (resized == nullptr)
                    continue;
                // Realloc keeps the smaller of both sizes: from 100 to 300 bytes or from 300 to
                // 100, the first 100 must survive.
                for (size_t b = 0; b < std::min(size, entry.size); ++b)
                    ASSERT_EQ(resized[b], entry.fill);
                // Bytes gained by growing are undefined, so the whole block is refilled before its
                // new size is recorded and checked later.
                memset(resized, entry.fill, size);
                live[index] = { resized, size, entry.fill };
            }
        }
        if (step % 1000 == 0)
        {
            size_t used = 0;
            ASSERT_EQ(tlsf_check(tlsf), 0) << "step " << step;
            ASSERT_EQ(tlsf_check_pool(tlsf, &used), 0) << "step " << step;
            ASSERT_EQ(used, live.size());
        }
    }
}

TEST(Tlsf, WalkWithoutCallbackPrintsEveryBlock)
{
    PoolMemory pool(16 * 1024);
    tlsf_t tlsf = tlsf_create(pool.memory, pool.bytes);
    ASSERT_NE(tlsf, nullptr);
    void* block = tlsf_malloc(tlsf, 64);
    ASSERT_NE(block, nullptr);

    ConsoleCapture console;
    tlsf_walk_pool(tlsf, nullptr, nullptr);
    char expected[128];
    snprintf(expected, sizeof(expected), "\t%p used size: %x (", block, unsigned(tlsf_block_size(block)));
    // rfind with position 0 matches only at the very start, so the used block must be printed
    // first. The expected text stops at the bracket, which leaves the rest of the line unchecked.
    EXPECT_EQ(console.Get().rfind(expected, 0), 0u) << console.Get();
    EXPECT_TRUE(console.Contains(" free size: "));
}
