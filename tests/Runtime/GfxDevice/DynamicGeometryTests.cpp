// Per-frame geometry on the recording device: dynamic-VBO chunks and their shared record pool,
// immediate mode and its shapes, dynamic batching, and geometry jobs filled on job threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImmediateMode.h"
#include "Runtime/Vertex/BatchingKernels.h"
#include "tests/Runtime/GfxDevice/Support/RecordingGfxDevice.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Capabilities are read when the device and its immediate-mode state are made.
    struct CapsScope
    {
        // The reset comes first, so only the two flags differ from the defaults. Declare the scope
        // before the device in a test: the device then reads these values when it is made, and is
        // destroyed before they are reset.
        explicit CapsScope(bool nativeQuads = false, bool immediateThroughVBO = false)
        {
            ResetGraphicsCaps();
            GetGraphicsCaps().hasNativeQuads = nativeQuads;
            GetGraphicsCaps().useDynamicVBOForImmediate = immediateThroughVBO;
        }
        // Goes back to the defaults and not to the values found on entry, so an inner scope would
        // also undo the flags of an outer one.
        ~CapsScope() { ResetGraphicsCaps(); }
    };

    TEST(DynamicVBOTests, EmptyChunkAndQuadExpansion)
    {
        CapsScope caps;
        RecordingGfxDevice device;
        DynamicVBO& vbo = device.GetDynamicVBO();
        DynamicVBOChunkHandle empty;
        // Drops what the device recorded while it was set up, so the counts below belong to the
        // chunk calls alone.
        device.ClearRecords();
        // Zero vertices and zero indices still count as success. The caller gets null pointers and
        // no buffer write is begun, so callers must test the pointers and not just the result.
        ASSERT_TRUE(vbo.GetChunk(20, 0, 0, kPrimitiveTriangles, empty));
        EXPECT_EQ(nullptr, empty.vertexData);
        EXPECT_EQ(nullptr, empty.indexData);
        EXPECT_EQ(0u, device.CountCalls("BeginVertexBufferWrite"));
        vbo.ReleaseChunk(empty, 0, 0);

        DynamicVBOChunkHandle quads;
        // Eight vertices and no indices, asked for as quads on a device without native quads: the
        // VBO has to supply the indices itself.
        ASSERT_TRUE(vbo.GetChunk(12, 8, 0, kPrimitiveQuads, quads));
        ASSERT_NE(nullptr, quads.vertexData);
        vbo.ReleaseChunk(quads, 8, 0);
        // The chunk record is rewritten on the way: two quads of four vertices become triangles
        // with 2 * 6 = 12 indices.
        EXPECT_EQ(kPrimitiveTriangles, quads.chunk->topology);
        EXPECT_EQ(12, quads.chunk->indexCount);
        ASSERT_FALSE(device.unmaps.empty());
        // The index write is the last one ended, so it is the one at the back of the list.
        const RecordedUnmap& indices = device.unmaps.back();
        ASSERT_FALSE(indices.vertexBuffer);
        // Twelve 16-bit indices take 24 bytes.
        ASSERT_EQ(24u, indices.bytes.size());
        // Each quad a, b, c, d is split into a, b, c and a, c, d. The second quad starts at vertex
        // 4.
        const uint16_t expected[12] = { 0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7 };
        EXPECT_EQ(0, std::memcmp(expected, indices.bytes.data(), sizeof(expected)));

        // Drawn as triangles from the chunk's own buffers.
        vbo.DrawChunk(quads, VertexChannelBindings(), nullptr, 0, 0, 0, 0, 0);
        ASSERT_EQ(1u, device.draws.size());
        EXPECT_EQ(kPrimitiveTriangles, device.draws[0].range.topology);
        EXPECT_EQ(12, device.draws[0].range.indexCount);

        // The same handle again, without indices: only its vertex write is ended.
        device.ClearRecords();
        ASSERT_TRUE(vbo.GetChunk(12, 4, 0, kPrimitiveTriangles, quads));
        vbo.ReleaseChunk(quads, 4, 0);
        EXPECT_EQ(1u, device.CountCalls("EndVertexBufferWrite"));
        EXPECT_EQ(0u, device.CountCalls("EndIndexBufferWrite"));
        device.RecycleDynamicVBO();
    }

    TEST(DynamicVBOTests, BufferModesAndGrowth)
    {
        CapsScope caps;
        {
            // Mode 1: every chunk takes the next buffer; after a recycle the frame starts at buffer 1.
            RecordingGfxDevice device;
            // The mode is set before the dynamic VBO is first asked for. Keep this order in each
            // of the three blocks.
            device.dynamicVBOMode = 1;
            GenericDynamicVBO& vbo = static_cast<GenericDynamicVBO&>(device.GetDynamicVBO());
            DynamicVBOChunkHandle a, b, c;
            ASSERT_TRUE(vbo.GetChunk(4, 4, 0, kPrimitiveTriangles, a));
            vbo.ReleaseChunk(a, 4, 0);
            ASSERT_TRUE(vbo.GetChunk(4, 4, 0, kPrimitiveTriangles, b));
            vbo.ReleaseChunk(b, 4, 0);
            // Two chunks of the same frame land in different buffers although both would be small
            // enough to share one.
            EXPECT_EQ(vbo.GetVertexBuffer(0), a.chunk->vertexBuffer);
            EXPECT_EQ(vbo.GetVertexBuffer(1), b.chunk->vertexBuffer);
            vbo.RecycleFrame();
            ASSERT_TRUE(vbo.GetChunk(4, 4, 0, kPrimitiveTriangles, c));
            EXPECT_EQ(vbo.GetVertexBuffer(1), c.chunk->vertexBuffer);
            vbo.ReleaseChunk(c, 4, 0);
            vbo.RecycleFrame();
        }
        {
            // Mode 2: a chunk that would end exactly at the buffer's end moves on.
            RecordingGfxDevice device;
            device.dynamicVBOMode = 2;
            device.dynamicVBOMinVertexBytes = 64;
            GenericDynamicVBO& vbo = static_cast<GenericDynamicVBO&>(device.GetDynamicVBO());
            DynamicVBOChunkHandle a, b, c;
            // Fills bytes 0 to 31 of the 64. The next chunk takes 32 to 47, and the third would
            // take 48 to 63 and so end exactly at 64, which sends it to buffer 1.
            ASSERT_TRUE(vbo.GetChunk(16, 2, 0, kPrimitiveTriangles, a));
            vbo.ReleaseChunk(a, 2, 0);
            ASSERT_TRUE(vbo.GetChunk(16, 1, 0, kPrimitiveTriangles, b));
            vbo.ReleaseChunk(b, 1, 0);
            EXPECT_EQ(a.chunk->vertexBuffer, b.chunk->vertexBuffer);
            EXPECT_EQ(32, b.chunk->vertexByteOffset);
            ASSERT_TRUE(vbo.GetChunk(16, 1, 0, kPrimitiveTriangles, c));
            vbo.ReleaseChunk(c, 1, 0);
            EXPECT_EQ(vbo.GetVertexBuffer(1), c.chunk->vertexBuffer);
            vbo.RecycleFrame();
        }
        {
            // Mode 0: buffer 1 holds 64 bytes after the second frame; a request of 100 grows it to 128.
            RecordingGfxDevice device;
            device.dynamicVBOMode = 0;
            GenericDynamicVBO& vbo = static_cast<GenericDynamicVBO&>(device.GetDynamicVBO());
            DynamicVBOChunkHandle a, b, c;
            // With a stride of 1 the vertex count is also the byte count, which keeps the sizes
            // below easy to read.
            ASSERT_TRUE(vbo.GetChunk(1, 64, 0, kPrimitiveTriangles, a));
            vbo.ReleaseChunk(a, 64, 0);
            vbo.RecycleFrame();
            ASSERT_TRUE(vbo.GetChunk(1, 64, 0, kPrimitiveTriangles, b));
            vbo.ReleaseChunk(b, 64, 0);
            vbo.RecycleFrame();
            EXPECT_EQ(vbo.GetVertexBuffer(1), b.chunk->vertexBuffer);
            EXPECT_EQ(64, vbo.GetVertexBuffer(1)->GetBufferSize());
            // The third frame is served from buffer 1 again, now too small. It ends up with 128
            // bytes and not the exact 100, so a slightly larger request later need not grow it
            // again.
            ASSERT_TRUE(vbo.GetChunk(1, 100, 0, kPrimitiveTriangles, c));
            vbo.ReleaseChunk(c, 100, 0);
            EXPECT_EQ(vbo.GetVertexBuffer(1), c.chunk->vertexBuffer);
            EXPECT_EQ(128, vbo.GetVertexBuffer(1)->GetBufferSize());
            vbo.RecycleFrame();
        }
    }

    TEST(DynamicVBOTests, FrameNumbersSkipMinusOne)
    {
        CapsScope caps;
        RecordingGfxDevice device;
        DynamicVBO& vbo = device.GetDynamicVBO();
        // The frame number is static and shared by all dynamic VBOs, so the test puts it back at
        // the end for the tests that follow.
        const int32_t saved = GenericDynamicVBO::GetFrameNumber();
        GenericDynamicVBO::SetFrameNumber(-3);
        // From -3 the recycles give -2, then 0, then 1. The value -1 is left out because it marks
        // a chunk record that was never stamped with a frame.
        const int32_t expected[] = { -2, 0, 1 };
        for (int32_t frame : expected)
        {
            vbo.RecycleFrame();
            EXPECT_EQ(frame, GenericDynamicVBO::GetFrameNumber());
        }
        GenericDynamicVBO::SetFrameNumber(saved);
    }

    // One instance is shared by all eight job indices. It only points at the test's own objects,
    // which must outlive the SyncFence call.
    struct PoolJob
    {
        DynamicVBO* vbo;
        std::atomic<int32_t>* taken;
    };

    // The job index is ignored: each index does the same 300 takes, so the expected total does not
    // depend on which thread runs which index.
    void TakeRecords(void* userData, uint32_t)
    {
        PoolJob& job = *static_cast<PoolJob*>(userData);
        for (int32_t i = 0; i < 300; ++i)
        {
            // Only a record in its fresh state is counted, with both topology and frame at -1. A
            // null, or a record still carrying old values, leaves the total short. Relaxed order
            // is enough for the counter, since the total is read after the fence.
            DynamicVBOChunk* record = job.vbo->AllocateChunkHandle();
            if (record != nullptr && record->topology == -1 && record->frame == -1)
                job.taken->fetch_add(1, std::memory_order_relaxed);
        }
    }

    // Eight job threads take records from the shared pool at once; every record comes back whole.
    TEST(DynamicVBOTests, ChunkRecordsFromEightJobThreads)
    {
        CapsScope caps;
        // The scheduler is made before the device and destroyed after the inner block has ended,
        // so it outlives everything that schedules on it.
        CreateJobScheduler(8);
        {
            RecordingGfxDevice device;
            DynamicVBO& vbo = device.GetDynamicVBO();
            vbo.RecycleFrame();
            // The pool is static, so records may already be in use. The test therefore compares
            // against this starting count.
            const int32_t before = GenericDynamicVBO::GetChunkRecordsInUse();
            std::atomic<int32_t> taken{ 0 };
            PoolJob job = { &vbo, &taken };
            JobFence fence;
            // Eight indices of 300 takes each make 2400 records.
            ScheduleJobParallelFor(fence, &TakeRecords, &job, 8, nullptr);
            SyncFence(fence);
            EXPECT_EQ(8 * 300, taken.load());
            EXPECT_EQ(before + 8 * 300, GenericDynamicVBO::GetChunkRecordsInUse());
            // Never stamped (frame -1 is not after any frame): all of them go back.
            vbo.RecycleFrame();
            // The pool is expected to be wholly empty here, not just back at the earlier count.
            EXPECT_EQ(0, GenericDynamicVBO::GetChunkRecordsInUse());
        }
        DestroyJobScheduler();
    }

    // Immediate-mode positions of a draw, as the recorded vertex bytes hold them.
    float DrawnX(const RecordedDraw& draw, int32_t i)
    {
        return draw.Vertex(i)[0];
    }

    TEST(ImmediateModeTests, SphereIsOneTriangleDraw)
    {
        CapsScope caps;
        RecordingGfxDevice device;
        device.ImmediateShape(1.0f, 2.0f, 3.0f, 0.5f, kImmediateShapeSphere);
        ASSERT_EQ(1u, device.draws.size());
        const RecordedDraw& draw = device.draws[0];
        EXPECT_EQ(kPrimitiveTriangles, draw.range.topology);
        // 108 vertices without indices are 36 separate triangles.
        EXPECT_EQ(108, draw.range.vertexCount);
        EXPECT_FALSE(draw.indexed);
        EXPECT_EQ(88u, draw.stride);
        // Every corner lies on the circumsphere of radius 0.5 * 1.258408 around the centre.
        for (int32_t i = 0; i < 108; ++i)
        {
            const float* p = draw.Vertex(i);
            const float d = std::sqrt((p[0] - 1) * (p[0] - 1) + (p[1] - 2) * (p[1] - 2) + (p[2] - 3) * (p[2] - 3));
            // The expected distance is 0.5 * 1.258408 = 0.629204. The tolerance of 0.002 leaves
            // room for float rounding in the positions.
            EXPECT_NEAR(0.5f * 1.258408f, d, 2e-3f) << i;
        }

        // Unlike the sphere, the cube is indexed: six faces with 4 vertices each give 24 vertices,
        // and 6 indices each give 36.
        device.ImmediateShape(0, 0, 0, 1.0f, kImmediateShapeCube);
        ASSERT_EQ(2u, device.draws.size());
        EXPECT_EQ(36, device.draws[1].range.indexCount);
        EXPECT_EQ(24, device.draws[1].range.vertexCount);

        LogCapture log;
        // The value 2 is neither of the shapes used above. It must be reported in the log and
        // leave the draw count at 2.
        device.ImmediateShape(0, 0, 0, 1.0f, 2);
        EXPECT_TRUE(log.Contains("Unknown ImmediateShape"));
        EXPECT_EQ(2u, device.draws.size());
    }

    TEST(ImmediateModeTests, LongStripContinuesInTheNextBatch)
    {
        // Both ways of storing the vertices, with and without the dynamic VBO, must split the
        // strip at the same place.
        for (bool throughVBO : { false, true })
        {
            SCOPED_TRACE(throughVBO);
            CapsScope caps(false, throughVBO);
            RecordingGfxDevice device;
            device.ImmediateBegin(kPrimitiveTriangleStrip, nullptr);
            // x counts from 1, so each vertex can be recognised in the recorded draws by its
            // position.
            for (int32_t i = 1; i <= 1000; ++i)
                device.ImmediateVertex(float(i), 0.0f, 0.0f);
            device.ImmediateEnd();
            ASSERT_EQ(2u, device.draws.size());
            // A batch holds 768 vertices. A strip needs its last two vertices to go on, so the
            // next batch begins with copies of 767 and 768: 1000 - 768 + 2 = 234.
            EXPECT_EQ(768, device.draws[0].range.vertexCount);
            EXPECT_EQ(234, device.draws[1].range.vertexCount);
            EXPECT_EQ(1.0f, DrawnX(device.draws[0], 0));
            // The first batch draws 766 triangles, an even number, so the triangle 767, 768, 769
            // that opens the second batch keeps the winding it had in the unbroken strip.
            EXPECT_EQ(767.0f, DrawnX(device.draws[1], 0));
            EXPECT_EQ(768.0f, DrawnX(device.draws[1], 1));
            EXPECT_EQ(769.0f, DrawnX(device.draws[1], 2));
            EXPECT_EQ(1000.0f, DrawnX(device.draws[1], 233));
            device.RecycleDynamicVBO();
        }
    }

    TEST(ImmediateModeTests, CountsQuadsAndCurrentAttributes)
    {
        {
            CapsScope caps;
            RecordingGfxDevice device;
            device.ImmediateBegin(kPrimitiveTriangles, nullptr);
            for (int32_t i = 0; i < 1000; ++i)
                device.ImmediateVertex(0, 0, 0);
            device.ImmediateEnd();
            ASSERT_EQ(2u, device.draws.size());
            // A triangle list needs no copied vertices: 768 divides by 3, so no triangle is cut,
            // and the second batch holds just the remaining 232.
            EXPECT_EQ(768, device.draws[0].range.vertexCount);
            EXPECT_EQ(232, device.draws[1].range.vertexCount);

            // Two vertices make no triangle: released, not drawn.
            device.ClearRecords();
            device.ImmediateBegin(kPrimitiveTriangles, nullptr);
            device.ImmediateVertex(0, 0, 0);
            device.ImmediateVertex(0, 0, 0);
            device.ImmediateEnd();
            EXPECT_TRUE(device.draws.empty());
            // The write that was opened for the two vertices still has to be ended, even though
            // nothing is drawn.
            EXPECT_EQ(1u, device.CountCalls("EndVertexBufferWrite"));

            // Quads without native support go through the quad index buffer.
            device.ImmediateBegin(kPrimitiveQuads, nullptr);
            // Unit 5 is set to a value that must not turn up in units 0 and 3, which are checked
            // below and were never set.
            device.ImmediateTexCoord(5, 9, 9, 9);
            device.ImmediateColor(0.5f, 0.25f, 1.0f, 1.0f);
            // Colour and texture coordinates are current state: set once here, they are copied
            // into the vertices that follow. Unit 1 therefore reads 7, 8, 9, and its second
            // component is the 8 checked below.
            device.ImmediateTexCoord(1, 7, 8, 9);
            for (int32_t i = 0; i < 8; ++i)
                device.ImmediateVertex(float(i), 0, 0);
            device.ImmediateEnd();
            ASSERT_EQ(1u, device.draws.size());
            const RecordedDraw& draw = device.draws[0];
            EXPECT_EQ(kPrimitiveTriangles, draw.range.topology);
            // Eight vertices are two quads, so 2 * 6 = 12 indices.
            EXPECT_EQ(12, draw.range.indexCount);
            // The quad is split along the same diagonal as in the dynamic VBO chunks, but each
            // triangle starts at another corner: 1, 2, 0 here against 0, 1, 2 there. The winding
            // is the same.
            const uint16_t expected[6] = { 1, 2, 0, 2, 3, 0 };
            EXPECT_EQ(0, std::memcmp(expected, draw.indices.data(), sizeof(expected)));
            // The recorded bytes are read back as the vertex record itself, so this relies on the
            // draw using exactly that layout.
            const ImmediateVertexRecord& v = *reinterpret_cast<const ImmediateVertexRecord*>(draw.Vertex(0));
            EXPECT_EQ(0.25f, v.color[1]);
            EXPECT_EQ(8.0f, v.texCoords[1][1]);
            EXPECT_EQ(0.0f, v.texCoords[0][0]);
            EXPECT_EQ(0.0f, v.texCoords[3][0]);
        }
        {
            // With native quads the eight vertices are drawn as they are, without indices or a
            // change of topology.
            CapsScope caps(true);
            RecordingGfxDevice device;
            device.ImmediateBegin(kPrimitiveQuads, nullptr);
            for (int32_t i = 0; i < 8; ++i)
                device.ImmediateVertex(0, 0, 0);
            device.ImmediateEnd();
            ASSERT_EQ(1u, device.draws.size());
            EXPECT_EQ(kPrimitiveQuads, device.draws[0].range.topology);
            EXPECT_FALSE(device.draws[0].indexed);
            EXPECT_EQ(8, device.draws[0].range.vertexCount);
        }
    }

    // A unit quad part: four 12-byte positions and its indices.
    struct QuadPart
    {
        float positions[4][3] = { { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 }, { 0, 1, 0 } };
        // Quad indices, four for each part. The batch has to turn them into six triangle indices.
        uint16_t indices[4] = { 0, 1, 2, 3 };
    };

    TEST(DynamicBatchingTests, TenQuadsAreOneTriangleDraw)
    {
        CapsScope caps;
        RecordingGfxDevice device;
        VertexChannelsLayout layout = {};
        // Positions are three floats from the start of each vertex, which matches the 12-byte rows
        // of QuadPart.
        layout.channels[kShaderChannelVertex] = ChannelInfo{ 0, 0, kChannelFormatFloat, 3 };
        QuadPart quad;
        // Room is asked for in the part's own terms: ten quads with 4 vertices and 4 indices each
        // make 40 and 40. The growth to 60 triangle indices is the batch's concern.
        ASSERT_TRUE(device.BeginDynamicBatching(VertexChannelBindings(), 1, 12, nullptr, 40, 40, kPrimitiveQuads));
        Matrix4x4f matrices[10];
        for (int32_t i = 0; i < 10; ++i)
        {
            // The parts are spaced 10 units apart in x, so a vertex shows which matrix moved it.
            matrices[i].SetTranslate(Vector3f(float(i) * 10.0f, 0.0f, 0.0f));
            device.DynamicBatchMeshPart(DynamicBatchMeshPart{ &matrices[i], &layout, quad.positions, 4, quad.indices, 4, 0 });
        }
        device.EndDynamicBatching(0);

        ASSERT_EQ(1u, device.draws.size());
        const RecordedDraw& draw = device.draws[0];
        EXPECT_EQ(kPrimitiveTriangles, draw.range.topology);
        EXPECT_EQ(60, draw.range.indexCount);
        EXPECT_EQ(1, device.GetFrameStats().counters.drawCalls);
        // 60 indices are 20 triangles. The other counters keep the source view: ten objects with
        // 40 vertices, all in a single draw call.
        EXPECT_EQ(20, device.GetFrameStats().counters.primitives);
        EXPECT_EQ(10, device.GetFrameStats().counters.objects);
        EXPECT_EQ(40, device.GetFrameStats().counters.vertices);
        // The eighth mesh part (index 7): its quad (a, b, c, a, c, d) rebased to its vertices, moved by its own matrix.
        const uint16_t eighthPart[6] = { 28, 29, 30, 28, 30, 31 };
        // Seven parts come before it, so its indices start at 7 * 6 = 42 and its vertices at 7 * 4
        // = 28.
        EXPECT_EQ(0, std::memcmp(eighthPart, draw.indices.data() + 42, sizeof(eighthPart)));
        // Vertex takes a position in the index list here, as the batch has only 40 vertices. Index
        // 43 is vertex 29, the second corner of the eighth quad: 1 + 7 * 10 = 71.
        EXPECT_EQ(71.0f, draw.Vertex(43)[0]);
        // Drawn with an identity world matrix.
        EXPECT_EQ(1u, device.CountCalls("SetWorldMatrixAndType 0"));
        EXPECT_FALSE(device.IsDynamicBatchOpen());
        device.RecycleDynamicVBO();
    }

    TEST(DynamicBatchingTests, StripsJoinAndCountsFollowTheTopology)
    {
        uint16_t batch[32] = {};
        const uint16_t first[3] = { 0, 1, 2 };
        const uint16_t second[4] = { 0, 1, 2, 3 };
        // The result is the number of indices added, which is also where the next part is written.
        uint32_t n = AppendBatchIndices(kBatchTriangleStrip, first, 3, 0, batch, 0);
        // Odd count: the last index is doubled.
        EXPECT_EQ(4u, n);
        // The second strip's indices are raised by 3, the vertices already in the batch. It is
        // joined by repeating the last index, 2, and its own first index, 3. That adds six
        // indices, and the triangles across the join have no area.
        n += AppendBatchIndices(kBatchTriangleStrip, second, 4, 3, batch, n);
        // The second strip starts at position 6. Doubling the odd strip's last index keeps this
        // position even, so the second strip's triangles keep their winding.
        const uint16_t expected[] = { 0, 1, 2, 2, 2, 3, 3, 4, 5, 6 };
        ASSERT_EQ(sizeof(expected) / 2, n);
        EXPECT_EQ(0, std::memcmp(expected, batch, sizeof(expected)));
        // Eight quad indices are two quads, which need 2 * 6 = 12 as triangles.
        EXPECT_EQ(12u, MaxBatchIndicesForPart(kBatchQuads, 8));

        CapsScope caps;
        RecordingGfxDevice device;
        // Quads asked for 8 indices reserve 12.
        device.ClearRecords();
        // The index write must therefore be opened for 12 indices of 2 bytes, 24 bytes in all.
        ASSERT_TRUE(device.BeginDynamicBatching(VertexChannelBindings(), 1, 12, nullptr, 8, 8, kPrimitiveQuads));
        EXPECT_EQ(1u, device.CountCalls("BeginIndexBufferWrite"));
        // Looks only at the last recorded call, so it depends on the index write being begun after
        // the vertex write.
        EXPECT_NE(std::string::npos, device.calls.back().find(", 24"));
        // No part was added, yet the batch must still be ended before another can begin on this
        // device.
        device.EndDynamicBatching(0);

        // 300 triangle indices: 100 primitives, one draw call.
        std::vector<uint16_t> indices(300);
        std::vector<float> positions(300 * 3, 0.0f);
        for (uint16_t i = 0; i < 300; ++i)
            indices[i] = i;
        VertexChannelsLayout layout = {};
        layout.channels[kShaderChannelVertex] = ChannelInfo{ 0, 0, kChannelFormatFloat, 3 };
        const Matrix4x4f identity;
        // The device has already been through an empty batch, so the counters are cleared to count
        // the next one alone.
        device.ResetFrameStats();
        ASSERT_TRUE(device.BeginDynamicBatching(VertexChannelBindings(), 1, 12, nullptr, 300, 300, kPrimitiveTriangles));
        device.DynamicBatchMeshPart(DynamicBatchMeshPart{ &identity, &layout, positions.data(), 300, indices.data(), 300, 0 });
        device.EndDynamicBatching(0);
        EXPECT_EQ(1, device.GetFrameStats().counters.drawCalls);
        EXPECT_EQ(100, device.GetFrameStats().counters.primitives);
        device.RecycleDynamicVBO();
    }

    // started and release are shared by all jobs, while value and thread belong to one job. The
    // job writes thread, and the test reads it only after the job's fence has ended.
    struct FillJob
    {
        std::atomic<int32_t>* started;
        std::atomic<bool>* release;
        uint8_t value;
        std::thread::id thread;
    };

    // Waits until the test lets it go, so an unmap before the fence would see unwritten memory.
    void FillBuffers(void* jobData, GeometryJobOutput& output)
    {
        FillJob& job = *static_cast<FillJob*>(jobData);
        job.thread = std::this_thread::get_id();
        // Counted before the wait, so the test can see that all jobs are running at once while
        // none has written yet.
        job.started->fetch_add(1);
        while (!job.release->load())
            std::this_thread::yield();
        // A buffer that could not be mapped arrives as null, and a job may have no index buffer,
        // so the two pointers are tested separately.
        if (output.vertexData != nullptr)
            std::memset(output.vertexData, job.value, output.vertexSize);
        if (output.indexData != nullptr)
            std::memset(output.indexData, job.value + 1, output.indexSize);
    }

    TEST(GeometryJobTests, JobsFillMappedBuffersAndUnmapAfterTheirFence)
    {
        CapsScope caps;
        enum { kJobs = 4 };
        // As many job threads as jobs are needed: each job holds its thread until all have
        // started, so with fewer threads the test would wait for ever.
        CreateJobScheduler(kJobs);
        {
            RecordingGfxDevice device;
            std::atomic<int32_t> started{ 0 };
            std::atomic<bool> release{ false };
            // One vertex buffer more than index buffers: the extra entry is the job whose buffer
            // cannot be mapped, and it has no indices.
            VertexBuffer* vertices[kJobs + 1];
            IndexBuffer* indices[kJobs];
            FillJob jobs[kJobs + 1];
            GeometryJobOutput outputs[kJobs + 1];
            GeometryJobInstruction instructions[kJobs + 1];
            for (int32_t i = 0; i <= kJobs; ++i)
            {
                vertices[i] = device.CreateVertexBuffer();
                // The values are 0x10, 0x20 and so on, and the index bytes are one higher, so no
                // two writes share a byte value and a mix-up between buffers shows.
                jobs[i] = FillJob{ &started, &release, uint8_t(0x10 * (i + 1)), std::thread::id() };
                GeometryJobInstruction& in = instructions[i];
                // A fence for each job, so that each can be ended, and its buffers unmapped, on
                // its own.
                in.fence = device.CreateGeometryJobFence();
                in.output = &outputs[i];
                in.jobData = &jobs[i];
                in.vertexBuffer = vertices[i];
                // The range starts inside the buffer: 32 + 64 = 96, exactly the size of the
                // storage made below.
                in.vertexOffset = 32;
                in.vertexBytes = 64;
                // The last job's buffer has no storage: it cannot be mapped.
                if (i == kJobs)
                    continue;
                // Null data only gives the buffer its 96 bytes of storage, which it needs before
                // it can be mapped.
                device.UpdateVertexBuffer(vertices[i], 0, 1, 96, nullptr, 0);
                indices[i] = device.CreateIndexBuffer();
                device.UpdateIndexBuffer(indices[i], 0, 1, 16, nullptr, 0);
                in.indexBuffer = indices[i];
                in.indexBytes = 16;
            }
            device.ClearRecords();
            device.ScheduleGeometryJobs(&FillBuffers, instructions, kJobs);
            // Every job runs on a worker and holds until all have started.
            while (started.load() < kJobs)
                std::this_thread::yield();
            release.store(true);
            // Ending a job waits for its fence and then unmaps its vertex buffer followed by its
            // index buffer. Ending them in order puts job i at entries 2 * i and 2 * i + 1 of the
            // recorded list.
            for (int32_t i = 0; i < kJobs; ++i)
                device.EndGeometryJob(instructions[i].fence);
            ASSERT_EQ(size_t(2 * kJobs), device.unmaps.size());
            for (int32_t i = 0; i < kJobs; ++i)
            {
                EXPECT_NE(std::this_thread::get_id(), jobs[i].thread);
                const RecordedUnmap& vertexUnmap = device.unmaps[size_t(2 * i)];
                const RecordedUnmap& indexUnmap = device.unmaps[size_t(2 * i + 1)];
                EXPECT_EQ(vertices[i], vertexUnmap.buffer);
                // Only the mapped range of 64 bytes is recorded, not the whole 96-byte buffer.
                ASSERT_EQ(64u, vertexUnmap.bytes.size());
                for (uint8_t byte : vertexUnmap.bytes)
                    EXPECT_EQ(jobs[i].value, byte);
                ASSERT_EQ(16u, indexUnmap.bytes.size());
                for (uint8_t byte : indexUnmap.bytes)
                    EXPECT_EQ(jobs[i].value + 1, byte);
            }

            // Ending the same fence again does nothing.
            device.ClearRecords();
            // The first ending made the fence invalid, so a caller may end it twice without a
            // second unmap.
            device.EndGeometryJob(instructions[0].fence);
            EXPECT_TRUE(device.unmaps.empty());
            EXPECT_FALSE(device.IsGeometryJobFenceValid(instructions[0].fence));

            // A job whose buffer cannot be mapped gets null data and its entry unmaps nothing.
            device.ScheduleGeometryJobs(&FillBuffers, &instructions[kJobs], 1);
            // Read before the fence is ended, so the null must already be in place when scheduling
            // returns. The job still runs, and gets through because release has stayed true since
            // the first round.
            EXPECT_EQ(nullptr, outputs[kJobs].vertexData);
            device.EndGeometryJob(instructions[kJobs].fence);
            EXPECT_EQ(0u, device.CountCalls("EndVertexBufferWrite"));

            // The job frame is closed before the buffers it worked on are deleted.
            device.EndGeometryJobFrame();
            for (int32_t i = 0; i < kJobs; ++i)
                device.DeleteIndexBuffer(indices[i]);
            for (VertexBuffer* buffer : vertices)
                device.DeleteVertexBuffer(buffer);
        }
        DestroyJobScheduler();
    }

    // For these jobs the sizes are counts and not bytes: vertexSize is multiplied by the stride of
    // 4, and indexSize is the number of 16-bit indices. FillBuffers gets bytes instead.
    void WriteCounts(void* jobData, GeometryJobOutput& output)
    {
        const uint8_t value = *static_cast<const uint8_t*>(jobData);
        std::memset(output.vertexData, value, output.vertexSize * 4);
        for (uint32_t i = 0; i < output.indexSize; ++i)
            static_cast<uint16_t*>(output.indexData)[i] = value;
    }

    TEST(GeometryJobTests, DynamicVBOJobsShareOneChunk)
    {
        CapsScope caps;
        CreateJobScheduler(4);
        // One small and one large set of jobs, because the order in which they are laid out in the
        // chunk differs between the two.
        for (int32_t count : { 3, 250 })
        {
            SCOPED_TRACE(count);
            RecordingGfxDevice device;
            std::vector<uint8_t> values(static_cast<size_t>(count));
            std::vector<GeometryJobOutput> outputs(static_cast<size_t>(count));
            std::vector<GeometryJobInstruction> instructions(static_cast<size_t>(count));
            // All instructions share this fence, so a single EndGeometryJob call finishes the
            // whole set.
            const GeometryJobFence fence = device.CreateGeometryJobFence();
            for (int32_t i = 0; i < count; ++i)
            {
                // Values run from 1 to at most 250, so they fit a byte and are never zero. The
                // check for zero bytes at the end relies on this.
                values[size_t(i)] = uint8_t(i + 1);
                GeometryJobInstruction& in = instructions[size_t(i)];
                in.fence = fence;
                in.output = &outputs[size_t(i)];
                in.jobData = &values[size_t(i)];
                in.stride = 4;
                // Each job has one vertex more than the one before, which makes the sizes differ
                // and the sorting visible.
                in.vertexCount = i + 1;
                in.indexCount = 2;
            }
            DynamicVBOChunkHandle chunk;
            device.ScheduleDynamicVBOGeometryJobs(&WriteCounts, instructions.data(), count, kPrimitiveTriangles, &chunk);
            device.EndGeometryJob(fence);
            ASSERT_NE(nullptr, chunk.chunk);
            // The sum 1 + 2 + ... + count: 6 vertices for 3 jobs and 31375 for 250.
            const int32_t total = count * (count + 1) / 2;
            EXPECT_EQ(total, chunk.chunk->vertexCount);
            EXPECT_EQ(count * 2, chunk.chunk->indexCount);
            // The data of the first instruction, which has the smallest job with a single vertex.
            // In the caller's order the second job therefore starts 1 * 4 bytes later.
            const uint8_t* base = static_cast<const uint8_t*>(outputs[0].vertexData);
            if (count < 128)
            {
                // Sorted largest first: the last instruction's job got the front of the chunk.
                EXPECT_LT(static_cast<const uint8_t*>(outputs[size_t(count - 1)].vertexData), base);
            }
            else
            {
                // Left in the caller's order.
                EXPECT_EQ(base + 4, static_cast<const uint8_t*>(outputs[1].vertexData));
            }
            // The jobs share one chunk, so the first unmap holds the vertices of all of them: 24
            // bytes for 3 jobs.
            const RecordedUnmap& written = device.unmaps[0];
            ASSERT_TRUE(written.vertexBuffer);
            ASSERT_EQ(size_t(total) * 4, written.bytes.size());
            // A zero byte would be a gap that no job wrote, caused by a wrong offset or by an
            // unmap ahead of the fence.
            size_t zeros = 0;
            for (uint8_t byte : written.bytes)
                zeros += byte == 0;
            EXPECT_EQ(0u, zeros);
            device.RecycleDynamicVBO();
        }
        DestroyJobScheduler();
    }
}
