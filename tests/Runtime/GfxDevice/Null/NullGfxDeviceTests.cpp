// The null device: frame bracketing, the state it keeps, and its dynamic vertex buffer's chunk rules
// and statistics.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "tests/Support/LogCapture.h"

namespace
{
    TEST(NullGfxDeviceTests, FrameBracketsAndKeptState)
    {
        NullGfxDevice device;
        EXPECT_EQ(kGfxRendererNull, device.GetRenderer());
        EXPECT_TRUE(device.IsValidState());
        EXPECT_TRUE(device.HandleInvalidState());

        EXPECT_FALSE(device.IsInsideFrame());
        device.BeginFrame();
        EXPECT_TRUE(device.IsInsideFrame());
        device.BeginFrame();
        EXPECT_TRUE(device.IsInsideFrame());
        device.EndFrame();
        EXPECT_FALSE(device.IsInsideFrame());
        // An end outside a frame (a render step that gave up before beginning one) is harmless.
        device.EndFrame();
        EXPECT_FALSE(device.IsInsideFrame());

        EXPECT_FALSE(device.GetSRGBWrite());
        device.SetSRGBWrite(true);
        EXPECT_TRUE(device.GetSRGBWrite());
        device.SetSRGBWrite(false);
        EXPECT_FALSE(device.GetSRGBWrite());

        device.SetInvertProjectionMatrix(true);
        EXPECT_TRUE(device.GetInvertProjectionMatrix());
        device.SetInvertProjectionMatrix(false);
        EXPECT_FALSE(device.GetInvertProjectionMatrix());
    }

    class NullDynamicVBOTests : public ::testing::Test
    {
    protected:
        DynamicVBO& VBO() { return m_Device.GetDynamicVBO(); }
        uint64_t Bytes() const { return m_Device.GetFrameStats().dynamicVBOBytes; }

        NullGfxDevice m_Device;
    };

    TEST_F(NullDynamicVBOTests, ChunksAreWritableAndCounted)
    {
        LogCapture log;
        // The shader warm-up's chunk: three vertices of 60 bytes, no indices.
        void* vertices = nullptr;
        uint16_t* indices = reinterpret_cast<uint16_t*>(&vertices);
        ASSERT_TRUE(VBO().GetChunk(60, 3, 0, kPrimitiveTriangles, &vertices, &indices));
        ASSERT_NE(nullptr, vertices);
        EXPECT_EQ(nullptr, indices);
        EXPECT_TRUE(VBO().IsChunkLocked());
        std::memset(vertices, 0, 180);
        VBO().ReleaseChunk(3, 0);
        EXPECT_FALSE(VBO().IsChunkLocked());
        EXPECT_EQ(180u, Bytes());

        // A larger chunk with indices; the room grows and all of it is writable.
        ASSERT_TRUE(VBO().GetChunk(32, 1000, 1500, kPrimitiveTriangleStrip, &vertices, &indices));
        ASSERT_NE(nullptr, indices);
        std::memset(vertices, 0xab, 32 * 1000);
        for (uint16_t i = 0; i < 1500; ++i)
            indices[i] = i;
        VBO().ReleaseChunk(900, 1200);
        EXPECT_EQ(180u + 32u * 900u + 2u * 1200u, Bytes());

        VBO().EndFrame();
        m_Device.ResetFrameStats();
        EXPECT_EQ(0u, Bytes());
        EXPECT_TRUE(log.Messages().empty());
    }

    TEST_F(NullDynamicVBOTests, InvalidRequestsAreRefused)
    {
        const struct
        {
            uint32_t stride;
            uint32_t vertexCount;
            uint32_t indexCount;
            int topology;
        } cases[] = {
            { 0, 3, 0, kPrimitiveTriangles },
            { 12, 0, 3, kPrimitiveTriangles },
            { 12, 3, 0, -1 },
            { 12, 3, 0, kPrimitiveTypeCount },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.stride << " " << c.vertexCount << " " << c.topology);
            LogCapture log;
            void* vertices = &log;
            uint16_t* indices = reinterpret_cast<uint16_t*>(&log);
            EXPECT_FALSE(VBO().GetChunk(c.stride, c.vertexCount, c.indexCount, c.topology, &vertices, &indices));
            EXPECT_EQ(nullptr, vertices);
            EXPECT_EQ(nullptr, indices);
            EXPECT_FALSE(VBO().IsChunkLocked());
            EXPECT_TRUE(log.Contains("invalid chunk"));
        }

        // Indices asked for without a place to put their pointer.
        LogCapture log;
        void* vertices = nullptr;
        EXPECT_FALSE(VBO().GetChunk(12, 3, 3, kPrimitiveTriangles, &vertices, nullptr));
        EXPECT_FALSE(VBO().GetChunk(12, 3, 0, kPrimitiveTriangles, nullptr, nullptr));
        EXPECT_FALSE(VBO().IsChunkLocked());
        EXPECT_EQ(2u, log.Messages().size());
    }

    TEST_F(NullDynamicVBOTests, LockingRules)
    {
        void* first = nullptr;
        ASSERT_TRUE(VBO().GetChunk(16, 4, 0, kPrimitiveQuads, &first, nullptr));
        {
            // A second chunk while one is locked is refused; the first stays locked.
            LogCapture log;
            void* second = nullptr;
            EXPECT_FALSE(VBO().GetChunk(16, 4, 0, kPrimitiveQuads, &second, nullptr));
            EXPECT_EQ(nullptr, second);
            EXPECT_TRUE(VBO().IsChunkLocked());
            EXPECT_TRUE(log.Contains("while a chunk is still locked"));
        }
        {
            // Reporting more than was locked counts only what the chunk held.
            LogCapture log;
            VBO().ReleaseChunk(10, 2);
            EXPECT_TRUE(log.Contains("10 vertices and 2 indices used of 4 and 0 locked"));
            EXPECT_EQ(64u, Bytes());
            EXPECT_FALSE(VBO().IsChunkLocked());
        }
        {
            // A release without a chunk changes nothing.
            LogCapture log;
            VBO().ReleaseChunk(1, 0);
            EXPECT_TRUE(log.Contains("without a locked chunk"));
            EXPECT_EQ(64u, Bytes());
        }
        {
            // A chunk still locked at the end of the frame is dropped, and the next frame can lock again.
            ASSERT_TRUE(VBO().GetChunk(16, 4, 0, kPrimitiveLines, &first, nullptr));
            LogCapture log;
            VBO().EndFrame();
            EXPECT_TRUE(log.Contains("still locked at the end of the frame"));
            EXPECT_FALSE(VBO().IsChunkLocked());
            EXPECT_EQ(64u, Bytes());
            log.Clear();
            VBO().EndFrame();
            EXPECT_TRUE(log.Messages().empty());
            ASSERT_TRUE(VBO().GetChunk(16, 4, 0, kPrimitivePoints, &first, nullptr));
            VBO().ReleaseChunk(4, 0);
            EXPECT_EQ(128u, Bytes());
        }
    }
}
