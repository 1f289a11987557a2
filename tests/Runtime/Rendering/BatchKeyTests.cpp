// Tests of the batch key comparison (LOD fade steps) and of the lightmap scale-offset state, which
// writes the defaults only when other vectors were written since.
#include <gtest/gtest.h>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Rendering/RenderNodeBatcher.h"
#include "Runtime/Rendering/BatchKey.h"
#include "Runtime/Rendering/RenderNodeQueue.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "tests/Runtime/Camera/CameraTestSupport.h"
#include "tests/Runtime/Camera/SceneTestRenderer.h"

TEST(BatchKeyTests, LODFadesShareWithinASixteenthOrWhenNegativeAndEqual)
{
    struct Case
    {
        float a, b;
        bool share;
    };
    const Case cases[] = {
        { 0.0f, 0.0f, true },
        { 0.0f, 0.06f, true },
        { 0.0f, 0.0625f, false },
        { 0.5f, 0.55f, true },
        { 0.5f, 0.4f, false },
        { -0.5f, -0.5f, true },
        { -0.5f, -0.5000005f, true },
        { -0.5f, -0.51f, false },
        { -0.01f, 0.0f, false },
    };
    for (const Case& c : cases)
    {
        BatchKey a, b;
        a.lodFade = c.a;
        b.lodFade = c.b;
        EXPECT_EQ(CanShareBatch(a, b), c.share) << c.a << " " << c.b;
    }
    // Every other field must match exactly; the sub-shader word carries the odd-negative-scale bit.
    BatchKey a, b;
    a.lodFade = b.lodFade = 0.0f;
    b.subShaderWord = kSubShaderOddNegativeScale;
    EXPECT_FALSE(CanShareBatch(a, b));
    b.subShaderWord = 0;
    b.lightmapIndices = 1;
    EXPECT_FALSE(CanShareBatch(a, b));
    b.lightmapIndices = 0;
    b.propertyHash = 5;
    EXPECT_FALSE(CanShareBatch(a, b));
}

TEST(BatchKeyTests, LightmapScaleOffsetDefaultsAreWrittenOnlyAfterOtherVectors)
{
    CameraWorld world;
    RenderNodeBatcher batcher(DrawContext{ GetGfxDevice(), GetCurrentCamera() });
    LightmapSTState state(batcher);
    state.Init();
    batcher.SubmitDeviceBatch();
    SceneTestRenderer unlit;
    unlit.m_LightmapIndex = unlit.m_LightmapIndexDynamic = 0xFFFF;
    SceneTestRenderer lit;
    lit.m_LightmapIndex = 2;
    lit.m_LightmapIndexDynamic = 0xFFFF;
    lit.m_LightmapTilingOffset = Vector4f(0.5f, 0.25f, 0.1f, 0.2f);
    lit.m_LightmapTilingOffsetDynamic = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    BuiltinShaderParamValues& values = world.device->GetBuiltinParamValues();

    // No lightmap, defaults already there: nothing pending.
    state.Apply(unlit, 0);
    EXPECT_EQ(batcher.GetPendingProperties().GetEntryCount(), 0u);
    state.Apply(lit, 0);
    EXPECT_EQ(batcher.GetPendingProperties().GetEntryCount(), 2u);
    EXPECT_FLOAT_EQ(values.GetVector(61).y, 0.25f);
    EXPECT_FALSE(state.AreDefaultsApplied());
    batcher.SubmitDeviceBatch();
    // A statically batched node takes the defaults even with a lightmap.
    state.Apply(lit, 77);
    EXPECT_TRUE(state.AreDefaultsApplied());
    EXPECT_FLOAT_EQ(values.GetVector(61).x, 1.0f);
    EXPECT_FLOAT_EQ(values.GetVector(61).z, 0.0f);
}
