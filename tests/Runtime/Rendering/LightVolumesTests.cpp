// The deferred paths' stencil bookkeeping: the layer-to-stencil-bit map and a light's excluded
// bits, the stencil bytes of G-buffer and base-pass pixels, the light pass stencil of each
// lightmap kind, the light volume choice, and the vertex-lit pass filter.
#include <gtest/gtest.h>

#include "Runtime/Rendering/DeferredLightPass.h"
#include "Runtime/Rendering/DeferredReflections.h"
#include "Runtime/Rendering/DeferredShading.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Rendering/LightPrepass.h"
#include "Runtime/Rendering/LightVolumes.h"
#include "Runtime/Rendering/VertexLitRenderLoop.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Shaders/RuntimeShader.h"

// Bits are handed out from the lowest excluded layer upwards and count down from 3: layer 1 gets
// 3, layer 3 gets 2, layer 5 gets 1 and layer 8 gets 0. The count still includes layer 20, so
// layerCount can be larger than the number of bits in use.
TEST(LightLayerStencilMapTest, TheFirstFourExcludedLayersGetBitsThreeDownToZeroAndLaterOnesNone)
{
    LightLayerStencilMap map;
    // Layers 1, 3, 5, 8 and 20 are excluded by some light.
    BuildLightLayerStencilMap(map, (1u << 1) | (1u << 3) | (1u << 5) | (1u << 8) | (1u << 20));
    EXPECT_EQ(map.layerCount, 5);
    EXPECT_EQ(map.stencilBit[1], 3);
    EXPECT_EQ(map.stencilBit[3], 2);
    EXPECT_EQ(map.stencilBit[5], 1);
    EXPECT_EQ(map.stencilBit[8], 0);
    // The fifth excluded layer gets no stencil bit: every light lights its objects.
    EXPECT_EQ(map.stencilBit[20], -1);
    EXPECT_EQ(map.stencilBit[0], -1);
    // A bit of -1 may be passed straight on: it adds nothing to the stencil byte, which stays at
    // 128.
    EXPECT_EQ(DeferredStencilValue(false, false, map.stencilBit[20]), 128);

    LightLayerStencilMap empty;
    BuildLightLayerStencilMap(empty, 0);
    EXPECT_EQ(empty.layerCount, 0);
    for (int32_t bit : empty.stencilBit)
        EXPECT_EQ(bit, -1);
}

TEST(LightLayerStencilMapTest, ALightsMaskHoldsTheBitsOfTheLayersItLeavesOut)
{
    LightLayerStencilMap map;
    // Building from an empty mask sets every layer to -1, so only the three layers assigned below
    // have a bit. They are set by hand to keep this test independent of the order in which the
    // builder hands them out.
    BuildLightLayerStencilMap(map, 0);
    map.stencilBit[3] = 0;
    map.stencilBit[5] = 1;
    map.stencilBit[9] = 2;
    struct Case
    {
        uint32_t cullingMask;
        uint32_t expected;
    };
    // Leaving out layers 3 and 5 gives (1 << 0) | (1 << 1) = 3; leaving out layer 9 gives 1 << 2 =
    // 4.
    const Case cases[] = {
        { ~((1u << 3) | (1u << 5)), 3u },
        { ~(1u << 9), 4u },
        // A left-out layer without a bit gives none.
        { ~(1u << 12), 0u },
        { 0xFFFFFFFFu, 0u },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LightLayerStencilMask(c.cullingMask, map), c.expected) << std::hex << c.cullingMask;
}

TEST(DeferredStencilTest, GBufferAndBasePassBytes)
{
    // The bytes are sums of separate bits: 128 in all of them, 64 for the lighting kind, 32 for
    // beyondShadows, and 1 << layerBit unless layerBit is -1. For the third row that makes 192 +
    // 32 + 4 = 228 in the G-buffer and 164 in the prepass.
    struct Case
    {
        bool realtimeOnly;
        bool beyondShadows;
        int32_t layerBit;
        int32_t gbuffer;
        int32_t prepass;
    };
    // The prepass byte's first flag is the reverse: probe-lit or lightmapped gives 128.
    const Case cases[] = {
        { true, false, -1, 192, 128 },
        { false, false, -1, 128, 192 },
        { true, true, 2, 192 + 32 + 4, 128 + 32 + 4 },
        { false, true, 0, 128 + 32 + 1, 192 + 32 + 1 },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(DeferredStencilValue(c.realtimeOnly, c.beyondShadows, c.layerBit), c.gbuffer);
        EXPECT_EQ(PrepassStencilValue(c.realtimeOnly, c.beyondShadows, c.layerBit), c.prepass);
    }
}

