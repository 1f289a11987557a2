// Sprites on the recording device: creation and its checks, the rectangle quad, UVs under each packing
// transform, bounds and UV rectangles, tight outline meshes, the texture reload's dirty marking, the
// fence wait on destruction and the stored form.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/GfxDevice/Support/RecordingGfxDevice.h"
#include "tests/Runtime/Meshes/MeshTestSupport.h"

namespace
{
    // Records the fence values it is asked to wait on instead of waiting, in call order, so a test
    // can check both that a wait happened and that none did.
    class FenceRecordingDevice : public RecordingGfxDevice
    {
    public:
        void WaitOnCPUFence(uint32_t fence) override { waited.push_back(fence); }
        std::vector<uint32_t> waited;
    };

    class SpriteTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ClassRegistry& registry = ClassRegistry::Get();
            // The registry lasts for the whole process, so a class is registered only if no
            // earlier test has done it. The textures come first because sprites refer to them.
            if (registry.GetClassInfo(Texture2D::kClassID) == nullptr)
            {
                RegisterTextureClass(registry);
                RegisterTexture2DClass(registry);
            }
            if (registry.GetClassInfo(Sprite::kClassID) == nullptr)
            {
                RegisterSpriteClass(registry);
                // Run after the registrations above, so that the tables include them, and skipped
                // when the sprite class is already there.
                registry.BuildClassTables();
                registry.CallClassPostRegistration();
            }
            CreateTextureIDMap();
            // The device is handed over to SetGfxDevice and released by DestroyGfxDevice in
            // TearDown. `m_Device` is only a view of it with the recording type and must not be
            // used after that.
            m_Device = ORVIX_NEW(FenceRecordingDevice, kMemGfxDevice)();
            SetGfxDevice(m_Device);
            // The reset comes first because it would undo the two values set after it.
            ResetGraphicsCaps();
            GetGraphicsCaps().npot = 2;
            GetGraphicsCaps().maxTextureSize = 4096;
        }

        void TearDown() override
        {
            // Sprites go before the textures they refer to, and both before the device, since
            // destroying a batched sprite waits on its fence through the device. The objects are
            // gathered into a list first, so the search is over before any of them is destroyed.
            for (int32_t classID : {Sprite::kClassID, Texture::kClassID})
            {
                std::vector<Object*> objects;
                Object::FindObjectsOfType(classID, objects, false);
                for (Object* object : objects)
                    DestroySingleObject(object);
            }
            DestroyGfxDevice();
            ResetGraphicsCaps();
        }

        // An RGBA32 texture whose alpha is 255 where opaque(x, y) holds, else 0.
        template<class F>
        Texture2D* MakeTexture(int32_t width, int32_t height, F opaque)
        {
            Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
            // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
            // returns void.
            EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, 0));
            // The size is multiplied as size_t so that the product is not formed in 32 bits.
            std::vector<ColorRGBA32> pixels(size_t(width) * height);
            // Pixels are stored row by row: in a 64-wide texture, (3, 2) is entry 2 x 64 + 3 =
            // 131. The colour is the same everywhere, and alpha alone decides the shape that a
            // tight mesh follows.
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x)
                    pixels[size_t(y) * width + x] = ColorRGBA32(200, 100, 50, opaque(x, y) ? 255 : 0);
            texture->SetPixels32(0, pixels.data(), int32_t(pixels.size()));
            return texture;
        }
        Texture2D* MakeOpaqueTexture(int32_t width, int32_t height)
        {
            return MakeTexture(width, height, [](int32_t, int32_t) { return true; });
        }

        // Fixes the extrusion and the border at zero; tests that need either call CreateSprite
        // themselves. Mesh type 0 asks for the rectangle quad and 1 for the tight outline. Returns
        // null when the creation is refused.
        Sprite* Create(Texture2D* texture, const Rectf& rect, Vector2f pivot = Vector2f(0.5f, 0.5f), int32_t meshType = 0,
            float ppu = 100.0f, std::string* error = nullptr)
        {
            return CreateSprite(texture, rect, pivot, ppu, 0, meshType, Vector4f(0, 0, 0, 0), error);
        }

        FenceRecordingDevice* m_Device = nullptr;
    };

    // The mesh's vertices in texture pixels, through the sprite's own transform.
    std::vector<Vector2f> PixelPositions(const SpriteRenderData& rd)
    {
        std::vector<Vector2f> out;
        // Each axis is scaled and then shifted by the pivot's pixel. For a centred 64 x 32 sprite
        // at 100 pixels per unit, x = -0.32 gives -32 + 32 = 0 and y = 0.16 gives 16 + 16 = 32.
        for (const SpriteMeshVertex& v : rd.vertices)
            out.push_back(Vector2f(v.pos.x * rd.uvTransform.x + rd.uvTransform.y, v.pos.y * rd.uvTransform.z + rd.uvTransform.w));
        return out;
    }

    // Signed area of the mesh in pixels; the sprite's triangles run clockwise, so a drawn mesh has a
    // negative sum and no triangle of the other winding.
    double MeshArea(const SpriteRenderData& rd, bool& mixedWinding)
    {
        const std::vector<Vector2f> p = PixelPositions(rd);
        double total = 0.0;
        mixedWinding = false;
        // The bound t + 2 keeps the loop inside the list even if its length is not a multiple of
        // three; an empty list gives an area of 0.
        for (size_t t = 0; t + 2 < rd.indices.size(); t += 3)
        {
            const Vector2f& a = p[rd.indices[t]];
            const Vector2f& b = p[rd.indices[t + 1]];
            const Vector2f& c = p[rd.indices[t + 2]];
            // Half the cross product of two edges. For the 64 x 32 quad, triangle 0, 1, 2 is (0,
            // 32), (64, 32), (0, 0) and gives 0.5 x (64 x -32) = -1024; the other triangle gives
            // the same, so the sum is -2048.
            const double area = 0.5 * (double(b.x - a.x) * (c.y - a.y) - double(b.y - a.y) * (c.x - a.x));
            // The small tolerance keeps rounding in a triangle of almost no area from counting as
            // the wrong winding.
            mixedWinding = mixedWinding || area > 1e-6;
            total += area;
        }
        return total;
    }

    // Tests a point, in texture pixels, against each triangle in turn. It relies on clockwise
    // triangles: with the other winding, points inside would be rejected. That is why the tests
    // check the winding as well.
    bool MeshCovers(const SpriteRenderData& rd, float x, float y)
    {
        const std::vector<Vector2f> p = PixelPositions(rd);
        for (size_t t = 0; t + 2 < rd.indices.size(); t += 3)
        {
            const Vector2f* c[3] = {&p[rd.indices[t]], &p[rd.indices[t + 1]], &p[rd.indices[t + 2]]};
            bool inside = true;
            for (int i = 0; i < 3; ++i)
            {
                const Vector2f& a = *c[i];
                // The remainder joins the third corner back to the first, closing the triangle.
                const Vector2f& b = *c[(i + 1) % 3];
                // A positive value means the point is to the left of the edge, which is outside a
                // clockwise triangle. For the edge (0, 32) to (64, 32) and the point (32, 16) it
                // is 64 x -16 = -1024, so the point stays inside. A point exactly on an edge gives
                // 0 and counts as covered.
                if ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x) > 0)
                    inside = false;
            }
            if (inside)
                return true;
        }
        return false;
    }

    // Checks the quad of a centred sprite number by number, then the same rectangle with its pivot
    // in the lower left corner.
    TEST_F(SpriteTest, RectangleQuadFollowsThePivotAndScale)
    {
        Texture2D* texture = MakeOpaqueTexture(64, 32);
        Sprite* centred = Create(texture, Rectf(0, 0, 64, 32));
        ASSERT_NE(centred, nullptr);
        const SpriteRenderData& rd = centred->GetRenderData();
        // Half of 64 pixels at 100 per unit is 0.32, and half of 32 is 0.16. The order is top
        // left, top right, bottom left, bottom right, and the index check and the later UV tests
        // depend on it.
        const float expected[4][2] = {{-0.32f, 0.16f}, {0.32f, 0.16f}, {-0.32f, -0.16f}, {0.32f, -0.16f}};
        ASSERT_EQ(rd.vertices.size(), 4u);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(rd.vertices[i].pos.x, expected[i][0]);
            EXPECT_FLOAT_EQ(rd.vertices[i].pos.y, expected[i][1]);
            EXPECT_EQ(rd.vertices[i].pos.z, 0.0f);
        }
        EXPECT_EQ(rd.indices, (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
        // x and z are the pixels per unit; y and w are the pivot's pixel in the texture, (32, 16).
        // Together they turn a position back into a pixel, as PixelPositions does.
        EXPECT_EQ(rd.uvTransform.x, 100.0f);
        EXPECT_EQ(rd.uvTransform.y, 32.0f);
        EXPECT_EQ(rd.uvTransform.z, 100.0f);
        EXPECT_EQ(rd.uvTransform.w, 16.0f);
        const AABB bounds = centred->GetBounds();
        EXPECT_EQ(bounds.m_Center.x, 0.0f);
        EXPECT_EQ(bounds.m_Center.y, 0.0f);
        EXPECT_FLOAT_EQ(bounds.m_Extent.x, 0.32f);
        EXPECT_FLOAT_EQ(bounds.m_Extent.y, 0.16f);
        // The mesh is flat, yet its bounds have some depth: the z extent is 0.1 although all four
        // vertices have z = 0.
        EXPECT_FLOAT_EQ(bounds.m_Extent.z, 0.1f);
        EXPECT_FALSE(rd.uvsDirty);
        EXPECT_EQ(rd.settingsRaw & kSpriteTightMesh, 0u);
        bool mixed = false;
        // Equal to the full 64 x 32 area, which shows that the two triangles neither overlap nor
        // leave a gap.
        EXPECT_NEAR(MeshArea(rd, mixed), -64.0 * 32.0, 1e-2);
        EXPECT_FALSE(mixed);

        Sprite* corner = Create(texture, Rectf(0, 0, 64, 32), Vector2f(0, 0));
        // The offset is the pivot's distance from the rectangle's centre in pixels: (0 - 0.5) x 64
        // = -32 and (0 - 0.5) x 32 = -16.
        EXPECT_EQ(corner->GetOffset().x, -32.0f);
        EXPECT_EQ(corner->GetOffset().y, -16.0f);
        const SpriteRenderData& rc = corner->GetRenderData();
        // With this pivot the bottom left vertex is the origin, and the top right one is at the
        // full size, 64 / 100 by 32 / 100.
        EXPECT_FLOAT_EQ(rc.vertices[2].pos.x, 0.0f);
        EXPECT_FLOAT_EQ(rc.vertices[2].pos.y, 0.0f);
        EXPECT_FLOAT_EQ(rc.vertices[1].pos.x, 0.64f);
        EXPECT_FLOAT_EQ(rc.vertices[1].pos.y, 0.32f);
    }

    // Runs creation over rectangles at and just past the texture's limits and over scales that
    // cannot be divided by. A refusal must both return null and explain itself, and a success must
    // leave the error text empty.
    TEST_F(SpriteTest, CreateRefusesRectanglesAndScalesWithoutGeometry)
    {
        Texture2D* texture = MakeOpaqueTexture(64, 32);
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        struct Case
        {
            const char* name;
            Rectf rect;
            float ppu;
            bool created;
        };
        // The limit is the far edge, not the size: a height of 32 fits from y = 0, but from y = 1
        // it ends at 33 in a texture of 32. A value that is not a number compares false with
        // everything, so it has its own case: a test such as x < 0 would let it through.
        const Case cases[] = {
            {"ending at the texture's edge", Rectf(0, 0, 64, 32), 100.0f, true},
            {"one pixel wider", Rectf(0, 0, 65, 32), 100.0f, false},
            {"one pixel taller", Rectf(1, 1, 63, 32), 100.0f, false},
            {"negative x", Rectf(-1, 0, 10, 10), 100.0f, false},
            {"negative y", Rectf(0, -1, 10, 10), 100.0f, false},
            {"zero width", Rectf(0, 0, 0, 10), 100.0f, false},
            {"negative height", Rectf(0, 10, 10, -5), 100.0f, false},
            {"not a number", Rectf(nan, 0, 10, 10), 100.0f, false},
            {"infinite width", Rectf(0, 0, inf, 10), 100.0f, false},
            {"zero pixels per unit", Rectf(0, 0, 10, 10), 0.0f, false},
            {"negative pixels per unit", Rectf(0, 0, 10, 10), -1.0f, false},
            {"infinite pixels per unit", Rectf(0, 0, 10, 10), inf, false},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // A new string for each case, so text from an earlier refusal cannot pass for this
            // one's.
            std::string error;
            Sprite* sprite = Create(texture, c.rect, Vector2f(0.5f, 0.5f), 0, c.ppu, &error);
            EXPECT_EQ(sprite != nullptr, c.created);
            // The search with position 0 looks only at the start of the text, so it returns 0 just
            // when the message begins with this prefix.
            if (c.created)
                EXPECT_TRUE(error.empty());
            else
                EXPECT_EQ(error.rfind("Could not create sprite (", 0), 0u) << error;
        }
        std::string error;
        EXPECT_EQ(Create(texture, Rectf(0, 0, 65, 32), Vector2f(0.5f, 0.5f), 0, 100.0f, &error), nullptr);
        EXPECT_EQ(error, "Could not create sprite (0.000000, 0.000000, 65.000000, 32.000000) from a 64x32 texture.");
        // Cleared so that the last check shows that a null texture is refused without a message,
        // not that old text was left in place.
        error.clear();
        EXPECT_EQ(Create(nullptr, Rectf(0, 0, 1, 1), Vector2f(0.5f, 0.5f), 0, 100.0f, &error), nullptr);
        EXPECT_TRUE(error.empty());
    }

    // Rewrites the UVs of one quad under each packing transform and checks two opposite corners,
    // which is enough to tell mirrored and exchanged axes apart. Later steps reuse the same render
    // data, so their order matters.
    TEST_F(SpriteTest, UVsFollowThePackingTransform)
    {
        Texture2D* texture = MakeOpaqueTexture(128, 64);
        Sprite* sprite = Create(texture, Rectf(32, 16, 64, 32));
        SpriteRenderData& rd = sprite->GetRenderData();
        // Vertex 0 is the top left corner: pixel (32, 48); vertex 3 the bottom right: (96, 16).
        const float L = 32.0f / 128, R = 96.0f / 128, B = 16.0f / 64, T = 48.0f / 64;
        struct Case
        {
            uint32_t transform;
            float u0, v0, u3, v3;
        };
        // Transform 1 swaps the two u values, 2 the two v values and 3 both. For 4, vertex 0 at
        // (-0.32, 0.16) gives u = (16 + 64) / 128 = 0.625 and v = (-32 + 32) / 64 = 0; 64 and 32
        // are the rectangle's centre in the texture.
        const Case cases[] = {
            {0, L, T, R, B},
            {1, R, T, L, B},
            {2, L, B, R, T},
            {3, R, B, L, T},
            // Axes exchanged: u from the vertex's y, v from its x.
            {4, (0.16f * 100 + 64) / 128, (-0.32f * 100 + 32) / 64, (-0.16f * 100 + 64) / 128, (0.32f * 100 + 32) / 64},
        };
        const Vector2f pivotN(0.5f, 0.5f);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.transform);
            // Replaces all the settings bits, not just the transform, so no packing flag from an
            // earlier step takes part.
            rd.settingsRaw = c.transform << kSpritePackingTransformShift;
            // Forced, because creation left the UVs clean and an unforced call would skip them.
            GenerateSpriteUVs(rd, true, pivotN, sprite->GetRect());
            EXPECT_NEAR(rd.vertices[0].uv.x, c.u0, 1e-6f);
            EXPECT_NEAR(rd.vertices[0].uv.y, c.v0, 1e-6f);
            EXPECT_NEAR(rd.vertices[3].uv.x, c.u3, 1e-6f);
            EXPECT_NEAR(rd.vertices[3].uv.y, c.v3, 1e-6f);
        }
        // Transform 5 leaves the UVs as they were; without forcing, clean UVs are not rewritten.
        const Vector2f before = rd.vertices[0].uv;
        // `before` holds the result of transform 4, the last case, with u = 0.625. The unknown
        // transform keeps those values but still clears the dirty flag.
        rd.settingsRaw = 5u << kSpritePackingTransformShift;
        GenerateSpriteUVs(rd, true, pivotN, sprite->GetRect());
        EXPECT_EQ(rd.vertices[0].uv.x, before.x);
        EXPECT_FALSE(rd.uvsDirty);
        // Transform 0 would give u = 0.25, so the unchanged 0.625 shows that the unforced call did
        // nothing.
        rd.settingsRaw = 0;
        GenerateSpriteUVs(rd, false, pivotN, sprite->GetRect());
        EXPECT_EQ(rd.vertices[0].uv.x, before.x);
        // Without a texture nothing changes and the UVs stay dirty.
        rd.uvsDirty = true;
        // The flag was set by hand, since the earlier calls had cleared it. Even a forced call
        // cannot finish without a texture, so the work is left for later.
        rd.texture = PPtr<Texture2D>();
        GenerateSpriteUVs(rd, true, pivotN, sprite->GetRect());
        EXPECT_TRUE(rd.uvsDirty);
        EXPECT_EQ(rd.vertices[0].uv.x, before.x);
        // With no texture size to divide by, the outer UVs fall back to the full range from 0 to
        // 1.
        const Vector4f outer = sprite->GetOuterUV();
        EXPECT_EQ(outer.x, 0.0f);
        EXPECT_EQ(outer.w, 1.0f);
    }

    // The border is given as left 4, bottom 2, right 8, top 6. Four different numbers make sure
    // that a mixed-up side would be noticed.
    TEST_F(SpriteTest, OuterAndInnerUVsAndPadding)
    {
        Texture2D* texture = MakeOpaqueTexture(128, 64);
        Sprite* sprite = CreateSprite(texture, Rectf(32, 16, 64, 32), Vector2f(0.5f, 0.5f), 100.0f, 0, 0, Vector4f(4, 2, 8, 6), nullptr);
        const Vector4f outer = sprite->GetOuterUV();
        EXPECT_FLOAT_EQ(outer.x, 32.0f / 128);
        EXPECT_FLOAT_EQ(outer.y, 16.0f / 64);
        EXPECT_FLOAT_EQ(outer.z, 96.0f / 128);
        EXPECT_FLOAT_EQ(outer.w, 48.0f / 64);
        const Vector4f inner = sprite->GetInnerUV();
        // Each side moves inwards by its border: left 32 + 4 = 36, bottom 16 + 2 = 18, right 96 -
        // 8 = 88, top 48 - 6 = 42, each over the texture's size.
        EXPECT_FLOAT_EQ(inner.x, 36.0f / 128);
        EXPECT_FLOAT_EQ(inner.y, 18.0f / 64);
        EXPECT_FLOAT_EQ(inner.z, 88.0f / 128);
        EXPECT_FLOAT_EQ(inner.w, 42.0f / 64);
        const Vector4f padding = sprite->GetPadding();
        EXPECT_EQ(padding.x, 0.0f);
        EXPECT_EQ(padding.z, 0.0f);
        // The smallest size is the sum of opposite borders: 4 + 8 = 12 across and 2 + 6 = 8 up.
        EXPECT_EQ(sprite->GetMinSize().x, 12.0f);
        EXPECT_EQ(sprite->GetMinSize().y, 8.0f);

        Sprite* plain = Create(texture, Rectf(32, 16, 64, 32));
        const Vector4f o = plain->GetOuterUV();
        // Without a border the inner rectangle is the outer one, compared exactly and not within a
        // tolerance.
        const Vector4f i = plain->GetInnerUV();
        EXPECT_EQ(o.x, i.x);
        EXPECT_EQ(o.y, i.y);
        EXPECT_EQ(o.z, i.z);
        EXPECT_EQ(o.w, i.w);

        Rectf rect;
        std::string text;
        EXPECT_TRUE(GetSpriteTextureRect(*plain, rect, &text));
        EXPECT_EQ(rect, Rectf(32, 16, 64, 32));
        // The flags build on each other: packed alone makes the texture rectangle meaningless, and
        // packed together with rectangle-packed makes it valid again.
        plain->GetRenderData().settingsRaw |= kSpritePacked;
        EXPECT_FALSE(GetSpriteTextureRect(*plain, rect, &text));
        EXPECT_EQ(text, "Sprite is not rectangle-packed. TextureRect is invalid.");
        plain->GetRenderData().settingsRaw |= kSpriteRectanglePacked;
        EXPECT_TRUE(GetSpriteTextureRect(*plain, rect, &text));
    }

    TEST_F(SpriteTest, TightRequestsThatCannotBeHonouredGiveTheQuadWithTheTightBit)
    {
        Texture2D* texture = MakeOpaqueTexture(64, 64);
        // A region 31 pixels wide is given the quad, while the 64-wide regions of the other tests
        // are traced.
        Sprite* narrow = Create(texture, Rectf(0, 0, 31, 64), Vector2f(0.5f, 0.5f), 1);
        EXPECT_EQ(narrow->GetRenderData().vertices.size(), 4u);
        // The bit records what was asked for, not which mesh was built, so it cannot be used to
        // tell a traced mesh from a quad.
        EXPECT_NE(narrow->GetRenderData().settingsRaw & kSpriteTightMesh, 0u);
        EXPECT_EQ(narrow->GetRenderData().textureRect, Rectf(0, 0, 31, 64));

        // A texture without a CPU copy of its pixels.
        Texture2D* bare = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
        Sprite* sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemSprites, kCreateNormal));
        // Initialize is called directly because it does not apply the rectangle checks of
        // CreateSprite; this texture was never given a size or pixels.
        sprite->Initialize(bare, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), 100.0f, 0, 1, Vector4f(0, 0, 0, 0));
        EXPECT_EQ(sprite->GetRenderData().vertices.size(), 4u);
        EXPECT_NE(sprite->GetRenderData().settingsRaw & kSpriteTightMesh, 0u);
    }

    // Traces four shapes and checks properties of the mesh, not exact vertices, so the outline may
    // be simplified differently as long as it covers the opaque points and leaves out the large
    // empty areas.
    TEST_F(SpriteTest, TightMeshesFollowTheOpaquePixels)
    {
        struct Case
        {
            const char* name;
            // A plain function pointer is enough, because the lambdas below capture nothing.
            bool (*opaque)(int32_t, int32_t);
            // Points inside the region that the mesh must and must not cover.
            std::vector<Vector2f> covered, uncovered;
        };
        // The large hole is 48 pixels wide and must stay open. The small one is 8 pixels wide and
        // is filled over, so its transparent centre (32, 32) is listed as covered. The single
        // pixel is tested at its centre, (40.5, 20.5).
        const Case cases[] = {
            {"fully opaque", [](int32_t, int32_t) { return true; }, {{0.5f, 0.5f}, {63.5f, 63.5f}, {32, 32}}, {}},
            {"ring with a large hole", [](int32_t x, int32_t y) { return x < 8 || x >= 56 || y < 8 || y >= 56; },
                {{4, 4}, {60, 60}, {4, 32}}, {{32, 32}, {20, 40}}},
            {"ring with a small hole", [](int32_t x, int32_t y) { return !(x >= 28 && x < 36 && y >= 28 && y < 36); },
                {{4, 4}, {32, 32}}, {}},
            {"one opaque pixel", [](int32_t x, int32_t y) { return x == 40 && y == 20; }, {{40.5f, 20.5f}}, {{4, 60}, {60, 4}}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            Texture2D* texture = MakeTexture(64, 64, c.opaque);
            Sprite* sprite = Create(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), 1);
            ASSERT_NE(sprite, nullptr);
            const SpriteRenderData& rd = sprite->GetRenderData();
            EXPECT_NE(rd.settingsRaw & kSpriteTightMesh, 0u);
            // An empty mesh would pass the index loop below without checking anything, so the test
            // stops here.
            ASSERT_FALSE(rd.indices.empty());
            EXPECT_EQ(rd.indices.size() % 3, 0u);
            for (uint16_t index : rd.indices)
                EXPECT_LT(index, rd.vertices.size());
            bool mixed = false;
            // A negative total without mixed winding means that each triangle is clockwise or has
            // no area, which MeshCovers needs in order to give a right answer.
            EXPECT_LT(MeshArea(rd, mixed), 0.0);
            EXPECT_FALSE(mixed);
            for (const Vector2f& p : c.covered)
                EXPECT_TRUE(MeshCovers(rd, p.x, p.y)) << p.x << ", " << p.y;
            for (const Vector2f& p : c.uncovered)
                EXPECT_FALSE(MeshCovers(rd, p.x, p.y)) << p.x << ", " << p.y;
            for (const Vector2f& p : PixelPositions(rd))
            {
                // The positions went to units and back to pixels, so a thousandth of a pixel is
                // allowed for rounding at each border.
                EXPECT_GE(p.x, -1e-3f);
                EXPECT_LE(p.x, 64.001f);
                EXPECT_GE(p.y, -1e-3f);
                EXPECT_LE(p.y, 64.001f);
            }
            EXPECT_FALSE(rd.uvsDirty);
        }
    }

    // Six indices that cover all 4096 pixels show that a filled square is reduced to two triangles
    // instead of following each border pixel.
    TEST_F(SpriteTest, FullyOpaqueRegionGivesTwoTrianglesOverTheWholeRegion)
    {
        Texture2D* texture = MakeOpaqueTexture(64, 64);
        Sprite* sprite = Create(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), 1);
        const SpriteRenderData& rd = sprite->GetRenderData();
        EXPECT_EQ(rd.indices.size(), 6u);
        bool mixed = false;
        EXPECT_NEAR(MeshArea(rd, mixed), -64.0 * 64.0, 1e-2);
        EXPECT_EQ(rd.textureRect, Rectf(0, 0, 64, 64));
        for (const SpriteMeshVertex& v : rd.vertices)
        {
            // Exact values are right here: the region is the whole texture, so corners at pixel 0
            // and 64 divide to 0 and 1. Anything else would be a vertex away from a corner.
            EXPECT_TRUE(v.uv.x == 0.0f || v.uv.x == 1.0f);
            EXPECT_TRUE(v.uv.y == 0.0f || v.uv.y == 1.0f);
        }
    }

    TEST_F(SpriteTest, ExtrusionGrowsTheMeshUpTo32Pixels)
    {
        // A 4 x 4 block in the middle of a 96 x 96 region.
        Texture2D* texture = MakeTexture(96, 96, [](int32_t x, int32_t y) { return x >= 46 && x < 50 && y >= 46 && y < 50; });
        // Builds a tight sprite with this extrusion and returns the width of its mesh in pixels.
        auto meshBounds = [&](uint32_t extrude) {
            Sprite* sprite = CreateSprite(texture, Rectf(0, 0, 96, 96), Vector2f(0.5f, 0.5f), 100.0f, extrude, 1, Vector4f(0, 0, 0, 0), nullptr);
            // Starts the wrong way round so that the first vertex replaces both ends. An empty
            // mesh would give a large negative width and fail the comparisons.
            float lo = 1e9f, hi = -1e9f;
            for (const Vector2f& p : PixelPositions(sprite->GetRenderData()))
                lo = std::min(lo, p.x), hi = std::max(hi, p.x);
            return hi - lo;
        };
        const float one = meshBounds(0);
        const float eight = meshBounds(8);
        const float most = meshBounds(32);
        EXPECT_GT(eight, one);
        EXPECT_GT(most, eight);
        // The block's 4 pixels, 32 more on each side and 2 pixels of slack make 70. The block has
        // 46 free pixels on either side, more than 32, so the region's edge does not limit the
        // growth.
        EXPECT_LE(most, 4.0f + 2 * 32 + 2);
        // A request for 40 gives exactly the width of 32, so larger values are cut to the limit
        // and not refused.
        EXPECT_EQ(meshBounds(40), most);
    }

    TEST_F(SpriteTest, TransparentAndRejectedRegionsLeaveTheMeshEmpty)
    {
        Texture2D* clear = MakeTexture(64, 64, [](int32_t, int32_t) { return false; });
        // A fully transparent region still gives a sprite, with no triangles but with its whole
        // rectangle kept.
        Sprite* empty = Create(clear, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), 1);
        EXPECT_TRUE(empty->GetRenderData().indices.empty());
        EXPECT_EQ(empty->GetRenderData().textureRect, Rectf(0, 0, 64, 64));

        // A rectangle with a negative origin is rejected by the tracer: nothing written, an empty
        // texture rectangle, and UVs left for later rather than divided by zero.
        Texture2D* opaque = MakeOpaqueTexture(64, 64);
        Sprite* sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemSprites, kCreateNormal));
        // CreateSprite refuses a negative x, so the sprite is set up directly to reach the tracer
        // with it.
        sprite->Initialize(opaque, Rectf(-4, 0, 40, 40), Vector2f(0.5f, 0.5f), 100.0f, 0, 1, Vector4f(0, 0, 0, 0));
        // The after-load step would normally fill in the UVs. With an empty texture rectangle it
        // has to leave them alone, so the scale is still 1 and the flag still set.
        sprite->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        const SpriteRenderData& rd = sprite->GetRenderData();
        EXPECT_TRUE(rd.vertices.empty());
        EXPECT_EQ(rd.textureRect, Rectf(-4, 0, 0, 0));
        EXPECT_EQ(rd.uvTransform.x, 1.0f);
        EXPECT_TRUE(rd.uvsDirty);
    }

    TEST_F(SpriteTest, MarkAllSpritesDirtyReachesEverySprite)
    {
        Texture2D* texture = MakeOpaqueTexture(64, 32);
        Sprite* a = Create(texture, Rectf(0, 0, 64, 32));
        Sprite* b = Create(texture, Rectf(0, 0, 32, 32));
        // Both sprites must start clean, or the checks after the marking would prove nothing.
        EXPECT_FALSE(a->GetRenderData().uvsDirty);
        EXPECT_FALSE(b->GetRenderData().uvsDirty);
        MarkAllSpritesDirty();
        EXPECT_TRUE(a->GetRenderData().uvsDirty);
        EXPECT_TRUE(b->GetRenderData().uvsDirty);
        // The after-load step is what makes a marked sprite's UVs again, and it does so for the
        // sprite it is called on.
        a->AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_FALSE(a->GetRenderData().uvsDirty);
    }

    // The sprite without a fence is destroyed first: the list must still be empty after that, so
    // the single 17 can only come from the batched one.
    TEST_F(SpriteTest, DestroyWaitsOnTheFenceOfTheLastBatchedDraw)
    {
        Texture2D* texture = MakeOpaqueTexture(64, 32);
        Sprite* batched = Create(texture, Rectf(0, 0, 64, 32));
        Sprite* plain = Create(texture, Rectf(0, 0, 64, 32));
        batched->SetCPUFence(17);
        DestroySingleObject(plain);
        EXPECT_TRUE(m_Device->waited.empty());
        DestroySingleObject(batched);
        EXPECT_EQ(m_Device->waited, std::vector<uint32_t>{17});
    }

    TEST_F(SpriteTest, StoredFormRoundTripsAndRefusesBrokenIndexLists)
    {
        Texture2D* texture = MakeOpaqueTexture(128, 64);
        // The pivot, scale, extrusion and borders differ from the values the other tests use, and
        // from one another, so a field that was skipped or swapped in storage would show.
        Sprite* original = CreateSprite(texture, Rectf(32, 16, 64, 32), Vector2f(0.25f, 0.75f), 50.0f, 3, 0, Vector4f(1, 2, 3, 4), nullptr);
        original->SetName("Hero");
        const std::vector<uint8_t> bytes = WriteObjectStream(*original);

        Sprite* copy = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemSprites, kCreateNormal));
        ReadObjectStream(*copy, bytes);
        // Reading restores only the stored fields; this second step derives the rest, the UVs
        // among them.
        copy->AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_STREQ(copy->GetName(), "Hero");
        EXPECT_EQ(copy->GetRect(), original->GetRect());
        EXPECT_EQ(copy->GetOffset().x, original->GetOffset().x);
        EXPECT_EQ(copy->GetBorder().w, 4.0f);
        EXPECT_EQ(copy->GetPixelsToUnits(), 50.0f);
        EXPECT_EQ(copy->GetExtrude(), 3u);
        const SpriteRenderData& a = original->GetRenderData();
        const SpriteRenderData& b = copy->GetRenderData();
        // The texture is stored as a reference, so the copy names the same texture object and not
        // a second one.
        EXPECT_EQ(b.texture.GetInstanceID(), texture->GetInstanceID());
        EXPECT_EQ(b.indices, a.indices);
        ASSERT_EQ(b.vertices.size(), a.vertices.size());
        for (size_t i = 0; i < a.vertices.size(); ++i)
        {
            EXPECT_EQ(b.vertices[i].pos.x, a.vertices[i].pos.x);
            // UVs are not stored; the after-load call derives the same ones.
            EXPECT_FLOAT_EQ(b.vertices[i].uv.x, a.vertices[i].uv.x);
            EXPECT_FLOAT_EQ(b.vertices[i].uv.y, a.vertices[i].uv.y);
        }
        EXPECT_EQ(b.textureRect, a.textureRect);
        EXPECT_EQ(b.uvTransform.y, a.uvTransform.y);
        EXPECT_TRUE(b.IsDrawable());

        struct Case
        {
            const char* name;
            std::vector<uint16_t> indices;
        };
        // The quad has four vertices, so 3 is the highest valid index and 4 is the first one past
        // the end. The other list has four entries, one more than a whole triangle.
        const Case broken[] = {
            {"not whole triangles", {0, 1, 2, 2}},
            {"index past the vertices", {0, 1, 4}},
        };
        for (const Case& c : broken)
        {
            SCOPED_TRACE(c.name);
            // Changes the original in place, so this part has to come after the comparisons with
            // it. The broken list is written as it stands and is caught on reading: the copy is
            // not drawable even before any after-load call.
            original->GetRenderData().indices = c.indices;
            const std::vector<uint8_t> stored = WriteObjectStream(*original);
            Sprite* read = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemSprites, kCreateNormal));
            ReadObjectStream(*read, stored);
            EXPECT_FALSE(read->GetRenderData().IsDrawable());
        }
    }

    // Older files store each vertex's UV after its position; the converting read keeps it, and the
    // after-load step replaces it only when the texture resolves.
    TEST_F(SpriteTest, ConvertingReadTakesTheUVsOfVersion1Vertices)
    {
        Sprite* original = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemSprites, kCreateNormal));
        // Builds the mesh without any texture, so the after-load step at the end has nothing to
        // derive new UVs from.
        Sprite::GenerateFullRectMesh(original->GetRenderData(), Rectf(0, 0, 64, 32), Vector2f(0, 0), 100.0f);
        original->GetRenderData().textureRect = Rectf(0, 0, 64, 32);
        std::vector<uint8_t> bytes = WriteObjectStream(*original);

        // The tree of version 1: "SpriteVertex" at version 1 with "uv" after "pos".
        TypeTree tree;
        GenerateTypeTree(*original, tree, 0);
        TypeTree::NodeArray& nodes = tree.Nodes();
        // The node count stands for not found, which the assertion after the loop checks before
        // the index is used.
        size_t vertexNode = nodes.size();
        for (size_t i = 0; i < nodes.size(); ++i)
            if (std::string(tree.GetString(nodes[i].m_TypeStrOffset)) == "SpriteVertex")
                vertexNode = i;
        ASSERT_LT(vertexNode, nodes.size());
        nodes[vertexNode].m_Version = 1;
        // Three floats of position and two of UV: 12 + 8 = 20 bytes per vertex.
        nodes[vertexNode].m_ByteSize = 20;
        const uint8_t depth = nodes[vertexNode].m_Depth;
        // Nodes are listed parent first, so the children of the vertex are those that follow it
        // with a greater depth. The loop ends at the first node that is not one, which is the
        // place just after "pos".
        size_t after = vertexNode + 1;
        while (after < nodes.size() && nodes[after].m_Depth > depth)
            ++after;
        // Copies the vertex node and replaces the fields that differ, so the rest keep valid
        // values. It reads `nodes` by reference and is used only before the insertion.
        auto node = [&](uint8_t d, const char* type, const char* name, int32_t size) {
            TypeTreeNode n = nodes[vertexNode];
            n.m_Version = 1;
            n.m_Depth = d;
            n.m_IsArray = 0;
            n.m_TypeStrOffset = tree.StoreString(type);
            n.m_NameStrOffset = tree.StoreString(name);
            n.m_ByteSize = size;
            n.m_Index = -1;
            n.m_MetaFlag = 0;
            return n;
        };
        // The UV is a sibling of the position, one level below the vertex, and its two floats are
        // one level further down.
        const TypeTreeNode uv[3] = {node(uint8_t(depth + 1), "Vector2f", "uv", 8), node(uint8_t(depth + 2), "float", "x", 4),
            node(uint8_t(depth + 2), "float", "y", 4)};
        nodes.insert(nodes.begin() + std::ptrdiff_t(after), uv, uv + 3);
        // The offsets belonged to the tree before the three nodes were added and would no longer
        // match it.
        tree.ByteOffsets().clear();

        // The stream: the name (4), rect (16), offset (8), border (16), scale (4), extrusion (4) and
        // two references (12 each) come before the vertex count.
        const size_t countAt = 4 + 16 + 8 + 16 + 4 + 4 + 12 + 12;
        uint32_t count = 0;
        std::memcpy(&count, bytes.data() + countAt, 4);
        // Also confirms that the offset, 76 bytes in all, really lands on the vertex count;
        // otherwise the insertions below would spoil the stream.
        ASSERT_EQ(count, 4u);
        // Goes from the last vertex to the first, because an insertion moves only what comes after
        // it. The earlier vertices are then still 12 bytes apart: vertex 3 gets its UV at 76 + 4 +
        // 48 = 128 and vertex 0 at 92.
        for (uint32_t v = count; v-- > 0;)
        {
            // Multiples of an eighth are exact as floats, so the values can be compared with
            // EXPECT_EQ: vertex 3 has (0.375, 0.875).
            const float stored[2] = {0.125f * float(v), 0.5f + 0.125f * float(v)};
            const uint8_t* b = reinterpret_cast<const uint8_t*>(stored);
            bytes.insert(bytes.begin() + std::ptrdiff_t(countAt + 4 + (v + 1) * 12), b, b + 8);
        }

        Sprite* loaded = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemSprites, kCreateNormal));
        // Taken after the insertions, which may have moved the bytes; `bytes` must not change
        // again until the reading has ended.
        const uint8_t* block = bytes.data();
        MemoryCacherReadBlocks cacher(&block, bytes.size(), bytes.size());
        ConvertingReadTransfer transfer;
        // The reader follows the edited tree, not the class's current layout, and this is what
        // makes it treat the data as version 1.
        CachedReader& reader = transfer.SetupRead(tree.Root(), 0, bytes.size(), 0u, kMemBaseObject);
        reader.InitRead(cacher, 0, bytes.size());
        loaded->VirtualRedirectTransfer(transfer);
        reader.End();
        const SpriteRenderData& rd = loaded->GetRenderData();
        ASSERT_EQ(rd.vertices.size(), 4u);
        for (uint32_t v = 0; v < 4; ++v)
        {
            EXPECT_EQ(rd.vertices[v].pos.x, original->GetRenderData().vertices[v].pos.x);
            EXPECT_EQ(rd.vertices[v].uv.x, 0.125f * float(v));
            EXPECT_EQ(rd.vertices[v].uv.y, 0.5f + 0.125f * float(v));
        }
        // The indices are stored after the vertices, so they come out right only if the reader
        // took 20 bytes for each vertex and not 12.
        EXPECT_EQ(rd.indices, original->GetRenderData().indices);
        EXPECT_EQ(rd.uvTransform.y, original->GetRenderData().uvTransform.y);
        // No texture: the stored UVs stay.
        loaded->AwakeFromLoad(kDefaultAwakeFromLoad);
        // 0.125 x 3, the value written into the stream for the last vertex.
        EXPECT_EQ(loaded->GetRenderData().vertices[3].uv.x, 0.375f);
    }
}
