// Sprite drawing on the null device: 300 and 1,000 sprites of 2 triangles through the renderer's
// batch beside one Render per sprite (the same sprites, the same vertices written), and the sprite
// vertex transform beside a plain loop writing the same transformed position, colour and UV bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Renderers/RegisterRendererClasses.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Sprites/SpriteRenderer.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Vertex/SpriteVertices.h"

namespace
{
    // Sets up classes, message handlers and a null device once per process. The registrations come
    // before BuildClassTables because the tables are made from what is registered by then, so a
    // class added to this benchmark belongs above that call.
    void EnsureEnvironment()
    {
        static bool s_Done = false;
        if (s_Done)
            return;
        s_Done = true;
        ClassRegistry& registry = ClassRegistry::Get();
        RegisterAllClasses();
        RegisterTextureClass(registry);
        RegisterTexture2DClass(registry);
        RegisterSpriteClass(registry);
        RegisterRendererClasses(registry);
        RegisterSpriteRendererClass(registry);
        registry.BuildClassTables();
        InitializeMessageHandlers();
        registry.CallClassPostRegistration();
        SetupMessageHandlerTables();
        SetGfxDevice(ORVIX_NEW(NullGfxDevice, kMemGfxDevice)());
    }

    // One quad sprite (4 vertices, 2 triangles) shared by `count` renderers along x.
    struct SpriteObjects
    {
        Sprite* sprite = nullptr;
        std::vector<BatchedRenderNode> nodes;

