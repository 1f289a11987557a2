// Tests of the temporary render-texture pool: reuse by description, refused requests and
// releases, collection of unused textures by age, release of all, and the engine-wide instance.
#include <gtest/gtest.h>

#include "Runtime/Textures/RenderBufferManager.h"
#include "tests/Support/LogCapture.h"

namespace
{
    int32_t s_Frame = 0;
    int32_t TestFrame()
    {
        return s_Frame;
    }

    class RenderBufferManagerTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            s_Frame = 100;
            m_Manager.SetFrameCountQuery(&TestFrame);
        }

        TemporaryRenderTexture* Get(int32_t width = 256, int32_t height = 128)
        {
            return m_Manager.GetTempBuffer(width, height, 24, 0, 1);
        }

        RenderBufferManager m_Manager;
    };
}

TEST_F(RenderBufferManagerTest, AFreeTextureOfTheSameDescriptionIsReused)
{
    TemporaryRenderTexture* first = Get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->inUse);
    EXPECT_EQ(first->width, 256);
    EXPECT_EQ(first->height, 128);
    EXPECT_EQ(first->lastUsedFrame, 100);

    // While borrowed it is not handed out again.
    TemporaryRenderTexture* second = Get();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_NE(second->id, first->id);

    s_Frame = 104;
    m_Manager.ReleaseTempBuffer(first);
    EXPECT_FALSE(first->inUse);
    EXPECT_EQ(first->lastUsedFrame, 104);
    EXPECT_EQ(m_Manager.GetFreeTextureCount(), 1u);

    // Any field of the description that differs asks for another texture.
    struct Description
    {
        int32_t width, height, depthBits, format, antiAliasing;
    };
    const Description others[] = { { 128, 128, 24, 0, 1 }, { 256, 64, 24, 0, 1 }, { 256, 128, 16, 0, 1 }, { 256, 128, 24, 2, 1 }, { 256, 128, 24, 0, 4 } };
    for (const Description& d : others)
    {
        TemporaryRenderTexture* other = m_Manager.GetTempBuffer(d.width, d.height, d.depthBits, d.format, d.antiAliasing);
        ASSERT_NE(other, nullptr);
        EXPECT_NE(other, first) << d.width << "x" << d.height << " depth " << d.depthBits << " format " << d.format << " aa " << d.antiAliasing;
        m_Manager.ReleaseTempBuffer(other);
    }

    s_Frame = 110;
    TemporaryRenderTexture* again = Get();
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->inUse);
    EXPECT_EQ(again->lastUsedFrame, 110);
    EXPECT_EQ(m_Manager.GetTextureCount(), 7u);
}

TEST_F(RenderBufferManagerTest, BadRequestsAndReleasesAreRefusedWithAnError)
{
    struct Request
    {
        int32_t width, height, antiAliasing;
    };
    const Request requests[] = { { 0, 16, 1 }, { 16, -1, 1 }, { 16, 16, 0 }, { 16, 16, 3 }, { 16, 16, 16 } };
    for (const Request& r : requests)
    {
        LogCapture log;
        EXPECT_EQ(m_Manager.GetTempBuffer(r.width, r.height, 0, 0, r.antiAliasing), nullptr) << r.width << "x" << r.height << " aa " << r.antiAliasing;
        EXPECT_EQ(log.Messages().size(), 1u);
    }
    EXPECT_EQ(m_Manager.GetTextureCount(), 0u);

    TemporaryRenderTexture* texture = Get();
    RenderBufferManager other;
    TemporaryRenderTexture* foreign = other.GetTempBuffer(8, 8, 0, 0, 1);
    TemporaryRenderTexture notPooled = *texture;
    m_Manager.ReleaseTempBuffer(texture);
    for (TemporaryRenderTexture* bad : { static_cast<TemporaryRenderTexture*>(nullptr), foreign, &notPooled, texture })
    {
        LogCapture log;
        m_Manager.ReleaseTempBuffer(bad);
        EXPECT_EQ(log.Messages().size(), 1u);
    }
    EXPECT_TRUE(foreign->inUse) << "another pool's texture is left alone";
    EXPECT_EQ(texture->lastUsedFrame, 100);
    EXPECT_EQ(m_Manager.GetFreeTextureCount(), 1u);
}