TEST(LightPassStencilTest, EachLightmapKindsPassesAndTheirReferences)
{
    // Kind 2: twice, 192 then 128, both reading bit 7 only.
    ASSERT_EQ(LightPassCount(2), 2);
    LightPassStencil first = ComputeLightPassStencil(2, 0, 0, false);
    LightPassStencil second = ComputeLightPassStencil(2, 1, 0, false);
    EXPECT_EQ(first.reference, 192);
    EXPECT_EQ(second.reference, 128);
    // Under a read mask of 128 the references 192 and 128 both come down to 128, so the two passes
    // test the same pixels although their references differ in bit 6.
    EXPECT_EQ(first.readMask, 128);
    EXPECT_EQ(second.readMask, 128);
    EXPECT_EQ(first.operation, 0);
    // Kind 1: once, only where bits 7 and 6 are set.
    EXPECT_EQ(LightPassCount(1), 1);
    LightPassStencil baked = ComputeLightPassStencil(1, 0, 0, false);
    // Here bit 6 is read as well: a pixel holding 128 gives 128 under the mask, not 192, and is
    // left out.
    EXPECT_EQ(baked.readMask, 192);
    EXPECT_EQ(baked.reference, 192);
    // Kind 0 after marking, with excluded layer bits: the mark is required and cleared alone.
    LightPassStencil marked = ComputeLightPassStencil(0, 0, 5, true);
    // The layer bits 5 (4 and 1) are in the read mask but not in the reference, so a pixel must
    // have them clear. A pixel of an excluded layer, such as 128 + 16 + 4, fails the test.
    EXPECT_EQ(marked.readMask, 128 | 16 | 5);
    EXPECT_EQ(marked.reference, 128 | 16);
    // Writing is limited to the mark bit, so clearing it leaves the lighting and layer bits intact
    // for the lights that follow.
    EXPECT_EQ(marked.writeMask, 16);
    EXPECT_EQ(marked.operation, 1);
}

TEST(LightVolumeTest, PointLightsUseTheSmallerMeshWhenTheyCoverLittleOfTheScreen)
{
    ActiveLight light;
    light.lightType = kLightPoint;
    // The switch lies somewhere between 0.2 and 0.5; these two values do not pin down the exact
    // limit.
    light.screenRect[3] = 0.2f;
    EXPECT_EQ(ChooseLightVolume(light, false), kLightVolumeIcosahedron);
    light.screenRect[3] = 0.5f;
    EXPECT_EQ(ChooseLightVolume(light, false), kLightVolumeIcosphere);
    // With the second argument true the choice is a quad although the light's type and size are
    // the same as on the line before.
    EXPECT_EQ(ChooseLightVolume(light, true), kLightVolumeQuad);
    light.lightType = kLightSpot;
    EXPECT_EQ(ChooseLightVolume(light, false), kLightVolumePyramid);
    light.lightType = kLightDirectional;
    EXPECT_EQ(ChooseLightVolume(light, false), kLightVolumeQuad);
}

TEST(VertexLitPassTest, PassesFitWhetherTheObjectIsLightmapped)
{
    using namespace PassForge;
    struct Case
    {
        int32_t lightMode;
        bool lightmapped;
        bool rgbm;
        bool usable;
    };
    const Case cases[] = {
        { kLightModeAlways, false, false, true },
        { kLightModeAlways, true, true, true },
        { kLightModeVertex, false, false, true },
        { kLightModeVertex, true, false, false },
        { kLightModeVertexLM, false, false, false },
        { kLightModeVertexLM, true, false, true },
        { kLightModeVertexLM, true, true, false },
        { kLightModeVertexLMRGBM, true, true, true },
        { kLightModeVertexLMRGBM, true, false, false },
        { kLightModeVertexLMRGBM, false, true, false },
        { kLightModeForwardBase, false, false, false },
    };
    // For a lightmapped object rgbm chooses between the two lightmap modes, so one of them fits
    // and never both. Without a lightmap neither does, whatever rgbm says.
    for (const Case& c : cases)
        EXPECT_EQ(IsVertexLitPassUsable(0, 0, c.lightMode, c.lightmapped, c.rgbm), c.usable)
            << c.lightMode << " lightmapped " << c.lightmapped << " rgbm " << c.rgbm;
    // A pass needing an option that is off never draws.
    EXPECT_FALSE(IsVertexLitPassUsable(0, 2, kLightModeVertex, false, false));
}

TEST(DeferredReflectionsFormatTest, HalfFloatOnlyWithHDRAndThenTheWidestTheDeviceHas)
{
    struct Case
    {
        bool hdr;
        bool half;
        bool wide;
        int32_t format;
    };
    // The second row has half float available but no HDR and still gets the 10-bit format. The
    // last two rows show ARGB32 as the fallback when neither wider format is supported.
    const Case cases[] = {
        { true, true, true, kRTFormatARGBHalf },
        { false, true, true, kRTFormatA2R10G10B10 },
        { true, false, true, kRTFormatA2R10G10B10 },
        { true, false, false, kRTFormatARGB32 },
        { false, false, false, kRTFormatARGB32 },
    };
    for (const Case& c : cases)
    {
        // A new object for each case, so support set for one row cannot carry over into the next.
        GraphicsCaps caps;
        caps.supportsRenderTextureFormat[kRTFormatARGBHalf] = c.half;
        caps.supportsRenderTextureFormat[kRTFormatA2R10G10B10] = c.wide;
        EXPECT_EQ(ChooseDeferredReflectionsFormat(c.hdr, caps), c.format) << c.hdr << c.half << c.wide;
    }
}