        explicit SpriteObjects(size_t count)
        {
            EnsureEnvironment();
            sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreateNormal));
            SpriteRenderData& data = sprite->GetRenderData();
            const float corners[4][2] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
            for (const auto& corner : corners)
            {
                SpriteMeshVertex vertex;
                vertex.pos = Vector3f(corner[0], corner[1], 0.0f);
                vertex.uv = Vector2f(corner[0], corner[1]);
                data.vertices.push_back(vertex);
            }
            // Two triangles that share the diagonal from corner 0 to corner 2: (0,0), (1,0), (1,1)
            // and (0,0), (1,1), (0,1).
            data.indices = { 0, 1, 2, 0, 2, 3 };
            for (size_t i = 0; i < count; ++i)
            {
                GameObject* gameObject = CreateGameObject("sprite", "Transform", nullptr);
                // Lays the sprites out in rows of 40: i = 85 goes to x = 5, y = 2.
                static_cast<Transform*>(gameObject->GetTransformPtr())->SetPosition(Vector3f(float(i % 40), float(i / 40), 0.0f));
                SpriteRenderer* renderer = static_cast<SpriteRenderer*>(AddComponent(*gameObject, SpriteRenderer::kClassID, nullptr, nullptr));
                renderer->SetSprite(sprite);
                renderer->UpdateTransformInfo();
                BatchedRenderNode node;
                // Read after SetPosition; a matrix taken earlier would miss the sprite's place in
                // the grid.
                node.worldMatrix = static_cast<Transform*>(gameObject->GetTransformPtr())->GetLocalToWorldMatrix();
                node.renderer = renderer;
                node.subsetIndex = 0;
                node.transformFlags = 0;
                nodes.push_back(node);
            }
        }
    };

    VertexChannelBindings PositionColorUV()
    {
        VertexChannelBindings channels;
        channels.Bind(kShaderChannelVertex, 0);
        channels.Bind(kShaderChannelColor, 2);
        channels.Bind(kShaderChannelTexCoord0, 3);
        return channels;
    }

    SpriteObjects& ObjectsFor(int64_t count)
    {
        // Both sets are built on the first call, whichever count is asked for, and live until the
        // process ends. No objects are therefore made inside a timed loop, or again when a
        // benchmark is re-entered.
        static SpriteObjects s_Small(300), s_Large(1000);
        // Any count but 300 gets the 1,000 set, so a new Arg value needs a set of its own here.
        return count == 300 ? s_Small : s_Large;
    }

    void DrawSprites(benchmark::State& state, bool batched)
    {
        SpriteObjects& objects = ObjectsFor(state.range(0));
        const VertexChannelBindings channels = PositionColorUV();
        GfxDevice& device = GetGfxDevice();
        const RenderNodeBatch batch{ objects.nodes.data(), int32_t(objects.nodes.size()), true };
        for (auto _ : state)
        {
            device.ResetFrameStats();
            // One renderer draws for the whole batch, and the first node's is used for that; this
            // needs a non-empty node list, which both sets have.
            if (batched)
                objects.nodes[0].renderer->RenderBatch(DrawContext{ GetGfxDevice(), nullptr }, batch, channels);
            else
                for (const BatchedRenderNode& node : objects.nodes)
                    node.renderer->Render(DrawContext{ GetGfxDevice(), nullptr }, 0, channels);
            // The frame's end hands the dynamic buffer's chunks back, as the player loop does.
            device.RecycleDynamicVBO();
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(objects.nodes.size()));
    }

    void BM_SpriteBatch_Orvix(benchmark::State& state) { DrawSprites(state, true); }
    void BM_SpriteBatch_OneRenderPerSprite(benchmark::State& state) { DrawSprites(state, false); }

    // 1,000 quads' vertices, written with the sprite layout of position, colour and UV (24 bytes).
    struct QuadVertices
    {
        // The 24 bytes are 12 of position, 4 of colour and 8 of UV. The plain loop writes at these
        // offsets, so a change of layout must be made in both places.
        enum { kQuads = 1000, kStride = 24 };
        std::vector<SpriteVertex> source;
        std::vector<uint16_t> indices;
        std::vector<uint8_t> destination;
        // 16 bits are enough: 1,000 quads of 4 vertices give 3,999 as the largest index. More than
        // 16,384 quads would wrap.
        std::vector<uint16_t> destinationIndices;
        Matrix4x4f matrix;
        uint32_t channels = GetSpriteChannels((1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0));

        // Room for the full output, 96,000 vertex bytes and 6,000 indices, is allocated here, so
        // the timed loops only write.
        QuadVertices() : destination(kQuads * 4 * kStride), destinationIndices(kQuads * 6)
        {
            for (int v = 0; v < 4; ++v)
                source.push_back(SpriteVertex{ { float(v & 1), float(v >> 1), 0.0f }, { float(v & 1), float(v >> 1) } });
            indices = { 0, 1, 2, 0, 2, 3 };
            // A pure translation: the point (1, 1, 0) comes out as (4, 3, 0).
            matrix.SetTranslate(Vector3f(3.0f, 2.0f, 0.0f));
        }
    };

    void BM_TransformSpriteVertices_Orvix(benchmark::State& state)
    {
        QuadVertices quads;
        // The destination is sized and stepped by kStride. With any other stride the writes would
        // not line up with it and the two benchmarks would no longer produce the same bytes, so
        // the run is refused.
        if (GetSpriteVertexStride(quads.channels) != QuadVertices::kStride)
        {
            state.SkipWithError("the sprite layout is not the plain loop's 24 bytes");
            return;
        }
        const ColorRGBA32 tint(255, 128, 64, 255);
        for (auto _ : state)
        {
            // Quad q starts at byte q * 96, index q * 6 and vertex q * 4. For q = 2 that is byte
            // 192, index 12 and base vertex 8, giving the indices 8, 9, 10, 8, 10, 11.
            for (int q = 0; q < QuadVertices::kQuads; ++q)
                TransformSpriteVertices(quads.destination.data() + size_t(q) * 4 * QuadVertices::kStride, quads.destinationIndices.data() + q * 6,
                    quads.channels, quads.matrix, quads.source.data(), 4, quads.indices.data(), 6, tint, uint32_t(q * 4));
            benchmark::DoNotOptimize(quads.destination.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * QuadVertices::kQuads * 4);
    }

    // The peer: each position through the same matrix, the colour and UV copied, indices rebased.
    void BM_TransformSpriteVertices_PlainLoop(benchmark::State& state)
    {
        QuadVertices quads;
        const ColorRGBA32 tint(255, 128, 64, 255);
        for (auto _ : state)
        {
            for (int q = 0; q < QuadVertices::kQuads; ++q)
            {
                uint8_t* out = quads.destination.data() + size_t(q) * 4 * QuadVertices::kStride;
                for (int v = 0; v < 4; ++v, out += QuadVertices::kStride)
                {
                    const SpriteVertex& in = quads.source[size_t(v)];
                    const Vector3f position = quads.matrix.MultiplyPoint3(Vector3f(in.position[0], in.position[1], in.position[2]));
                    // Copies x, y and z in one go, which relies on the three floats lying next to
                    // each other in Vector3f.
                    std::memcpy(out, &position.x, 12);
                    std::memcpy(out + 12, &tint, 4);
                    std::memcpy(out + 16, in.uv, 8);
                }
                // Same rebasing as the last argument of TransformSpriteVertices: quad 999 turns
                // index 3 into 3,999.
                for (int i = 0; i < 6; ++i)
                    quads.destinationIndices[size_t(q * 6 + i)] = uint16_t(quads.indices[size_t(i)] + q * 4);
            }
            benchmark::DoNotOptimize(quads.destination.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * QuadVertices::kQuads * 4);
    }
}

// The arguments are the two sizes ObjectsFor holds; both sprite benchmarks use the same pair so
// that their rows can be compared.
BENCHMARK(BM_SpriteBatch_Orvix)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteBatch_OneRenderPerSprite)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
// No argument here: the work is fixed at kQuads quads.
BENCHMARK(BM_TransformSpriteVertices_Orvix)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransformSpriteVertices_PlainLoop)->Unit(benchmark::kMicrosecond);