TEST_F(RenderBufferManagerTest, GarbageCollectDestroysOnlyFreeTexturesUnusedForLongerThanKept)
{
    // Released at frames 100, 95 and 90; one more is still borrowed since frame 50.
    s_Frame = 50;
    TemporaryRenderTexture* borrowed = Get(1, 1);
    const int32_t releaseFrames[] = { 100, 95, 90 };
    for (int32_t frame : releaseFrames)
    {
        s_Frame = frame;
        m_Manager.ReleaseTempBuffer(Get(frame, frame));
    }

    struct Step
    {
        int32_t frame;
        int32_t framesToKeep;
        size_t texturesLeft;
    };
    // Exactly framesToKeep frames unused is still kept; one more goes. 0 takes every free one.
    const Step steps[] = {
        { 105, 15, 4 },
        { 105, 14, 3 },
        { 110, 15, 3 },
        { 111, 15, 2 },
        { 115, 15, 2 },
        { 116, 15, 1 },
    };
    for (const Step& step : steps)
    {
        s_Frame = step.frame;
        m_Manager.GarbageCollect(step.framesToKeep);
        EXPECT_EQ(m_Manager.GetTextureCount(), step.texturesLeft) << "frame " << step.frame << " keep " << step.framesToKeep;
    }
    ASSERT_TRUE(m_Manager.Owns(borrowed));
    EXPECT_TRUE(borrowed->inUse);

    TemporaryRenderTexture* fresh = Get(2, 2);
    m_Manager.ReleaseTempBuffer(fresh);
    m_Manager.GarbageCollect(15);
    EXPECT_EQ(m_Manager.GetTextureCount(), 2u) << "released this frame";
    m_Manager.GarbageCollect(0);
    EXPECT_EQ(m_Manager.GetTextureCount(), 1u);
    EXPECT_TRUE(m_Manager.Owns(borrowed));

    // A frame count that started again (a new time manager) must not keep old textures forever.
    s_Frame = 200;
    TemporaryRenderTexture* late = Get(3, 3);
    m_Manager.ReleaseTempBuffer(late);
    s_Frame = 1;
    m_Manager.GarbageCollect(15);
    EXPECT_FALSE(m_Manager.Owns(late));
}

TEST_F(RenderBufferManagerTest, ReleasingAllDestroysBorrowedAndFreeTextures)
{
    Get(4, 4);
    m_Manager.ReleaseTempBuffer(Get(8, 8));
    ASSERT_EQ(m_Manager.GetTextureCount(), 2u);
    m_Manager.ReleaseAllTemporaryBuffers();
    EXPECT_EQ(m_Manager.GetTextureCount(), 0u);
    // The pool works on afterwards.
    EXPECT_NE(Get(), nullptr);
}

TEST(RenderBufferManagerSingletonTest, ExistsBetweenCreateAndDestroyAndReadsTheFrameByDefault)
{
    ASSERT_EQ(GetRenderBufferManagerPtr(), nullptr);
    CreateRenderBufferManager();
    RenderBufferManager* manager = GetRenderBufferManagerPtr();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(&GetRenderBufferManager(), manager);
    // No time manager in this process: frame 0.
    EXPECT_EQ(manager->GetCurrentFrame(), 0);
    {
        LogCapture log;
        CreateRenderBufferManager();
        EXPECT_EQ(GetRenderBufferManagerPtr(), manager) << "a second create keeps the first";
        EXPECT_EQ(log.Messages().size(), 1u);
    }
    // Destroying it with borrowed textures frees them with it.
    EXPECT_NE(manager->GetTempBuffer(16, 16, 0, 0, 1), nullptr);
    DestroyRenderBufferManager();
    EXPECT_EQ(GetRenderBufferManagerPtr(), nullptr);
    DestroyRenderBufferManager();
    EXPECT_EQ(GetRenderBufferManagerPtr(), nullptr);
}
