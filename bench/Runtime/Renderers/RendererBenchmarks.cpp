// Renderers and their geometry, each beside the code it is measured against: dynamic batching of
// 300-vertex meshes beside the same nodes drawn one by one; the batch vertex transform (on a layout
// the packed kernels serve, and on its general per-channel path) beside the packed stream kernels
// and a plain loop; the queued-renderer walk and world-bounds refresh at 1k
// and 10k renderers beside a plain TransformAABB loop; the packed four-plane box test beside the
// scalar one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Math/Simd/TransformVertexStream.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Meshes/BoundsGeometry.h"
#include "Runtime/Meshes/MeshSamples.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/RegisterRendererClasses.h"
#include "Runtime/Vertex/BatchingKernels.h"

namespace
{
    // The classes, message tables and a null device, once.
    void EnsureEnvironment()
    {
        static bool s_Done = false;
        if (s_Done)
            return;
        // The flag is a plain static set before the work starts, so a nested call returns at once.
        // It does not make a second thread wait for the setup.
        s_Done = true;
        ClassRegistry& registry = ClassRegistry::Get();
        RegisterAllClasses();
        // Classes are registered before BuildClassTables runs, so the tables cover the mesh and
        // renderer classes as well. The message handler tables are set up after that.
        RegisterMeshClasses(registry);
        RegisterRendererClasses(registry);
        registry.BuildClassTables();
        InitializeMessageHandlers();
        registry.CallClassPostRegistration();
        SetupMessageHandlerTables();
        SetGfxDevice(ORVIX_NEW(NullGfxDevice, kMemGfxDevice)());
    }

    // Game objects with a filter and a mesh renderer on one mesh, spread along x.
    struct MeshObjects
    {
        // The struct frees none of the objects it points to. Its instances are function-local
        // statics, so mesh, renderers and nodes stay usable for every later run of the benchmarks.
        Mesh* mesh;
        std::vector<MeshRenderer*> renderers;
        std::vector<BatchedRenderNode> nodes;

        MeshObjects(size_t count, uint32_t columns, uint32_t rows)
        {
            // Classes must be registered before the first object is produced, so this comes ahead
            // of the mesh.
            EnsureEnvironment();
            mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
            BuildGridMesh(*mesh, columns, rows);
            for (size_t i = 0; i < count; ++i)
            {
                // The component names form a variable argument list, and the nullptr marks its
                // end.
                GameObject* gameObject = CreateGameObject("bench", "Transform", "MeshFilter", "MeshRenderer", nullptr);
                // The position is set before the matrix is read into the node below, so node i
                // carries a translation of i along x.
                static_cast<Transform*>(gameObject->GetTransformPtr())->SetPosition(Vector3f(float(i), 0.0f, 0.0f));
                static_cast<MeshFilter*>(gameObject->FindComponentExact(MeshFilter::kClassID))->SetSharedMesh(mesh);
                MeshRenderer* renderer = static_cast<MeshRenderer*>(gameObject->FindComponentExact(MeshRenderer::kClassID));
                renderers.push_back(renderer);
                BatchedRenderNode node;
                node.worldMatrix = static_cast<Transform*>(gameObject->GetTransformPtr())->GetLocalToWorldMatrix();
                node.renderer = renderer;
                node.subsetIndex = 0;
                node.transformFlags = 0;
                nodes.push_back(node);
            }
        }
    };

    VertexChannelBindings PositionNormalUV()
    {
        VertexChannelBindings channels;
        channels.Bind(kShaderChannelVertex, 0);
        channels.Bind(kShaderChannelNormal, 1);
        channels.Bind(kShaderChannelTexCoord0, 3);
        return channels;
    }

