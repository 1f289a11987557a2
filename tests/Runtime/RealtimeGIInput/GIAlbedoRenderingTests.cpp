// Albedo and emission for the realtime GI: dilation into uncovered texels (alpha-weighted, per
// system with an id map), the 2 × 2 box halving, the META pass lookup with the default material's
// fallback, and the device check.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/RealtimeGIInput/GIAlbedoRendering.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/StandardShaderText.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    struct Texel
    {
        uint8_t r, g, b, a;
    };

    std::vector<uint8_t> Pixels(const std::vector<Texel>& texels)
    {
        std::vector<uint8_t> bytes(texels.size() * 4);
        std::memcpy(bytes.data(), texels.data(), bytes.size());
        return bytes;
    }

    Texel At(const std::vector<uint8_t>& image, int32_t width, int32_t x, int32_t y)
    {
        Texel t;
        std::memcpy(&t, image.data() + size_t(y * width + x) * 4, 4);
        return t;
    }

    const char kMetaPassShader[] =
        "Shader \"Test/WithMeta\" { SubShader {\n"
        "  Pass { Tags { \"LightMode\"=\"ForwardBase\" } Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } }\n"
        "  Pass { Tags { \"LightMode\"=\"Meta\" } Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } }\n"
        "  Pass { Tags { \"LightMode\"=\"Meta\" } Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }\n";
    const char kNoMetaShader[] =
        "Shader \"Test/NoMeta\" { SubShader {\n"
        "  Pass { Tags { \"LightMode\"=\"ForwardBase\" } Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }\n";
}

TEST(GIDilateTests, OnePassFillsTheNeighboursOfCoveredTexelsAndTwoReachFurther)
{
    // 4 × 2, only the top-left texel covered.
    std::vector<Texel> texels(8, Texel{ 0, 0, 0, 0 });
    texels[0] = Texel{ 200, 100, 50, 255 };
    const std::vector<uint8_t> image = Pixels(texels);
    std::vector<uint8_t> once(image.size()), twice(image.size());
    DilateAndDownsample(image.data(), 4, 2, 0, 1, once.data(), nullptr);
    DilateAndDownsample(image.data(), 4, 2, 0, 2, twice.data(), nullptr);
    struct Case
    {
        int32_t x, y;
        bool coveredOnce, coveredTwice;
    };
    const Case cases[] = { { 1, 0, true, true }, { 0, 1, true, true }, { 1, 1, true, true }, { 2, 0, false, true }, { 2, 1, false, true },
        { 3, 0, false, false }, { 3, 1, false, false } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(At(once, 4, c.x, c.y).a != 0, c.coveredOnce);
        EXPECT_EQ(At(twice, 4, c.x, c.y).a != 0, c.coveredTwice);
    }
    // A texel filled from the one covered neighbour takes its colour.
    EXPECT_EQ(At(once, 4, 1, 1).r, 200);
    EXPECT_EQ(At(once, 4, 1, 1).g, 100);
    EXPECT_EQ(At(once, 4, 1, 1).a, 255);
    // Covered texels are copied unchanged.
    EXPECT_EQ(At(once, 4, 0, 0).b, 50);
}

TEST(GIDilateTests, AnEarlierCallLeavesNothingBehindInTheNextResult)
{
    // Texels no pass can reach are zero, whatever an earlier, fully covered image left.
    const std::vector<uint8_t> full = Pixels(std::vector<Texel>(8, Texel{ 9, 9, 9, 255 }));
    std::vector<Texel> texels(8, Texel{ 0, 0, 0, 0 });
    texels[0] = Texel{ 200, 100, 50, 255 };
    const std::vector<uint8_t> sparse = Pixels(texels);
    std::vector<uint8_t> fresh(sparse.size()), after(sparse.size()), scratch(full.size());
    for (int32_t passes = 1; passes <= 2; ++passes)
    {
        SCOPED_TRACE(passes);
        DilateAndDownsample(sparse.data(), 4, 2, 0, passes, fresh.data(), nullptr);
        DilateAndDownsample(full.data(), 4, 2, 0, passes, scratch.data(), nullptr);
        DilateAndDownsample(sparse.data(), 4, 2, 0, passes, after.data(), nullptr);
        EXPECT_EQ(after, fresh);
        // The far column is three texels from the covered one: two passes do not reach it.
        EXPECT_EQ(At(after, 4, 3, 1).a, 0);
        EXPECT_EQ(At(after, 4, 3, 1).r, 0);
    }
}

