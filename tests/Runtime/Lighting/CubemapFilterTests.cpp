// The cube filters' draw sequences on the recording device, seen through the face-draw observer:
// which face and level each quad writes, what it samples, its depth, the blend clamp, the probes'
// two convolution steps, and what a missing shader or a 1x1 source draws.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Lighting/CubemapShaderTexts.h"
#include "Runtime/Rendering/CubemapFilter.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Textures/RenderTexture.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"

namespace
{
    // `userData` is the vector that SetUp registered. Each draw is copied into it, so tests can
    // examine the sequence after the filter returns.
    void RecordFaceDraw(const CubemapFaceDraw& draw, void* userData)
    {
        static_cast<std::vector<CubemapFaceDraw>*>(userData)->push_back(draw);
    }

    // Owns what a test creates: the light world, the textures made by Cube and the optional script
    // mapper. `draws` collects quads across calls until a test clears it.
    class CubemapFilterTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            InitializePropertyNames();
            PassForge::StartShaderRuntimeStep();
            PassForge::InitializeRuntime();
            world = std::make_unique<LightWorld>();
            // Set last, so nothing drawn while the world is set up gets into the recording.
            SetCubemapFaceDrawObserver(&RecordFaceDraw, &draws);
        }
        void TearDown() override
        {
            // The observer holds a pointer to this fixture's `draws`, so it is removed before
            // anything is destroyed and before the fixture goes away.
            SetCubemapFaceDrawObserver(nullptr, nullptr);
            for (RenderTexture* texture : textures)
                DestroySingleObject(texture);
            if (mapper != nullptr)
            {
                // The slot is emptied before the mapper is destroyed, so the context does not keep
                // a pointer to a dead object. A test that never mapped shaders skips this.
                SetManagerInContext(kScriptMapperSlot, nullptr);
                DestroySingleObject(mapper);
            }
            world.reset();
            CleanupShadersAndMaterials();
        }

        // Registers just the shaders whose flag is true; a false flag leaves a null text, which
        // the loop skips, so the filter finds no shader under that name. A failed ASSERT here
        // leaves this function only, but `mapper` is already set by then and TearDown still
        // destroys it.
        void MapShaders(bool blend, bool copy, bool blur)
        {
            mapper = static_cast<ScriptMapper*>(Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateNormal));
            ASSERT_NE(mapper, nullptr);
            const std::pair<const char*, const char*> shaders[3] = { { kCubeBlendShaderName, blend ? GetCubeBlendShaderText() : nullptr },
                { kCubeCopyShaderName, copy ? GetCubeCopyShaderText() : nullptr }, { kCubeBlurShaderName, blur ? GetCubeBlurShaderText() : nullptr } };
            for (const auto& entry : shaders)
            {
                if (entry.second == nullptr)
                    continue;
                Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
                ASSERT_TRUE(shader->SetScript(entry.second)) << entry.first;
                mapper->AddShader(PPtr<Shader>(shader), entry.first);
            }
            SetManagerInContext(kScriptMapperSlot, mapper);
        }

        // Makes a cube texture with a mip chain; a size of 8 has the levels 8, 4, 2 and 1. The
        // fixture keeps the pointer and destroys the texture in TearDown, so callers must not.
        RenderTexture* Cube(int32_t size)
        {
            RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemTexture, kCreateNormal));
            texture->SetDimension(kTexDimCube);
            texture->SetWidth(size);
            texture->SetHeight(size);
            texture->SetMipMap(true);
            textures.push_back(texture);
            return texture;
        }

        std::unique_ptr<LightWorld> world;
        ScriptMapper* mapper = nullptr;
        std::vector<RenderTexture*> textures;
        std::vector<CubemapFaceDraw> draws;
    };

    // The depth each quad moves forward from 1. It is a power of two, so the expected depths are
    // exact in a float: the 24th quad lies at 1 - 24/65536.
    constexpr float kStep = 1.0f / 65536.0f;
}