    // 14 x 19 quads: 300 vertices with position, normal and uv.
    void DrawGrids(benchmark::State& state, bool batched)
    {
        // Built on the first call and shared by the batched and unbatched runs. The library may
        // call a benchmark function several times while it looks for an iteration count, and the
        // static keeps those calls from creating 64 more objects each time.
        static MeshObjects objects(64, 14, 19);
        const VertexChannelBindings channels = PositionNormalUV();
        // Fetched after the static above, whose constructor installs the device on the first run.
        GfxDevice& device = GetGfxDevice();
        // The batch points into objects.nodes and holds no nodes itself, so that vector must not
        // grow while the batch is in use.
        const RenderNodeBatch batch{objects.nodes.data(), int32_t(objects.nodes.size()), batched};
        int64_t drawCalls = 0;
        for (auto _ : state)
        {
            // Statistics are cleared per frame, so the count read below is that of one frame and
            // not a running sum.
            device.ResetFrameStats();
            // The first node's renderer draws the whole batch. That works on these nodes because
            // they all share one mesh.
            objects.nodes[0].renderer->RenderBatch(DrawContext{ GetGfxDevice(), nullptr }, batch, channels);
            // The frame's end hands the dynamic buffer's chunks back, as the player loop does.
            device.RecycleDynamicVBO();
            // The batched run reports what the device counted, the unbatched run the number of
            // nodes, 64.
            drawCalls = batched ? int64_t(device.GetFrameStats().counters.drawCalls) : int64_t(objects.nodes.size());
        }
        // A plain counter is shown as it stands, so this is the value of the last iteration, not
        // an average.
        state.counters["draw_calls"] = double(drawCalls);
        // Items are vertices: 64 nodes of 300 vertices make 19,200 per iteration.
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(objects.nodes.size()) * objects.mesh->GetVertexCount());
    }

    void BM_DynamicBatching_Orvix(benchmark::State& state) { DrawGrids(state, true); }
    void BM_DynamicBatching_Unbatched(benchmark::State& state) { DrawGrids(state, false); }

    // 300 vertices of position, normal and a 20-byte extra block, 44-byte stride.
    struct VertexBlock
    {
        // Both buffers hold 300 * 44 = 13,200 bytes, and the source is written just once, in the
        // constructor. Every variant therefore transforms the same input.
        std::vector<uint8_t> source;
        std::vector<uint8_t> destination;
        VertexChannelsLayout layout = {};
        Matrix4x4f matrix;
        enum { kCount = 300, kStride = 44 };

        VertexBlock() : source(kCount * kStride), destination(kCount * kStride)
        {
            // The block is filled with small finite floats from 0 to 24 in steps of a quarter, so
            // the arithmetic meets no NaN or infinity. Float 100 gets 100 % 97 = 3, which gives
            // 0.75.
            for (size_t i = 0; i < source.size() / 4; ++i)
                reinterpret_cast<float*>(source.data())[i] = float(i % 97) * 0.25f;
            // The second value of each entry is a byte offset and the last a component count.
            // Position ends at 12, normal at 24, the first uv at 32 and the second at 32 + 3 * 4 =
            // 44, the stride. Changing one entry means changing the offsets after it and kStride.
            layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
            layout.channels[kShaderChannelNormal] = ChannelInfo{0, 12, kChannelFormatFloat, 3};
            layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 24, kChannelFormatFloat, 2};
            layout.channels[kShaderChannelTexCoord1] = ChannelInfo{0, 32, kChannelFormatFloat, 3};
            // The rotation is 45 degrees about y, as 0.3827 and 0.9239 are the sine and cosine of
            // 22.5 degrees. The scale is the same on each axis, so the matrix keeps the direction
            // of normals right without an inverse transpose.
            matrix.SetTRS(Vector3f(1, 2, 3), Quaternionf(0.0f, 0.38268343f, 0.0f, 0.92387953f), Vector3f(2, 2, 2));
        }
    };

    void BM_TransformBatchVertices_General(benchmark::State& state)
    {
        VertexBlock block;
        for (auto _ : state)
        {
            // The mask has four bits set, 0, 1, 3 and 4, for the four channels the layout
            // describes. Mask and layout have to be changed together.
            TransformBatchVertices(block.matrix, block.layout, 0x1Bu, block.source.data(), block.destination.data(), VertexBlock::kCount,
                VertexBlock::kStride);
            benchmark::DoNotOptimize(block.destination.data());
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * VertexBlock::kCount);
    }

    // A tangent after the extra bytes: the layout the packed kernels do not write, per channel.
    void BM_TransformBatchVertices_GeneralPath(benchmark::State& state)
    {
        VertexBlock block;
        // A copy is changed, which leaves the layout inside the block as the constructor made it.
        VertexChannelsLayout layout = block.layout;
        layout.channels[kShaderChannelTexCoord1] = ChannelInfo{};
        layout.channels[kShaderChannelTangent] = ChannelInfo{0, 28, kChannelFormatFloat, 4};
        for (auto _ : state)
        {
            // Compared with 0x1Bu, the mask drops bit 4 and gains bit 7, just as the layout drops
            // the second uv set and gains the tangent.
            TransformBatchVertices(block.matrix, layout, 0x8Bu, block.source.data(), block.destination.data(), VertexBlock::kCount,
                VertexBlock::kStride);
            benchmark::DoNotOptimize(block.destination.data());
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * VertexBlock::kCount);
    }

    void BM_TransformBatchVertices_PackedKernel(benchmark::State& state)
    {
        VertexBlock block;
        // The 20 is what remains of a vertex after position and normal, 44 - 24. The kernel is
        // looked up once, outside the loop, so the timing holds the transform without the choice
        // of kernel.
        const TransformVertexStreamFunc kernel = GetTransformVertexStreamFunc(true, false, 20);
        for (auto _ : state)
        {
            // The second pointer is the end of the input, one past the last vertex, and it is what
            // bounds the work, as no count is passed. The third points at the extra bytes of the
            // first vertex, 24 bytes in.
            kernel(block.source.data(), block.source.data() + block.source.size(), block.source.data() + 24, block.matrix,
                block.destination.data(), VertexBlock::kStride, nullptr);
            benchmark::DoNotOptimize(block.destination.data());
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * VertexBlock::kCount);
    }

    void BM_TransformBatchVertices_PlainLoop(benchmark::State& state)
    {
        VertexBlock block;
        for (auto _ : state)
        {
            const uint8_t* in = block.source.data();
            uint8_t* out = block.destination.data();
            // Both pointers advance by the full stride of 44 bytes, which is 11 floats: 0 to 2 are
            // the position, 3 to 5 the normal and 6 to 10 the extra block.
            for (int i = 0; i < VertexBlock::kCount; ++i, in += VertexBlock::kStride, out += VertexBlock::kStride)
            {
                const float* p = reinterpret_cast<const float*>(in);
                float* o = reinterpret_cast<float*>(out);
                const Vector3f position = block.matrix.MultiplyPoint3(Vector3f(p[0], p[1], p[2]));
                const Vector3f normal = block.matrix.MultiplyVector3(Vector3f(p[3], p[4], p[5]));
                o[0] = position.x, o[1] = position.y, o[2] = position.z;
                o[3] = normal.x, o[4] = normal.y, o[5] = normal.z;
                // The extra block is copied unchanged, five floats or 20 bytes, so this loop
                // writes as many bytes per vertex as the kernel is asked to.
                for (int k = 6; k < 11; ++k)
                    o[k] = p[k];
            }
            benchmark::DoNotOptimize(block.destination.data());
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * VertexBlock::kCount);
    }

    MeshObjects& RenderersOf(int64_t count)
    {
        // Both sets are built on the first call, whichever count is asked for, so 11,000 renderers
        // exist before either size is timed.
        static MeshObjects thousand(1000, 1, 1);
        static MeshObjects tenThousand(10000, 1, 1);
        // Every renderer joins the scene before the first benchmark, so whichever runs first, the
        // bounds refresh queues the same scene nodes.
        static const bool s_InScene = (Renderer::UpdateQueuedRenderers(1), true);
        (void)s_InScene;
        // Any count other than 1000 selects the large set. The benchmarks count items by their
        // argument, so an argument other than 1000 or 10000 would give a wrong rate.
        return count == 1000 ? thousand : tenThousand;
    }

    void BM_UpdateQueuedRenderers(benchmark::State& state)
    {
        MeshObjects& objects = RenderersOf(state.range(0));
        for (auto _ : state)
        {
            for (MeshRenderer* renderer : objects.renderers)
            {
                // The renderers are marked dirty and queued again in each iteration, so that the
                // walk below has the whole set to refresh. The cost of queueing is part of the
                // measured time.
                renderer->SetTransformDirty();
                renderer->QueueForUpdate(true);
            }
            // The call takes no list and works on whatever is queued, so the loop above is what
            // sets its workload.
            Renderer::UpdateQueuedRenderers(1);
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    }

    void BM_GetWorldBounds(benchmark::State& state)
    {
        MeshObjects& objects = RenderersOf(state.range(0));
        for (auto _ : state)
        {
            for (MeshRenderer* renderer : objects.renderers)
            {
                // Both flags are set before the bounds are asked for, so that a box kept from the
                // previous iteration cannot answer the call.
                renderer->SetTransformDirty();
                renderer->SetBoundsDirty();
                benchmark::DoNotOptimize(renderer->GetWorldBounds());
            }
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    }

    // The baseline for the two renderer benchmarks: boxes and matrices lie in contiguous arrays,
    // so its time has no component lookups, dirty flags or queue in it.
    void BM_TransformAABBLoop(benchmark::State& state)
    {
        const size_t count = size_t(state.range(0));
        std::vector<Matrix4x4f> matrices(count);
        std::vector<AABB> boxes(count, AABB(Vector3f(0.5f, 0.5f, 0.0f), Vector3f(0.5f, 0.25f, 0.1f)));
        std::vector<AABB> out(count);
        for (size_t i = 0; i < count; ++i)
            matrices[i].SetTranslate(Vector3f(float(i), 0.0f, 0.0f));
        for (auto _ : state)
        {
            for (size_t i = 0; i < count; ++i)
                out[i] = TransformAABB(boxes[i], matrices[i]);
            benchmark::DoNotOptimize(out.data());
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    }

    // Six frustum-like planes and boxes of which about half are inside.
    struct PlaneCase
    {
        // A point is inside a plane when normal · point + distance is not negative. The six planes
        // therefore enclose x and y from -50 to 50 and z from 0 to 100.
        Plane planes[6];
        PackedPlanes packed[2];
        int padded;
        std::vector<AABB> boxes;

        PlaneCase()
        {
            const Plane p[6] = {{Vector3f(1, 0, 0), 50}, {Vector3f(-1, 0, 0), 50}, {Vector3f(0, 1, 0), 50},
                {Vector3f(0, -1, 0), 50}, {Vector3f(0, 0, 1), 0}, {Vector3f(0, 0, -1), 100}};
            for (int i = 0; i < 6; ++i)
                planes[i] = p[i];
            // Six planes at four to a pack need two packs, which sets the size of packed; more
            // than eight planes would need a larger array. The returned count is kept because the
            // packed test takes it in place of 6.
            padded = PackPlanes(planes, 6, packed);
            // The 4,096 boxes cover a 128 x 32 grid in x and y once, while z cycles through seven
            // depths. Box 300 is centred at x = 44 - 64 = -20, y = 2 * 4 - 64 = -56, z = 6 * 20 =
            // 120, so it lies outside. About 54% of the boxes touch the volume.
            for (int i = 0; i < 4096; ++i)
                boxes.push_back(AABB(Vector3f(float(i % 128) - 64.0f, float(i / 128 % 32) * 4.0f - 64.0f, float(i % 7) * 20.0f), Vector3f(1, 1, 1)));
        }
    };

    void BM_AABBIntersectsPackedPlanes(benchmark::State& state)
    {
        PlaneCase c;
        for (auto _ : state)
        {
            // Counting the hits gives the loop a result that depends on each test. The scalar
            // variant counts the same way over identical boxes.
            int inside = 0;
            for (const AABB& box : c.boxes)
                inside += AABBIntersectsPackedPlanes(box, c.packed, c.padded) ? 1 : 0;
            benchmark::DoNotOptimize(inside);
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(c.boxes.size()));
    }

    void BM_AABBIntersectsPlanes(benchmark::State& state)
    {
        PlaneCase c;
        for (auto _ : state)
        {
            int inside = 0;
            // The scalar test gets the real plane count, 6, and not the padded one, which belongs
            // to the packed array.
            for (const AABB& box : c.boxes)
                inside += AABBIntersectsPlanes(box, c.planes, 6) ? 1 : 0;
            benchmark::DoNotOptimize(inside);
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(c.boxes.size()));
    }
}

// The names given here put variants under a common prefix before the slash, so one filter
// expression runs a whole comparison.
BENCHMARK(BM_DynamicBatching_Orvix)->Name("BM_DynamicBatching/Orvix");
BENCHMARK(BM_DynamicBatching_Unbatched)->Name("BM_DynamicBatching/Unbatched");
BENCHMARK(BM_TransformBatchVertices_General)->Name("BM_TransformBatchVertices/Orvix");
BENCHMARK(BM_TransformBatchVertices_GeneralPath)->Name("BM_TransformBatchVertices/OrvixGeneralPath");
BENCHMARK(BM_TransformBatchVertices_PackedKernel)->Name("BM_TransformBatchVertices/PackedKernel");
BENCHMARK(BM_TransformBatchVertices_PlainLoop)->Name("BM_TransformBatchVertices/PlainLoop");
BENCHMARK(BM_UpdateQueuedRenderers)->Arg(1000)->Arg(10000);
BENCHMARK(BM_GetWorldBounds)->Arg(1000)->Arg(10000);
BENCHMARK(BM_TransformAABBLoop)->Arg(1000)->Arg(10000);
BENCHMARK(BM_AABBIntersectsPackedPlanes)->Name("BM_AABBPlanes/Packed");
BENCHMARK(BM_AABBIntersectsPlanes)->Name("BM_AABBPlanes/Scalar");