TEST(GIDilateTests, FilledColoursAreAlphaWeightedAndAlphaIsTheNeighbourMean)
{
    // 2 × 2: two covered texels of different alpha, two uncovered.
    const std::vector<uint8_t> image = Pixels({ { 200, 0, 0, 255 }, { 100, 0, 0, 51 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } });
    std::vector<uint8_t> out(image.size());
    DilateAndDownsample(image.data(), 2, 2, 0, 1, out.data(), nullptr);
    // (200 × 1 + 100 × 0.2) / 1.2 and 1.2 / 2, each × 255 and truncated.
    EXPECT_EQ(At(out, 2, 0, 1).r, 183);
    EXPECT_EQ(At(out, 2, 0, 1).a, 153);
    EXPECT_EQ(At(out, 2, 1, 1).r, 183);
}

TEST(GIDilateTests, AnIdMapKeepsEachSystemToItsOwnTexels)
{
    // 3 × 2: system 1 red on the left, system 2 blue on the right, the middle column uncovered with
    // the top texel in system 1 and the bottom one in system 2.
    const std::vector<uint8_t> image = Pixels({ { 255, 0, 0, 255 }, { 0, 0, 0, 0 }, { 0, 0, 255, 255 }, { 255, 0, 0, 255 }, { 0, 0, 0, 0 },
        { 0, 0, 255, 255 } });
    const int32_t ids[6] = { 1, 1, 2, 1, 2, 2 };
    std::vector<uint8_t> out(image.size());
    DilateAndDownsample(image.data(), 3, 2, 0, 1, out.data(), ids);
    EXPECT_EQ(At(out, 3, 1, 0).r, 255);
    EXPECT_EQ(At(out, 3, 1, 0).b, 0);
    EXPECT_EQ(At(out, 3, 1, 1).r, 0);
    EXPECT_EQ(At(out, 3, 1, 1).b, 255);
    // Without the map both mix.
    DilateAndDownsample(image.data(), 3, 2, 0, 1, out.data(), nullptr);
    EXPECT_EQ(At(out, 3, 1, 0).r, 127);
    EXPECT_EQ(At(out, 3, 1, 0).b, 127);
}

TEST(GIDilateTests, DownsamplingAveragesEachBlockTruncated)
{
    // 4 × 2 halves to 2 × 1: the left block (10, 20, 30, 40) in red gives 25; the right one truncates.
    const std::vector<uint8_t> image = Pixels({ { 10, 1, 0, 255 }, { 20, 2, 0, 255 }, { 0, 0, 0, 255 }, { 1, 0, 0, 255 }, { 30, 0, 0, 255 },
        { 40, 0, 0, 255 }, { 1, 0, 0, 255 }, { 1, 0, 0, 254 } });
    std::vector<uint8_t> out(2 * 4);
    DilateAndDownsample(image.data(), 4, 2, 1, 0, out.data(), nullptr);
    EXPECT_EQ(At(out, 2, 0, 0).r, 25);
    EXPECT_EQ(At(out, 2, 0, 0).g, 0);
    EXPECT_EQ(At(out, 2, 1, 0).r, 0);
    EXPECT_EQ(At(out, 2, 1, 0).a, 254);
    // Two steps of a 4 × 4 image leave one texel of the whole image's average.
    std::vector<Texel> big(16, Texel{ 0, 0, 0, 255 });
    for (int i = 0; i < 16; ++i)
        big[size_t(i)].r = uint8_t(i * 16);
    std::vector<uint8_t> one(4);
    DilateAndDownsample(Pixels(big).data(), 4, 4, 2, 0, one.data(), nullptr);
    EXPECT_EQ(one[0], 120);
}

class GIMetaPassTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ReleaseGIMetaMaterial();
        SetManagerInContext(kScriptMapperSlot, nullptr);
        if (mapper != nullptr)
            DestroySingleObject(mapper);
        CleanupShadersAndMaterials();
    }

    Orvix::Material* Make(const char* text)
    {
        Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
        EXPECT_TRUE(shader->SetScript(text));
        return Orvix::Material::CreateMaterial(shader, 0);
    }

    LightWorld world;
    ScriptMapper* mapper = nullptr;
};

TEST_F(GIMetaPassTest, AMaterialWithoutAMetaPassDrawsWithTheDefaultOne)
{
    Orvix::Material* withMeta = Make(kMetaPassShader);
    Orvix::Material* withoutMeta = Make(kNoMetaShader);
    EXPECT_EQ(FindMetaPass(withMeta), 2);
    EXPECT_EQ(FindMetaPass(withoutMeta), -1);
    EXPECT_EQ(FindMetaPass(nullptr), -1);

    // "Standard" of the shader map is the default material's shader.
    mapper = static_cast<ScriptMapper*>(Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateNormal));
    Orvix::Material* standard = Make(kMetaPassShader);
    mapper->AddShader(PPtr<Shader>(standard->GetShader()), "Standard");
    SetManagerInContext(kScriptMapperSlot, mapper);

    int32_t pass = -1;
    EXPECT_EQ(ResolveMetaMaterial(withMeta, pass), withMeta);
    EXPECT_EQ(pass, 2);
    Orvix::Material* fallback = ResolveMetaMaterial(withoutMeta, pass);
    ASSERT_NE(fallback, nullptr);
    EXPECT_NE(fallback, withoutMeta);
    EXPECT_EQ(fallback->GetShader(), standard->GetShader());
    EXPECT_EQ(fallback->GetHideFlags(), 61u);
    EXPECT_EQ(pass, 2);
    // An empty slot takes the same default.
    EXPECT_EQ(ResolveMetaMaterial(nullptr, pass), fallback);

    // Once something destroys it (an engine shut-down), the next render makes a new one.
    const int32_t firstID = fallback->GetInstanceID();
    DestroySingleObject(fallback);
    Orvix::Material* again = ResolveMetaMaterial(withoutMeta, pass);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->GetInstanceID(), firstID);
    EXPECT_EQ(pass, 2);
}

TEST_F(GIMetaPassTest, TheDefaultLitShaderHasItsMetaPassLast)
{
    Orvix::Material* standard = Make(GetStandardShaderText());
    const PassForge::RuntimeShader* runtime = standard->GetShader()->GetRuntimeShader();
    ASSERT_NE(runtime, nullptr);
    EXPECT_EQ(FindMetaPass(standard), runtime->GetSubShader(standard->GetShader()->GetActiveSubShaderIndex()).GetPassCount() - 1);
    EXPECT_TRUE(standard->GetShader()->IsSupported());
}

TEST_F(GIMetaPassTest, WithoutADefaultMetaPassNothingDraws)
{
    Orvix::Material* withoutMeta = Make(kNoMetaShader);
    int32_t pass = 7;
    EXPECT_EQ(ResolveMetaMaterial(withoutMeta, pass), nullptr);
    EXPECT_EQ(pass, -1);
}

TEST_F(GIMetaPassTest, AlbedoNeedsADeviceThatRenders)
{
    // The test device is a null device.
    std::vector<uint8_t> out(16, 0xAB);
    LogCapture log;
    EXPECT_FALSE(RenderGIAlbedo(GetGfxDevice(), 4, 4, GIDrawEntryList(), out.data(), 1, 1, kGIMetaAlbedo, 1, nullptr));
    EXPECT_TRUE(log.Contains(kGIAlbedoNeedsDeviceMessage));
    EXPECT_EQ(out[0], 0xAB);
}
