// The sprite renderer on the recording device: the vertex layouts and tint of single draws, device
// batches split at their index limit, the property block and the alpha-split keyword on shared
// materials, bounds, and the stored form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Managers/IAnimation.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Sprites/SpriteRenderer.h"
#include "Runtime/Sprites/SpriteRendererAnimationBinding.h"
#include "Runtime/Vertex/ChannelLayout.h"
#include "Runtime/Vertex/SpriteVertices.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Renderers/RendererWorld.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Turns a channel number into its bit in a channel mask: channel 3 gives 1 << 3 = 8. The shift
    // is defined only for channels 0 to 31.
    constexpr uint32_t Bit(int channel)
    {
        return 1u << channel;
    }

    // Starts from the ordinary position, normal and UV bindings and replaces only the source mask,
    // so a test chooses what the pass asks for while the remaining binding fields keep usable
    // values.
    VertexChannelBindings PassChannels(uint32_t mask)
    {
        VertexChannelBindings channels = PositionNormalUVChannels();
        channels.sourceMask = mask;
        return channels;
    }

    // File-level because the colour space query is a plain function pointer and can carry no state
    // of its own. SetUp puts it back to 0, so a test that leaves 1 here does not affect the next
    // one.
    int32_t s_ColorSpace = 0;
    int32_t TestColorSpace()
    {
        return s_ColorSpace;
    }

    class SpriteRendererTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureRendererTestEnvironment();
            s_ColorSpace = 0;
            SetActiveColorSpaceQuery(&TestColorSpace);
        }

        void TearDown() override
        {
            // The query is removed before anything else so that nothing outside this fixture goes
            // on calling TestColorSpace. The owned objects are destroyed while `world` and its
            // device still exist: members of the fixture die only after TearDown, and a sprite
            // that was drawn in a batch waits on its fence through the device.
            SetActiveColorSpaceQuery(nullptr);
            for (Object* object : owned)
                DestroySingleObject(object);
        }

        // A sprite of `triangles` triangles over a fan of vertices in the unit square.
        Sprite& MakeSprite(uint32_t triangles)
        {
            Sprite* sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreateNormal));
            SpriteRenderData& data = sprite->GetRenderData();
            // A fan of n triangles needs n + 2 vertices: 1 triangle has 3, and 1000 triangles have
            // 1002, which still fits the 16-bit indices.
            const uint32_t vertices = triangles + 2;
            for (uint32_t v = 0; v < vertices; ++v)
            {
                SpriteMeshVertex vertex;
                // The positions repeat, x every 7 vertices and y every 5, so they stay below 1
                // whatever the count. Triangles may overlap, which is harmless since the tests
                // count indices and compare single vertices. Vertex 0, the fan's centre, is at the
                // origin.
                vertex.pos = Vector3f(float(v % 7) * 0.1f, float(v % 5) * 0.2f, 0.0f);
                vertex.uv = Vector2f(float(v) / float(vertices), 0.5f);
                data.vertices.push_back(vertex);
            }
            // Triangle t is (0, t + 1, t + 2): the first is 0, 1, 2 and the next 0, 2, 3. Each one
            // adds three indices, so a sprite's index count is three times `triangles`.
            for (uint32_t t = 0; t < triangles; ++t)
                data.indices.insert(data.indices.end(), { 0, uint16_t(t + 1), uint16_t(t + 2) });
            owned.push_back(sprite);
            return *sprite;
        }

        // `sprite` may be null, for a renderer that has nothing to draw. The transform information
        // is updated after the sprite is set, so the renderer is ready to draw or batch on return.
        // The renderer is a component of the world's object and must not be put in `owned`.
        SpriteRenderer& MakeRenderer(Sprite* sprite, const Vector3f& position)
        {
            GameObject& object = world.MakeObject("Sprite", position);
            SpriteRenderer* renderer = static_cast<SpriteRenderer*>(AddComponent(object, SpriteRenderer::kClassID, nullptr, nullptr));
            renderer->SetSprite(sprite);
            renderer->UpdateTransformInfo();
            return *renderer;
        }

        // Takes the world matrix as it is at this moment; moving the object afterwards does not
        // change the node. A push may move the vector's storage, so a RenderNodeBatch pointing at
        // nodes.data() is built only after the last node is added.
        void AddNode(SpriteRenderer& renderer)
        {
            BatchedRenderNode node;
            node.worldMatrix = TransformOf(renderer.GetGameObject()).GetLocalToWorldMatrix();
            node.renderer = &renderer;
            node.subsetIndex = 0;
            node.transformFlags = 0;
            nodes.push_back(node);
        }

        RecordingGfxDevice& Device() { return world.device.device; }

        RendererWorld world;
        std::vector<BatchedRenderNode> nodes;
        // Destroyed one by one in TearDown. A test must not destroy an object it has put here, nor
        // put the same object in twice.
        std::vector<Object*> owned;
    };

    // Compares the sprite stride with the general layout calculation for each of the 32 subsets,
    // the empty one included, instead of with a table of numbers. The two must agree because the
    // bytes written by the sprite code are read with the general layout.
    TEST(SpriteVertices, TheStrideIsTheGeneralLayoutsForEverySetOfSpriteChannels)
    {
        const int spriteChannels[5] = { kShaderChannelVertex, kShaderChannelNormal, kShaderChannelColor, kShaderChannelTexCoord0, kShaderChannelTangent };
        for (uint32_t subset = 0; subset < 32; ++subset)
        {
            uint32_t channels = 0;
            // Bit i of `subset` picks entry i of the list: subset 5, binary 101, gives a mask of
            // position and colour.
            for (int i = 0; i < 5; ++i)
                if ((subset & (1u << i)) != 0)
                    channels |= Bit(spriteChannels[i]);
            uint8_t offsets[kShaderChannelCount] = {};
            EXPECT_EQ(GetSpriteVertexStride(channels), ComputeChannelOffsets(channels, kDefaultChannelFormats, offsets)) << channels;
        }
        // Outside the sprite channels the general layout answers.
        uint8_t offsets[kShaderChannelCount] = {};
        const uint32_t withSecondUV = Bit(kShaderChannelVertex) | Bit(kShaderChannelTexCoord1);
        EXPECT_EQ(GetSpriteVertexStride(withSecondUV), ComputeChannelOffsets(withSecondUV, kDefaultChannelFormats, offsets));
    }

    // Writes two vertices under three pass masks and reads them back by float offset. The offsets
    // follow from the sizes: position 3 floats, normal 3, colour one float's worth of bytes, UV 2,
    // tangent 4.
    TEST(SpriteVertices, TheLayoutFollowsThePassChannels)
    {
        const SpriteVertex vertices[2] = { { { 1.0f, 2.0f, 0.0f }, { 0.25f, 0.75f } }, { { 0.0f, 0.0f, 0.0f }, { 1.0f, 0.0f } } };
        const uint16_t indices[3] = { 0, 1, 1 };
        Matrix4x4f matrix;
        // A move by 10 in x alone shows that the matrix was applied: vertex 0 goes from x = 1 to
        // 11 and keeps y = 2.
        matrix.SetTranslate(Vector3f(10.0f, 0.0f, 0.0f));
        struct Case
        {
            uint32_t pass;
            uint32_t stride;
            // float offsets of the colour and the uv; the normal follows the position when present
            int colorFloat;
            int uvFloat;
        };
        // Position, colour and UV are written even when the pass asks for nothing: 12 + 4 + 8 = 24
        // bytes. The normal adds 12 for 36, the tangent 16 more for 52. The tangent comes last, so
        // it leaves the colour and UV offsets of the second case as they were.
        const Case cases[] = {
            { 0, 24, 3, 4 },
            { Bit(kShaderChannelNormal), 36, 6, 7 },
            { Bit(kShaderChannelNormal) | Bit(kShaderChannelTangent), 52, 6, 7 },
        };
        for (const Case& c : cases)
        {
            // The second UV set is added to each request to show that it is filtered out; sprite
            // vertices hold no data for it.
            const uint32_t channels = GetSpriteChannels(c.pass | Bit(kShaderChannelTexCoord1));
            EXPECT_EQ(channels & Bit(kShaderChannelTexCoord1), 0u);
            // Fatal on failure, because the size of the output buffer and the offsets read below
            // rest on this stride.
            ASSERT_EQ(GetSpriteVertexStride(channels), c.stride);
            std::vector<uint8_t> out(c.stride * 2);
            uint16_t outIndices[3] = {};
            TransformSpriteVertices(out.data(), outIndices, channels, matrix, vertices, 2, indices, 3, ColorRGBA32(10, 20, 30, 40), 5);
            const float* first = reinterpret_cast<const float*>(out.data());
            EXPECT_FLOAT_EQ(first[0], 11.0f);
            EXPECT_FLOAT_EQ(first[1], 2.0f);
            // The colour is four bytes in the space of one float, so it is read as bytes and not
            // as a float value.
            const uint8_t* color = reinterpret_cast<const uint8_t*>(first + c.colorFloat);
            EXPECT_EQ(ColorRGBA32(color[0], color[1], color[2], color[3]), ColorRGBA32(10, 20, 30, 40));
            EXPECT_FLOAT_EQ(first[c.uvFloat], 0.25f);
            EXPECT_FLOAT_EQ(first[c.uvFloat + 1], 0.75f);
            if (c.pass & Bit(kShaderChannelNormal))
            {
                // The normal fills floats 3 to 5, so this is its z: the flat sprite faces down the
                // negative z axis.
                EXPECT_FLOAT_EQ(first[5], -1.0f);
                EXPECT_FLOAT_EQ(first[3], 0.0f);
            }
            if (c.pass & Bit(kShaderChannelTangent))
            {
                // The tangent follows the UV at floats 7 and 8 and so fills floats 9 to 12: its x
                // is 1 and its w is -1.
                EXPECT_FLOAT_EQ(first[9], 1.0f);
                EXPECT_FLOAT_EQ(first[12], -1.0f);
            }
            // The last argument of the call, 5, is added to each index: 0 becomes 5 and 1 becomes
            // 6. This lets several sprites share one vertex buffer.
            EXPECT_EQ(outIndices[0], 5);
            EXPECT_EQ(outIndices[2], 6);
        }
    }

    TEST_F(SpriteRendererTest, ASingleDrawWritesTheTintAndTheFlatNormal)
    {
        Sprite& sprite = MakeSprite(2);
        SpriteRenderer& renderer = MakeRenderer(&sprite, Vector3f(3.0f, 0.0f, 0.0f));
        struct Case
        {
            int32_t colorSpace;
            uint8_t red;
        };
        // 0.5 packs to 128 in gamma space, and becomes 0.214 (55) in linear space; alpha never changes.
        for (const Case& c : { Case{ 0, 128 }, Case{ 1, 55 } })
        {
            // Set before both the colour and the draw, so the result does not depend on which of
            // the two converts the tint.
            s_ColorSpace = c.colorSpace;
            renderer.SetColor(ColorRGBAf(0.5f, 1.0f, 0.0f, 0.5f));
            Device().ClearRecords();
            renderer.Render(DrawContext{ GetGfxDevice(), nullptr }, 0, PassChannels(Bit(kShaderChannelVertex) | Bit(kShaderChannelNormal)));
            ASSERT_EQ(Device().draws.size(), 1u);
            const RecordedDraw& draw = Device().draws[0];
            // Position 12, normal 12, colour 4 and UV 8 bytes make 36; the six indices are the
            // sprite's two triangles.
            EXPECT_EQ(draw.stride, 36u);
            EXPECT_EQ(draw.range.indexCount, 6);
            const float* vertex = reinterpret_cast<const float*>(draw.vertexBytes.data());
            // The single draw stays in local space: the render loop set the world matrix.
            EXPECT_FLOAT_EQ(vertex[0], sprite.GetRenderData().vertices[0].pos.x);
            // Vertex 0 has local x = 0 and the renderer is at x = 3, so the check before this one
            // would see 3 if the world matrix had been applied here as well.
            EXPECT_FLOAT_EQ(vertex[5], -1.0f);
            const uint8_t* color = reinterpret_cast<const uint8_t*>(vertex + 6);
            EXPECT_EQ(color[0], c.red);
            // Green is 1.0, which packs to 255 in both colour spaces, and alpha 0.5 packs to 128
            // in both. Only red tells the two cases apart.
            EXPECT_EQ(color[1], 255);
            EXPECT_EQ(color[3], 128);
        }
    }

    TEST_F(SpriteRendererTest, NothingIsDrawnWithoutASpriteOrForASecondMaterial)
    {
        LogCapture log;
        SpriteRenderer& empty = MakeRenderer(nullptr, Vector3f(0.0f, 0.0f, 0.0f));
        // Without a sprite the local bounds collapse to zero extent instead of keeping an earlier
        // value.
        empty.UpdateLocalAABB();
        EXPECT_EQ(empty.GetLocalAABB().m_Extent, Vector3f(0.0f, 0.0f, 0.0f));
        Device().ClearRecords();
        empty.Render(DrawContext{ GetGfxDevice(), nullptr }, 0, PassChannels(0));
        EXPECT_TRUE(Device().draws.empty());

        Sprite& sprite = MakeSprite(1);
        SpriteRenderer& renderer = MakeRenderer(&sprite, Vector3f(0.0f, 0.0f, 0.0f));
        // The second argument is the material index. Any index past the first draws nothing and
        // warns, and the repeated call shows that the warning comes with each attempt, not once.
        renderer.Render(DrawContext{ GetGfxDevice(), nullptr }, 1, PassChannels(0));
        renderer.Render(DrawContext{ GetGfxDevice(), nullptr }, 1, PassChannels(0));
        EXPECT_TRUE(Device().draws.empty());
        size_t warnings = 0;
        for (const std::string& message : log.Messages())
            warnings += message.find("Sprite has more than 1 material attached to its SpriteRenderer") != std::string::npos ? 1 : 0;
        EXPECT_EQ(warnings, 2u);

        // A stored index list that failed its check is drawn as nothing.
        sprite.GetRenderData().meshValid = false;
        // Material index 0 and a filled mesh would normally draw, so here only the cleared
        // `meshValid` flag stops it.
        renderer.Render(DrawContext{ GetGfxDevice(), nullptr }, 0, PassChannels(0));
        EXPECT_TRUE(Device().draws.empty());
    }

    // Each case lists triangle counts per sprite and the index counts expected per draw. A sprite
    // joins the open batch only while the sum stays within the limit, and the order of the sprites
    // is kept.
    TEST_F(SpriteRendererTest, BatchesHoldAtMost2048Indices)
    {
        struct Case
        {
            std::vector<uint32_t> triangles;
            std::vector<int32_t> batchIndices;
        };
        // In the first case 333 triangles are 999 indices, and 1500 + 999 = 2499 passes 2048. In
        // the second, 300 is drawn before the 3000 that cannot join it, and the last two give 300
        // + 300 = 600. The third sums to 3 x 30 = 90.
        const Case cases[] = {
            // 1500 + 1000 indices: two batches.
            { { 500, 333 }, { 1500, 999 } },
            // 3000 indices alone in a batch of their own, between two that join.
            { { 100, 1000, 100, 100 }, { 300, 3000, 600 } },
            // Many small ones: one batch.
            { { 10, 10, 10 }, { 90 } },
        };
        for (const Case& c : cases)
        {
            // Only the node list starts again; sprites and renderers of earlier cases stay alive
            // until TearDown.
            nodes.clear();
            for (size_t i = 0; i < c.triangles.size(); ++i)
                AddNode(MakeRenderer(&MakeSprite(c.triangles[i]), Vector3f(float(i), 0.0f, 0.0f)));
            // A node without a sprite is passed over.
            AddNode(MakeRenderer(nullptr, Vector3f(0.0f, 0.0f, 0.0f)));
            Device().ClearRecords();
            RenderNodeBatch batch{ nodes.data(), int32_t(nodes.size()), true };
            // Called on the first node's renderer, which draws the whole batch, including the
            // nodes of the other renderers.
            nodes[0].renderer->RenderBatch(DrawContext{ GetGfxDevice(), nullptr }, batch, PassChannels(0));
            std::vector<int32_t> drawn;
            for (const RecordedDraw& draw : Device().draws)
                drawn.push_back(draw.range.indexCount);
            EXPECT_EQ(drawn, c.batchIndices);
            EXPECT_EQ(Device().CountCalls("BeginDynamicBatching"), c.batchIndices.size());
        }
        // The batch is in world space and carries the tint; its sprites wait on the batch's fence.
        const RecordedDraw& last = Device().draws.back();
        // The third sprite's first index (after 2 x 30) names its fan centre, moved to x = 2.
        const float* third = last.Vertex(60);
        // `nodes` and the recorded draws still hold the final case, so this check depends on the
        // three-sprite case staying last. The fan centre has local x = 0, so the value is 2.
        EXPECT_FLOAT_EQ(third[0], 2.0f + static_cast<SpriteRenderer*>(nodes[2].renderer)->GetSprite()->GetRenderData().vertices[0].pos.x);
        EXPECT_TRUE(static_cast<SpriteRenderer*>(nodes[0].renderer)->GetSprite()->HasCPUFence());
    }

    // The keyword belongs to the material, which both renderers share, while the split switch sits
    // in each renderer's own property block. The test sets one renderer after the other and shows
    // that the first kind of state is overwritten and the second is not.
    TEST_F(SpriteRendererTest, TheAlphaSplitKeywordFollowsTheLastRendererOnASharedMaterial)
    {
        Orvix::Material* material = static_cast<Orvix::Material*>(Object::Produce(Orvix::Material::kClassID, 0, kMemBaseObject, kCreateNormal));
        owned.push_back(material);
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
        // The uneven size makes the texel values below distinct: 1/8 from the width, 4 from the
        // height.
        ASSERT_TRUE(texture->InitTexture(8, 4, kTexFormatRGBA32, 0, 1, -1, 0));
        owned.push_back(texture);

        Sprite& plain = MakeSprite(1);
        plain.GetRenderData().texture = PPtr<Texture2D>(texture);
        Sprite& split = MakeSprite(1);
        split.GetRenderData().alphaTexture = PPtr<Texture2D>(texture);
        SpriteRenderer& first = MakeRenderer(nullptr, Vector3f(0.0f, 0.0f, 0.0f));
        SpriteRenderer& second = MakeRenderer(nullptr, Vector3f(0.0f, 0.0f, 0.0f));
        // The slots are filled before any sprite is set, because SetSprite is what updates the
        // keyword on the material it finds there.
        for (SpriteRenderer* renderer : { &first, &second })
        {
            renderer->SetMaterialCount(1);
            renderer->SetMaterialSlot(material->GetInstanceID(), 0);
        }
        second.SetSprite(&split);
        EXPECT_NE(material->GetShaderKeywords().find("ORVIX_ETC1_EXTERNAL_ALPHA"), std::string::npos);
        first.SetSprite(&plain);
        EXPECT_EQ(material->GetShaderKeywords().find("ORVIX_ETC1_EXTERNAL_ALPHA"), std::string::npos);

        // The plain sprite's texture and texel size; no alpha texture, the split switch off.
        ShaderPropertyBlock* block = first.GetCustomProperties();
        ASSERT_NE(block, nullptr);
        const float* texel = block->GetVector(MakePropertyName("_MainTex_TexelSize"));
        ASSERT_NE(texel, nullptr);
        EXPECT_FLOAT_EQ(texel[0], 1.0f / 8.0f);
        EXPECT_FLOAT_EQ(texel[3], 4.0f);
        ASSERT_NE(block->GetFloat(MakePropertyName("_AlphaSplitEnabled")), nullptr);
        EXPECT_EQ(*block->GetFloat(MakePropertyName("_AlphaSplitEnabled")), 0.0f);
        // The second renderer still has its switch at 1 although the keyword went off with the
        // first renderer's sprite.
        EXPECT_EQ(*second.GetCustomProperties()->GetFloat(MakePropertyName("_AlphaSplitEnabled")), 1.0f);
    }

    Object* s_BuiltinMaterial = nullptr;
    // Answers for one class and one exact name; any other request gets null, so a lookup under a
    // wrong name fails the test.
    Object* LookupBuiltin(int32_t classID, const char* name)
    {
        return classID == Orvix::Material::kClassID && std::string(name) == "Sprites-Default.mat" ? s_BuiltinMaterial : nullptr;
    }

    TEST_F(SpriteRendererTest, ResetTakesTheDefaultSpriteMaterialOrAnEmptySlot)
    {
        s_BuiltinMaterial = Object::Produce(Orvix::Material::kClassID, 0, kMemBaseObject, kCreateNormal);
        owned.push_back(s_BuiltinMaterial);
        // The lookup has to be in place before the load, which fetches the material and keeps it;
        // Reset afterwards only uses what was kept.
        SetBuiltinShaderLookup(&LookupBuiltin);
        SpriteRenderer::LoadDefaultSpriteMaterial();
        SpriteRenderer& renderer = MakeRenderer(nullptr, Vector3f(0.0f, 0.0f, 0.0f));
        renderer.Reset();
        ASSERT_EQ(renderer.GetMaterialCount(), 1);
        EXPECT_EQ(renderer.GetMaterial(0), s_BuiltinMaterial->GetInstanceID());

        // Without the resource, reset renderers get one empty slot.
        SetBuiltinShaderLookup(nullptr);
        // Loading again with no lookup replaces the kept default. Neither the hook nor the
        // material, which TearDown destroys, is then left for later tests.
        SpriteRenderer::LoadDefaultSpriteMaterial();
        renderer.Reset();
        ASSERT_EQ(renderer.GetMaterialCount(), 1);
        EXPECT_EQ(renderer.GetMaterial(0), 0);
    }

    // Takes the place of the animation module and keeps only the sprite binding of the sprite
    // renderer, ignoring other registrations. The pointer is not owned and stays null if that
    // binding is never registered.
    class SpriteBindingRecorder : public IAnimation
    {
    public:
        void RegisterAnimationBinding(int32_t classID, int32_t bindingType, IAnimationBinding* binding) override
        {
            if (classID == SpriteRenderer::kClassID && bindingType == kSpriteRendererSpriteBinding)
                registered = binding;
        }
        IAnimationBinding* registered = nullptr;
    };

    TEST_F(SpriteRendererTest, TheSpriteIsAnimatedThroughItsRegisteredBinding)
    {
        SpriteBindingRecorder module;
        SetIAnimation(&module);
        RegisterSpriteRendererAnimationBinding();
        // The module is a local object, so it is taken out as soon as the registration has run.
        // The recorded binding is used on its own after that.
        SetIAnimation(nullptr);
        ASSERT_NE(module.registered, nullptr);
        const IAnimationBinding& binding = *module.registered;

        GenericBinding generic;
        EXPECT_TRUE(binding.GenerateBinding("m_Sprite", true, generic));
        EXPECT_FALSE(binding.GenerateBinding("m_Sprite", false, generic));
        // The whole name must match: a longer name that begins with m_Sprite is refused, and so is
        // a null name.
        EXPECT_FALSE(binding.GenerateBinding("m_SpriteX", true, generic));
        EXPECT_FALSE(binding.GenerateBinding(nullptr, true, generic));

        Sprite& first = MakeSprite(1);
        Sprite& second = MakeSprite(3);
        SpriteRenderer& renderer = MakeRenderer(&first, Vector3f(0.0f, 0.0f, 0.0f));
        BoundCurve bound;
        bound.targetObject = &renderer;
        // Binding returns the class of the object the curve refers to. Values then travel as
        // instance IDs, not pointers.
        EXPECT_EQ(binding.BindValue(renderer, generic, bound), Sprite::kClassID);
        EXPECT_EQ(binding.GetPPtrValue(bound), first.GetInstanceID());
        // Set through the renderer: the bounds follow the new sprite.
        binding.SetPPtrValue(bound, second.GetInstanceID());
        EXPECT_EQ(renderer.GetSprite(), &second);
        // The local bounds are read only after this update, which brings them in line with the new
        // sprite.
        renderer.UpdateTransformInfo();
        EXPECT_EQ(renderer.GetLocalAABB().m_Extent, second.GetBounds().m_Extent);
        // An ID that names no sprite clears it.
        binding.SetPPtrValue(bound, 0);
        EXPECT_EQ(renderer.GetSprite(), nullptr);
    }

    TEST_F(SpriteRendererTest, BoundsAreTheSpritesAndTheStoredFormRoundTrips)
    {
        Sprite& sprite = MakeSprite(4);
        SpriteRenderer& renderer = MakeRenderer(&sprite, Vector3f(0.0f, 0.0f, 0.0f));
        // A quaternion with z = sin(22.5°) and w = cos(22.5°) turns by 45 degrees about z.
        TransformOf(renderer.GetGameObject()).SetLocalRotation(Quaternionf(0.0f, 0.0f, 0.38268343f, 0.92387953f));
        // The rotation was set on the transform directly, so both dirty flags are raised by hand
        // before the update that recomputes the cached values.
        renderer.SetTransformDirty();
        renderer.SetBoundsDirty();
        renderer.UpdateTransformInfo();
        EXPECT_EQ(renderer.GetTransformType() & 7, 2);
        // Local bounds ignore the rotation, so they equal the sprite's own exactly.
        EXPECT_EQ(renderer.GetLocalAABB().m_Center, sprite.GetBounds().m_Center);
        EXPECT_EQ(renderer.GetLocalAABB().m_Extent, sprite.GetBounds().m_Extent);

        renderer.SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
        const std::vector<uint8_t> bytes = WriteObjectStream(renderer);
        // The copy belongs to no game object and is not in `owned`, so the test destroys it itself
        // at the end.
        SpriteRenderer* copy = static_cast<SpriteRenderer*>(Object::Produce(SpriteRenderer::kClassID, 0, kMemBaseObject, kCreateNormal));
        ReadObjectStream(*copy, bytes);
        EXPECT_EQ(copy->GetSpriteID(), sprite.GetInstanceID());
        EXPECT_EQ(copy->GetColor().b, 0.75f);
        DestroySingleObject(copy);
    }
}
