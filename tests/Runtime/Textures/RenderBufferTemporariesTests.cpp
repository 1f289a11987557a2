// Tests of a command buffer's temporaries: handed back to the pool in the order taken with the
// storage freed, an empty list left alone, a texture the pool did not lend reported without
// stopping the rest, and the holder count that lets only the last holder destroy the buffer.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderBufferTemporaries.h"
#include "Runtime/Textures/RenderTexture.h"
#include "tests/Runtime/Textures/TextureTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    class RenderBufferTemporariesTest : public TextureDeviceTest
    {
    protected:
        void SetUp() override
        {
            TextureDeviceTest::SetUp();
            GraphicsCaps& caps = Caps();
            caps.hasRenderToTexture = true;
            caps.maxRenderTextureSize = 4096;
            caps.npotRenderTextures = 2;
            for (bool& supported : caps.supportsRenderTextureFormat)
                supported = true;
            RenderBufferManager::InitializeClass();
        }

        void TearDown() override
        {
            GetRenderBufferManager().Cleanup();
            RenderBufferManager::CleanupClass();
            TextureDeviceTest::TearDown();
        }

        RenderTexture* Take()
        {
            return GetRenderBufferManager().GetTempBuffer(64, 32, kDepthFormat24, kRTFormatARGB32, 0, 0, 1);
        }
    };

    TEST_F(RenderBufferTemporariesTest, TwoTemporariesGoBackFirstTakenFirstAndTheStorageIsFreed)
    {
        TemporaryRenderBufferList list;
        RenderTexture* first = Take();
        RenderTexture* second = Take();
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        list.Add(7, first);
        list.Add(9, second);
        EXPECT_EQ(list.Find(9), second);
        EXPECT_EQ(list.Find(8), nullptr);

        LogCapture log;
        list.ReleaseTemporaries();
        EXPECT_TRUE(log.Messages().empty());
        EXPECT_EQ(list.GetSize(), 0u);
        EXPECT_EQ(list.GetCapacity(), 0u);
        RenderBufferManager& pool = GetRenderBufferManager();
        EXPECT_EQ(pool.GetTakenCount(), 0u);
        EXPECT_EQ(pool.GetFreeCount(), 2u);
        // The pool hands out its oldest release first: the texture taken first went back first.
        EXPECT_EQ(Take(), first);
        EXPECT_EQ(Take(), second);
    }

    TEST_F(RenderBufferTemporariesTest, AnEmptyListKeepsItsStorageAndAStrangerDoesNotStopTheRest)
    {
        TemporaryRenderBufferList list;
        list.ReleaseTemporaries();
        EXPECT_EQ(list.GetCapacity(), 0u);

        RenderTexture* stranger = Make<RenderTexture>();
        RenderTexture* lent = Take();
        list.Add(1, stranger);
        list.Add(2, nullptr);
        list.Add(3, lent);
        LogCapture log;
        list.ReleaseTemporaries();
        EXPECT_TRUE(log.Contains("Attempting to release RenderTexture that were not gotten as a temp buffer"));
        EXPECT_EQ(GetRenderBufferManager().GetFreeCount(), 1u) << "the lent texture after the stranger still went back";
        EXPECT_EQ(list.GetSize(), 0u);
        DestroySingleObject(stranger);
    }

    TEST(HolderCountTest, OnlyTheLastHolderDestroys)
    {
        HolderCount count;
        count.Retain();
        EXPECT_EQ(count.Get(), 2);
        EXPECT_FALSE(count.Release()) << "the first of two holders";
        EXPECT_TRUE(count.Release()) << "the second";

        // Many holders dropping at once: exactly one sees the end.
        HolderCount shared;
        const int kHolders = 8;
        for (int i = 1; i < kHolders; ++i)
            shared.Retain();
        std::vector<std::thread> threads;
        std::vector<int> destroyed(kHolders, 0);
        for (int i = 0; i < kHolders; ++i)
            threads.emplace_back([&shared, &destroyed, i] { destroyed[static_cast<size_t>(i)] = shared.Release() ? 1 : 0; });
        for (std::thread& thread : threads)
            thread.join();
        int total = 0;
        for (int d : destroyed)
            total += d;
        EXPECT_EQ(total, 1);
    }
}
