// Tests of the plain malloc allocator behind label "NewDelete".
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

#include "Runtime/Core/Allocator/IphoneNewLabelAllocator.h"

TEST(IphoneNewLabelAllocator, OwnsOnlyWhatItAllocated)
{
    IphoneNewLabelAllocator allocator("TEST");
    void* mine = allocator.Allocate(24, 16);
    void* plain = malloc(24);
    alignas(16) char onStack[32];

    EXPECT_TRUE(allocator.Contains(mine));
    EXPECT_FALSE(allocator.Contains(plain));
    EXPECT_FALSE(allocator.Contains(onStack));
    EXPECT_FALSE(allocator.TryDeallocate(onStack)) << "a foreign pointer is never handed to free()";
    EXPECT_GE(allocator.GetPtrSize(mine), 24u);

    EXPECT_TRUE(allocator.TryDeallocate(mine));
    EXPECT_FALSE(allocator.Contains(mine));
    free(plain);
}

TEST(IphoneNewLabelAllocator, ServesStrictAlignmentsAndKeepsDataOnReallocate)
{
    IphoneNewLabelAllocator allocator("TEST");
    const size_t alignments[] = { 16, 32, 64, 256, 4096 };
    for (size_t align : alignments)
    {
        char* ptr = static_cast<char*>(allocator.Allocate(100, align));
        ASSERT_NE(ptr, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(ptr) % align, 0u);
        memset(ptr, 0x3C, 100);
        char* moved = static_cast<char*>(allocator.Reallocate(ptr, 3000, align));
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(moved) % align, 0u);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(moved[i], 0x3C);
        EXPECT_TRUE(allocator.Contains(moved));
        if (moved != ptr)
        {
            EXPECT_FALSE(allocator.Contains(ptr));
        }
        allocator.Deallocate(moved);
        EXPECT_FALSE(allocator.Contains(moved));
    }
}
