// The device base: ID counters, projection handling, LOD fade, default streams, plugin events,
// render-target limits, rectangle flips, state objects, buffer lists, statistics and the records
// that cross the interface.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "tests/Runtime/GfxDevice/Support/RecordingGfxDevice.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // The only test of this binary that takes IDs: the counters start fresh in its process.
    TEST(GfxDeviceTests, FirstTextureIDIs11AndFirstComputeBufferIDIs1)
    {
        // The counters start once per process.
        ORVIX_TEST_IN_FRESH_PROCESS();
        // The two counters run apart: taking texture IDs 11 and 12 leaves the compute buffer
        // counter at its first value.
        RecordingGfxDevice device;
        EXPECT_EQ(11, device.CreateTextureID());
        EXPECT_EQ(12, device.CreateTextureID());
        EXPECT_EQ(1, device.CreateComputeBufferID());
        EXPECT_EQ(2, device.CreateComputeBufferID());
    }

    TEST(GfxDeviceTests, NullDeviceFramesAndKeptState)
    {
        NullGfxDevice device;
        EXPECT_EQ(kGfxRendererNull, device.GetRenderer());
        EXPECT_TRUE(device.IsValidState());
        EXPECT_TRUE(device.HandleInvalidState());
        EXPECT_FALSE(device.IsInsideFrame());
        device.BeginFrame();
        // Repeated begins and ends are accepted; after two of each, no frame is open.
        device.BeginFrame();
        EXPECT_TRUE(device.IsInsideFrame());
        device.EndFrame();
        device.EndFrame();
        EXPECT_FALSE(device.IsInsideFrame());
        device.SetSRGBWrite(true);
        EXPECT_TRUE(device.GetSRGBWrite());
        // Null reads back what was set; scissoring is off until a rectangle is given.
        EXPECT_FALSE(device.IsScissorEnabled());
        device.SetScissorRect(RectInt{ 1, 2, 3, 4 });
        EXPECT_TRUE(device.IsScissorEnabled());
        EXPECT_EQ(3, device.GetScissorRect().width);
    }

    TEST(GfxDeviceTests, InvertProjectionFlipsTheCachedProjectionOnce)
    {
        RecordingGfxDevice device;
        Matrix4x4f projection;
        projection.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f);
        device.SetProjectionMatrix(projection);
        // A copy, because the cached matrix changes below; params, in contrast, points into the
        // live block and shows each update.
        const Matrix4x4f before = device.GetBuiltinParamValues().matrices[kBuiltinMatProj];
        const float* params = &device.GetBuiltinParamValues().vectors[kBuiltinVecProjectionParams].x;

        device.SetInvertProjectionMatrix(true);
        // Setting the same value again must do nothing, since a second negation would undo the
        // first.
        device.SetInvertProjectionMatrix(true);
        const Matrix4x4f& flipped = device.GetBuiltinParamValues().matrices[kBuiltinMatProj];
        // Only the y row changes sign, as (0, 0) in the x row shows. The x component of the
        // projection parameters carries the matching sign, -1 while flipped and 1 otherwise.
        EXPECT_EQ(-before.Get(1, 1), flipped.Get(1, 1));
        EXPECT_EQ(-before.Get(1, 3), flipped.Get(1, 3));
        EXPECT_EQ(before.Get(0, 0), flipped.Get(0, 0));
        EXPECT_EQ(-1.0f, params[0]);

        device.SetInvertProjectionMatrix(false);
        // Compared byte by byte, so even the sign of a zero must return to what it was.
        EXPECT_EQ(0, std::memcmp(before.m_Data, device.GetBuiltinParamValues().matrices[kBuiltinMatProj].m_Data, sizeof(before.m_Data)));
        EXPECT_EQ(1.0f, params[0]);
    }

    TEST(GfxDeviceTests, DeviceProjectionConversion)
    {
        RecordingGfxDevice device;
        Matrix4x4f m;
        // Sixteen different values, so an element that ends up in the wrong place cannot match by
        // chance.
        for (int i = 0; i < 16; ++i)
            m.m_Data[i] = float(i + 1);

        Matrix4x4f gl = m;
        // With the first flag true the matrix is left as it is, although the second one asks for a
        // flip.
        device.CalculateDeviceProjectionMatrix(gl, true, true);
        EXPECT_EQ(0, std::memcmp(m.m_Data, gl.m_Data, sizeof(m.m_Data)));

        Matrix4x4f converted = m;
        device.CalculateDeviceProjectionMatrix(converted, false, true);
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_EQ(m.Get(0, c), converted.Get(0, c));
            EXPECT_EQ(-m.Get(1, c), converted.Get(1, c));
            // Maps clip depth from -w..w to 0..w: z = -w gives 0 and z = w gives w. The rows are
            // mixed column by column, which is why the loop runs over columns.
            EXPECT_FLOAT_EQ(0.5f * m.Get(2, c) + 0.5f * m.Get(3, c), converted.Get(2, c));
            EXPECT_EQ(m.Get(3, c), converted.Get(3, c));
        }
        Matrix4x4f notFlipped = m;
        // The second flag alone governs the y flip; here it is off and the y row keeps its sign.
        device.CalculateDeviceProjectionMatrix(notFlipped, false, false);
        EXPECT_EQ(m.Get(1, 2), notFlipped.Get(1, 2));
    }

    TEST(GfxDeviceTests, LODFadeAndWorldMatrixType)
    {
        RecordingGfxDevice device;
        // The y component is the fade rounded down to sixteenths and capped at 15/16. For 0.1, 0.1
        // * 16 = 1.6 becomes 1, so 1/16 = 0.0625, where rounding to nearest would give 0.125. A
        // fade of 1.0 would be 16/16 and is held at 0.9375. The x component keeps the exact value.
        const struct
        {
            float fade;
            float y;
        } cases[] = { { 1.0f, 0.9375f }, { 0.5f, 0.5f }, { 0.99f, 0.9375f }, { 0.0f, 0.0f }, { 0.1f, 0.0625f } };
        for (const auto& c : cases)
        {
            device.SetLODFadeValue(c.fade);
            const Vector4f& v = device.GetBuiltinParamValues().vectors[kBuiltinVecLODFade];
            EXPECT_EQ(c.fade, v.x) << c.fade;
            EXPECT_FLOAT_EQ(c.y, v.y) << c.fade;
            EXPECT_EQ(0.0f, v.z);
            EXPECT_EQ(0.0f, v.w);
        }

        const Matrix4x4f identity;
        device.SetWorldMatrixAndType(identity.m_Data, 4);
        EXPECT_TRUE(device.GetBackfaceMode());
        // Follows type 4, so it also shows that the mode is switched off again and not just
        // switched on.
        device.SetWorldMatrixAndType(identity.m_Data, 0);
        EXPECT_FALSE(device.GetBackfaceMode());
        device.SetWorldMatrixAndType(identity.m_Data, 3);
        EXPECT_FALSE(device.GetBackfaceMode());
    }

    TEST(GfxDeviceTests, DefaultVertexStreamsGrowByPowersOfTwo)
    {
        RecordingGfxDevice device;
        // Requests of 0, 3 and 5 give buffers of 8, 32 and 64 bytes in this test: room for 1, 4
        // and 8 vertices at a stride of 8.
        VertexStreamSource white = device.GetDefaultVertexStream(0, 0);
        ASSERT_NE(nullptr, white.buffer);
        EXPECT_EQ(8u, white.stride);
        EXPECT_EQ(8, white.buffer->GetBufferSize());
        const auto& storage = static_cast<NullVertexBuffer*>(white.buffer)->storage;
        uint32_t words[2];
        // Copied out, because reading the byte storage through a uint32_t pointer would break
        // aliasing rules.
        std::memcpy(words, storage.data(), 8);
        EXPECT_EQ(0xFFFFFFFFu, words[0]);
        EXPECT_EQ(0u, words[1]);

        // The buffer grows in place: the pointer from the first request stays valid and reports
        // the new size.
        EXPECT_EQ(white.buffer, device.GetDefaultVertexStream(0, 3).buffer);
        EXPECT_EQ(32, white.buffer->GetBufferSize());
        // Empties the record of calls, so the count below covers just the smaller request, which
        // must reuse the 32 bytes without an upload.
        device.ClearRecords();
        device.GetDefaultVertexStream(0, 2);
        EXPECT_EQ(32, white.buffer->GetBufferSize());
        EXPECT_EQ(0u, device.CountCalls("UpdateVertexBuffer"));

        // The other kind of stream has its own buffer.
        VertexStreamSource other = device.GetDefaultVertexStream(1, 5);
        EXPECT_NE(white.buffer, other.buffer);
        EXPECT_EQ(64, other.buffer->GetBufferSize());
        const auto& otherStorage = static_cast<NullVertexBuffer*>(other.buffer)->storage;
        // Byte 56 is the start of vertex 7, the last of the 8, so the values must fill the buffer
        // to its end, including the places added by rounding up.
        std::memcpy(words, otherStorage.data() + 56, 8);
        EXPECT_EQ(0x00FF0000u, words[0]);
        EXPECT_EQ(0x000000FFu, words[1]);
    }

    // Room for four events; the test below writes three.
    int s_PluginEvents[4];
    int s_PluginEventCount = 0;
    void PluginA(int32_t id) { s_PluginEvents[s_PluginEventCount++] = id; }
    // Ten times the ID, so an entry shows which callback wrote it: event 3 leaves 3 from PluginA
    // and 30 from PluginB.
    void PluginB(int32_t id) { s_PluginEvents[s_PluginEventCount++] = id * 10; }

    TEST(GfxDeviceTests, PluginEventsRunInOrderBetweenBeginAndEnd)
    {
        s_PluginEventCount = 0;
        ASSERT_TRUE(RegisterNativePluginRenderEvent(&PluginA));
        ASSERT_TRUE(RegisterNativePluginRenderEvent(&PluginB));
        RecordingGfxDevice detached;
        // No global device yet: nothing runs.
        detached.IssuePluginEvent(7);
        EXPECT_EQ(0, s_PluginEventCount);

        RecordingGfxDevice* device = ORVIX_NEW(RecordingGfxDevice, kMemGfxDevice)();
        SetGfxDevice(device);
        // Drops the calls recorded while the device was being installed, since the checks below
        // use positions in the list.
        device->ClearRecords();
        device->IssuePluginEvent(3);
        ASSERT_EQ(2, s_PluginEventCount);
        EXPECT_EQ(3, s_PluginEvents[0]);
        EXPECT_EQ(30, s_PluginEvents[1]);
        // Each callback has its own begin and end, so two callbacks give two pairs.
        EXPECT_EQ(2u, device->CountCalls("BeginPluginEvent"));
        EXPECT_EQ(2u, device->CountCalls("EndPluginEvent"));
        // Index 1 and not 0: one other call is recorded ahead of the first begin.
        EXPECT_EQ("BeginPluginEvent", device->calls[1]);
        // Begin and end both forget the cached state.
        EXPECT_EQ("InvalidateState", device->calls[2]);

        // Runs the callback it is given, whose 9 becomes the third entry.
        device->IssuePluginEventAndCallback(&PluginA, 9);
        EXPECT_EQ(9, s_PluginEvents[2]);
        // Registrations do not belong to the device, so destroying it is not relied on to remove
        // them.
        UnregisterNativePluginRenderEvent(&PluginA);
        UnregisterNativePluginRenderEvent(&PluginB);
        DestroyGfxDevice();
    }

    TEST(GfxDeviceTests, RenderTargetSizeAndRectangleFlips)
    {
        RecordingGfxDevice device;
        const int32_t maxSize = GetGraphicsCaps().maxRenderTextureSize;
        // The limit itself is allowed, and each side is tested alone so that one valid side cannot
        // hide the other.
        EXPECT_TRUE(device.IsRenderTargetSizeSupported(maxSize, maxSize));
        EXPECT_FALSE(device.IsRenderTargetSizeSupported(maxSize + 1, 1));
        EXPECT_FALSE(device.IsRenderTargetSizeSupported(1, maxSize + 1));

        // The new y is height - (y + h): 100 - (10 + 20) = 70. A negative result is clamped to 0
        // and the overhang taken from the height: y 90 with height 20 gives -10, so y 0 and height
        // 10. At y 120 the overhang of 40 exceeds the height, which stops at 0.
        const struct
        {
            RectInt in;
            int32_t height;
            int32_t y;
            int32_t h;
        } cases[] = {
            { { 0, 10, 50, 20 }, 100, 70, 20 },
            { { 0, 0, 50, 100 }, 100, 0, 100 },
            // Partly above the target: clamped at the top.
            { { 0, 90, 5, 20 }, 100, 0, 10 },
            { { 0, 120, 5, 20 }, 100, 0, 0 },
        };
        for (const auto& c : cases)
        {
            RectInt r = c.in;
            GfxDevice::FlipRectY(r, c.height);
            EXPECT_EQ(c.y, r.y) << c.in.y;
            EXPECT_EQ(c.h, r.height) << c.in.y;
            EXPECT_EQ(c.in.width, r.width);
        }
    }

    TEST(GfxDeviceTests, StateObjectsBuffersAndInvalidation)
    {
        RecordingGfxDevice device;
        GfxBlendState blend;
        blend.srcBlend = 5;
        const DeviceBlendState* a = device.CreateBlendState(blend);
        // State objects are shared by content: an equal description returns the same pointer.
        EXPECT_EQ(a, device.CreateBlendState(blend));
        blend.alphaToMask = 1;
        // The description is changed and used again; it must not be matched with the object made
        // from its earlier values.
        EXPECT_NE(a, device.CreateBlendState(blend));
        GfxRasterState raster;
        EXPECT_EQ(device.CreateRasterState(raster), device.CreateRasterState(raster));

        VertexBuffer* vb1 = device.CreateVertexBuffer();
        VertexBuffer* vb2 = device.CreateVertexBuffer();
        IndexBuffer* ib = device.CreateIndexBuffer();
        EXPECT_EQ(2u, device.GetVertexBufferCount());
        EXPECT_EQ(1u, device.GetIndexBufferCount());
        // The device keeps count of its buffers, so they are deleted through it and each deletion
        // is visible at once.
        device.DeleteVertexBuffer(vb1);
        EXPECT_EQ(1u, device.GetVertexBufferCount());
        device.DeleteVertexBuffer(vb2);
        device.DeleteIndexBuffer(ib);
        EXPECT_EQ(0u, device.GetVertexBufferCount());
        EXPECT_EQ(0u, device.GetIndexBufferCount());

        device.SetUserBackfaceMode(true);
        device.SetForceCullMode(1);
        // Invalidation also returns these two settings to their defaults: user backface off and
        // forced cull mode -1.
        device.InvalidateState();
        EXPECT_FALSE(device.GetUserBackfaceMode());
        EXPECT_EQ(-1, device.GetForceCullMode());
    }

    TEST(GfxDeviceTests, StatisticsSaveRestoreAndScreenMemory)
    {
        GfxDeviceStats fresh;
        EXPECT_EQ(49152, fresh.screenMemory);

        // The memory is width * height * (front + samples * (colour + depth)); the front buffer is
        // not multisampled. For 1024x768 that is 786432 * (4 + 4 * 8) = 28311552. The second row
        // keeps the initial 4 bytes for each buffer, so 12 bytes per pixel.
        const struct
        {
            int32_t w, h, color, front, depth, aa;
            int64_t memory;
        } cases[] = {
            { 1024, 768, 4, 4, 4, 4, 28311552 },
            // Negative byte counts keep the stored ones; sample count 0 multiplies by 1.
            { 100, 100, -1, -1, -1, 0, 100 * 100 * 12 },
            // Beyond 32 bits: kept exactly.
            { 16384, 16384, 4, 4, 4, 8, int64_t(16384) * 16384 * (4 + 8 * 8) },
        };
        for (const auto& c : cases)
        {
            GfxDeviceStats stats;
            stats.SetScreenParams(c.w, c.h, c.color, c.front, c.depth, c.aa);
            EXPECT_EQ(c.memory, stats.screenMemory) << c.w;
            EXPECT_EQ(c.w, stats.screenWidth);
        }
        GfxDeviceStats kept;
        kept.SetScreenParams(10, 10, 2, 3, 1, 2);
        // A negative sample count keeps the stored 2, unlike 0, which counts as 1. The result
        // stays 100 * (3 + 2 * 3) = 900.
        kept.SetScreenParams(10, 10, -1, -1, -1, -1);
        EXPECT_EQ(10 * 10 * (3 + 2 * (2 + 1)), kept.screenMemory);

        RecordingGfxDevice device;
        device.AddDrawCallStats(10, 30, 2);
        device.AddSetPassCall();
        device.GetFrameStats().renderTextureMemory = 500;
        device.SaveStats();
        device.ResetFrameStats();
        EXPECT_EQ(0, device.GetFrameStats().counters.drawCalls);
        // Changed between save and restore on purpose: restoring brings back the counters but
        // leaves this memory figure at its current 700, not the 500 it had when saved.
        device.GetFrameStats().renderTextureMemory = 700;
        device.RestoreStats();
        EXPECT_EQ(1, device.GetFrameStats().counters.drawCalls);
        EXPECT_EQ(10, device.GetFrameStats().counters.primitives);
        EXPECT_EQ(1, device.GetFrameStats().counters.setPassCalls);
        EXPECT_EQ(700, device.GetFrameStats().renderTextureMemory);

        // Counts past the 32-bit range (huge procedural draws) stop at its end instead of wrapping.
        GfxDeviceStats huge;
        huge.AddDrawCall(INT32_MAX, INT32_MAX, 1);
        // Primitives and vertices reach the limit separately: the vertex sum passes it by just 5,
        // while the primitive sum is twice the maximum.
        huge.AddDrawCall(INT32_MAX, 5, 1);
        huge.AddBatch(INT32_MAX, 1, 1);
        huge.AddBatch(INT32_MAX, 1, 1);
        EXPECT_EQ(INT32_MAX, huge.counters.primitives);
        EXPECT_EQ(INT32_MAX, huge.counters.vertices);
        // Batches do not add to the draw calls; only the two AddDrawCall calls count.
        EXPECT_EQ(2, huge.counters.drawCalls);
        EXPECT_EQ(INT32_MAX, huge.counters.staticBatchedPrimitives);
    }

    TEST(GfxDeviceRecordsTests, ChannelNamesBindingsAndPrimitiveCounts)
    {
        // Letter case is ignored and the whole name must match. TEXCOORD alone is channel 3 and a
        // digit is added to that, so TexCoord3 is 3 + 3 = 6, yet TEXCOORD0 is not accepted. A
        // known name repeated in a longer one does not match either.
        const struct
        {
            const char* name;
            int32_t channel;
        } names[] = {
            { "VERTEX", 0 }, { "normal", 1 }, { "Color", 2 }, { "TEXCOORD", 3 }, { "texcoord", 3 }, { "TEXCOORD0", -1 },
            { "TexCoord3", 6 }, { "TANGENT", 7 }, { "", -1 }, { "VERTEXVERTEXVERTEX", -1 },
        };
        for (const auto& c : names)
            EXPECT_EQ(c.channel, GetShaderChannelFromName(c.name)) << c.name;

        VertexChannelBindings bindings;
        // Source 2 without a target: its bit, 1 << 2 = 4, enters the source mask, but no target is
        // assigned.
        bindings.Bind(2, -1);
        EXPECT_EQ(0u, bindings.targetMask);
        EXPECT_EQ(4u, bindings.sourceMask);
        for (int8_t source : bindings.sourceOfTarget)
            EXPECT_EQ(-1, source);
        bindings.Bind(1, 5);
        // The table is indexed by target and holds the source; the target mask gains 1 << 5 = 32.
        EXPECT_EQ(1, bindings.sourceOfTarget[5]);
        EXPECT_EQ(32u, bindings.targetMask);

        // Counts triangles, lines or points. Topology 0 takes 3 vertices each, 1 is a strip (n -
        // 2, never below 0), 2 makes two triangles of every four vertices, so 8 give 4, 3 pairs
        // vertices and drops the odd one, 4 gives n - 1 and 5 gives n. An unknown topology gives
        // 0.
        const struct
        {
            int32_t topology, n, count;
        } counts[] = { { 0, 300, 100 }, { 1, 10, 8 }, { 1, 1, 0 }, { 2, 8, 4 }, { 3, 7, 3 }, { 4, 5, 4 }, { 5, 5, 5 }, { 9, 5, 0 } };
        for (const auto& c : counts)
            EXPECT_EQ(c.count, GetPrimitiveCount(c.topology, c.n)) << c.topology;
    }

    TEST(GfxDeviceRecordsTests, BuiltinParameterBlockStartsAsGiven)
    {
        RecordingGfxDevice device;
        const BuiltinShaderParamValues& block = device.GetBuiltinParamValues();
        for (int32_t i = 0; i < kBuiltinVectorCount; ++i)
        {
            const bool lightPosition = i >= 8 && i <= 15;
            // Vectors 8 to 15 start with x = 1, the others with 0; w starts at 0 throughout.
            EXPECT_EQ(lightPosition ? 1.0f : 0.0f, block.vectors[i].x) << i;
            EXPECT_EQ(0.0f, block.vectors[i].w) << i;
        }
        for (const Matrix4x4f& m : block.matrices)
            EXPECT_EQ(0.0f, m.m_Data[0]);
        const PassForge::TexEnv& tex = block.textures[23];
        EXPECT_EQ(5, tex.declaredDimension);
        // -1 marks the offset and the default name as not set, since 0 could be a real value; a
        // scale of 1 leaves coordinates unchanged.
        EXPECT_EQ(-1, tex.stOffset);
        EXPECT_EQ(1.0f, tex.uvScale[1]);
        EXPECT_EQ(-1, tex.defaultTextureName);
        EXPECT_EQ(Vector4f(0, 0, 0, 0).x, block.GetVector(500).x);
    }

    TEST(GfxDeviceRecordsTests, TextureIdMapKeysAndSizes)
    {
        LogCapture log;
        // Before Create there is no table, so the update is dropped with a message.
        TextureIdMap::Update(11, 5);
        EXPECT_TRUE(log.Contains("Texture ID 11 cannot be registered"));
        TextureIdMap::Create();
        EXPECT_EQ(32u, TextureIdMap::GetBucketCount());
        RecordingGfxDevice device;
        device.RegisterNativeTexture(11, 0x1234, 2);
        // The device call is the route by which IDs enter the map; an ID that is not in it reads
        // as 0.
        EXPECT_EQ(0x1234, TextureIdMap::Query(11));
        EXPECT_EQ(0, TextureIdMap::Query(12));
        // Cleared so that the count below covers just the two refused IDs.
        log.Clear();
        // The IDs -1 and -2 are refused, with one message each.
        TextureIdMap::Update(-1, 1);
        TextureIdMap::Update(-2, 1);
        EXPECT_EQ(2u, log.Messages().size());
        // Adds 17 IDs, 100 to 116, to ID 11 already there. That makes 18 entries, above the 16
        // that are half of 32 buckets.
        for (int32_t id = 100; id < 117; ++id)
            TextureIdMap::Update(id, id);
        // More than half of 32 buckets in use: the table has grown.
        EXPECT_EQ(64u, TextureIdMap::GetBucketCount());
        device.UnregisterNativeTexture(11);
        EXPECT_EQ(0, TextureIdMap::Query(11));
        // The removed ID is no longer counted, though the table has not been rebuilt since.
        EXPECT_EQ(17u, TextureIdMap::GetCount());
        TextureIdMap::Destroy();
        // A query after Destroy is allowed and finds nothing.
        EXPECT_EQ(0, TextureIdMap::Query(100));
    }

    TEST(GfxDeviceRecordsTests, RehashDropsDeletedSlots)
    {
        IntHashMap<int32_t, kMemGfxDevice> map;
        // These two keys mark free and erased slots, so they cannot serve as entries and are set
        // before the first insertion.
        map.set_empty_key(-1);
        map.set_deleted_key(-2);
        for (int32_t i = 0; i < 10; ++i)
            map[i] = i * 3;
        // Erasing keys 0 to 4 marks their slots as deleted; the rehash then carries over just the
        // live entries 5 to 9.
        for (int32_t i = 0; i < 5; ++i)
            map.erase(i);
        RehashIntHashMap(map);
        EXPECT_EQ(5u, map.size());
        // Values move together with their keys: 9 still gives 9 * 3 = 27.
        EXPECT_EQ(27, map[9]);
        EXPECT_EQ(map.end(), map.find(2));
    }
}