TEST_F(CubemapFilterTest, BlendDrawsEveryLevelAndFaceWithTheValueClamped)
{
    MapShaders(true, true, true);
    RenderTexture* a = Cube(8);
    RenderTexture* target = Cube(8);
    // The target has no mips of its own here, which shows that the level count does not depend on
    // that setting.
    target->SetMipMap(false);
    for (const auto& [value, expected] : { std::pair<float, float>{ 2.0f, 1.0f }, { -0.5f, 0.0f }, { 0.25f, 0.25f } })
    {
        draws.clear();
        EXPECT_TRUE(CubemapBlend(GetGfxDevicePtr(), a, a, value, target));
        // Levels 8, 4, 2 and 1 wide, whatever the target's own mip setting.
        ASSERT_EQ(draws.size(), 24u);
        // All six faces of a level come before the next level, so draw 13 is face 1 of level 2.
        // The depth count starts again with each call.
        for (size_t i = 0; i < draws.size(); ++i)
        {
            EXPECT_EQ(draws[i].target, target);
            EXPECT_EQ(draws[i].level, int32_t(i / 6));
            EXPECT_EQ(draws[i].face, int32_t(i % 6));
            EXPECT_EQ(draws[i].sampleLevel, float(i / 6));
            EXPECT_EQ(draws[i].value, expected);
            EXPECT_FLOAT_EQ(draws[i].depth, 1.0f - kStep * float(i + 1));
        }
    }
}

TEST_F(CubemapFilterTest, TheProbesFirstStepBlursLevelOneIntoTheWorkTextureAndCopiesItBack)
{
    MapShaders(true, true, true);
    RenderTexture* source = Cube(16);
    RenderTexture* work = Cube(16);
    // Face mask 63 selects all six faces. The result is 0 because level 1 is not the end of a
    // 16-wide chain, whose last level is 4.
    EXPECT_EQ(CubemapConvolve(GetGfxDevicePtr(), source, work, 1, 63, 1, 1, 0), 0);
    ASSERT_EQ(draws.size(), 12u);
    for (int32_t face = 0; face < 6; ++face)
    {
        const CubemapFaceDraw& blur = draws[size_t(face)];
        EXPECT_EQ(blur.shader, 2);
        EXPECT_EQ(blur.target, work);
        EXPECT_EQ(blur.level, 1);
        EXPECT_EQ(blur.face, face);
        EXPECT_EQ(blur.sampleLevel, 0.0f);
        // The blurred level lies in the work texture, so six copies sampling that same level bring
        // it back into the source.
        const CubemapFaceDraw& copy = draws[size_t(6 + face)];
        EXPECT_EQ(copy.shader, 1);
        EXPECT_EQ(copy.target, source);
        EXPECT_EQ(copy.level, 1);
        EXPECT_EQ(copy.sampleLevel, 1.0f);
    }
}

TEST_F(CubemapFilterTest, TheFinishStepResamplesEveryLevelFromTheWholeChain)
{
    MapShaders(true, true, true);
    RenderTexture* source = Cube(128);
    RenderTexture* work = Cube(128);
    EXPECT_EQ(CubemapConvolve(GetGfxDevicePtr(), source, work, 1, 63, 2, -1, 1), 1);
    // Chain: levels 2..7 blurred (36 quads), alternating the textures; then W takes levels 0, 1
    // (below the first blur level), 2, 4 and 6 from S (30), and S's levels 1..7 come back from W (42).
    ASSERT_EQ(draws.size(), 36u + 30u + 42u);
    for (size_t i = 0; i < 36; ++i)
    {
        const int32_t level = 2 + int32_t(i / 6);
        EXPECT_EQ(draws[i].shader, 2);
        EXPECT_EQ(draws[i].level, level);
        // Odd levels go to the work texture and even ones to the source, so no quad writes the
        // texture that holds the blurred level before it.
        EXPECT_EQ(draws[i].target, (level & 1) != 0 ? work : source);
        EXPECT_EQ(draws[i].sampleLevel, float(level - 1));
    }
    // Levels 3, 5 and 7 are absent because the blur already wrote them into the work texture.
    // These copies complete its chain, which the last pass then samples.
    const int32_t copied[] = { 0, 1, 2, 4, 6 };
    for (size_t i = 0; i < 30; ++i)
    {
        const CubemapFaceDraw& d = draws[36 + i];
        EXPECT_EQ(d.target, work);
        EXPECT_EQ(d.level, copied[i / 6]);
        EXPECT_EQ(d.sampleLevel, float(copied[i / 6]));
    }
    // Sampling levels worked out by hand: level 1 reads x = 0 (so -2), level 4 x = 71.82 (5.1223),
    // the 1x1 level 7.
    const std::pair<int32_t, float> lambdas[] = { { 1, -2.0f }, { 2, 2.7274f }, { 4, 5.1226f }, { 7, 7.0f } };
    for (const auto& [level, lambda] : lambdas)
    {
        // The last pass starts at draw 66, after 36 blurs and 30 copies, and begins with level 1.
        // Level 4 is therefore at 66 + 3 * 6 = 84.
        const CubemapFaceDraw& d = draws[66 + size_t(level - 1) * 6];
        EXPECT_EQ(d.target, source);
        EXPECT_EQ(d.level, level);
        EXPECT_NEAR(d.sampleLevel, lambda, 2e-3f) << level;
    }
    // One depth step per quad over the whole call.
    EXPECT_FLOAT_EQ(draws.back().depth, 1.0f - kStep * float(draws.size()));
}

TEST_F(CubemapFilterTest, FaceMaskAndSizeDecideWhatIsDrawnAndTheResult)
{
    MapShaders(true, true, true);
    struct Case
    {
        int32_t size;
        int32_t mask;
        int32_t finish;
        // 1 when the call completes the source's chain with face 5, otherwise 0. Without the
        // finish step this depends on the last level: for size 8 it is level 3, odd and copied
        // back, so 1; for size 16 it is level 4, even and blurred straight into the source, so 0.
        int32_t result;
        // Blurs, then copies, then resampled levels. Size 16 blurs levels 1 to 4 (4), copies 0, 2
        // and 4 into the work texture (3) and resamples levels 1 to 4 (4), which makes 11 quads
        // for each face in the mask.
        size_t drawsPerFace;
    };
    const Case cases[] = {
        // Face 2 only: every quad is face 2, and the chain is complete only for face 5.
        { 16, 1 << 2, 1, 0, 4 + 3 + 4 },
        { 16, 1 << 5, 1, 1, 4 + 3 + 4 },
        // Without the finish step the odd levels come back: 1 and 3 (the 1x1 level is 4, even).
        { 16, 1 << 5, 0, 0, 4 + 2 },
        { 8, 1 << 5, 0, 1, 3 + 2 },
        // A 1x1 source has no chain at all.
        { 1, 63, 1, 0, 0 },
        { 1, 63, 0, 0, 0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " mask " << c.mask << " finish " << c.finish);
        draws.clear();
        RenderTexture* source = Cube(c.size);
        RenderTexture* work = Cube(c.size);
        EXPECT_EQ(CubemapConvolve(GetGfxDevicePtr(), source, work, 1, c.mask, 1, -1, c.finish), c.result);
        int32_t faces = 0;
        for (int32_t f = 0; f < 6; ++f)
            faces += (c.mask >> f) & 1;
        EXPECT_EQ(draws.size(), c.drawsPerFace * size_t(faces));
        // The count alone would not notice a quad drawn to the wrong face, so each recorded face
        // is checked against the mask.
        for (const CubemapFaceDraw& d : draws)
            EXPECT_NE(c.mask & (1 << d.face), 0);
    }
}

TEST_F(CubemapFilterTest, MissingShadersOrTexturesDrawNothing)
{
    RenderTexture* a = Cube(8);
    RenderTexture* b = Cube(8);
    // No mapper is in the slot yet, so no shader can be found. Convolving then returns -1, which
    // differs from the 0 of a 1x1 source that simply has nothing to draw.
    EXPECT_FALSE(CubemapBlend(GetGfxDevicePtr(), a, a, 1.0f, b));
    EXPECT_EQ(CubemapConvolve(GetGfxDevicePtr(), a, b, 1, 63, 1, -1, 1), -1);
    // The blur alone missing is enough; the blend is then found (looked up again, not cached as missing).
    MapShaders(true, true, false);
    EXPECT_EQ(CubemapConvolve(GetGfxDevicePtr(), a, b, 1, 63, 1, -1, 1), -1);
    // Covers all three refused calls so far: a convolution that lacks its blur shader must not
    // have drawn its copies either.
    EXPECT_TRUE(draws.empty());
    EXPECT_TRUE(CubemapBlend(GetGfxDevicePtr(), a, a, 1.0f, b));
    EXPECT_EQ(draws.size(), 24u);
    EXPECT_EQ(CubemapConvolve(GetGfxDevicePtr(), nullptr, b, 1, 63, 1, -1, 1), -1);
    EXPECT_EQ(CubemapConvolve(GetGfxDevicePtr(), a, nullptr, 1, 63, 1, -1, 1), -1);
}
