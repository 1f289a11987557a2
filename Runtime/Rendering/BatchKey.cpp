// Batch keys and the lightmap scale-offset state.
#include "Runtime/Rendering/BatchKey.h"

#include <cmath>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Rendering/RenderNodeBatcher.h"
#include "Runtime/Rendering/RenderNodeQueue.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

namespace
{
    // Builds the key that decides which render nodes may be drawn together, compares two keys, and
    // switches the lightmap scale-offset vectors between nodes. MakeBatchKey copies from a node
    // whatever would force a new batch, and CanShareBatch compares two such keys. LightmapSTState
    // sits beside the batcher and remembers whether the default vectors are in force; before it
    // changes them it flushes the queue, so a change of vectors also ends a batch.
    enum : int32_t
    {
        kBuiltinVecLightmapST = 61,
        kBuiltinVecDynamicLightmapST = 62,
    };
}

void MakeBatchKey(BatchKey& key, const RenderNode& node)
{
    key.material = node.material;
    key.shader = node.shader;
    const BaseRenderer* renderer = node.visibleRenderer != nullptr ? node.visibleRenderer->renderer : nullptr;
    const ShaderPropertyBlock* block = renderer != nullptr ? renderer->GetCustomProperties() : nullptr;
    // Nodes without a custom property block hash to 0, so they match each other on this field.
    key.propertyHash = block != nullptr ? block->GetHash() : 0;
    key.subShaderWord = node.subShaderIndex;
    key.lightmapIndices = node.lightmapIndices;
    // A node without a visible renderer gets 0, which is not negative, so its key cannot match a
    // default-constructed key, whose fade is -1.
    key.lodFade = node.visibleRenderer != nullptr ? node.visibleRenderer->lodFade : 0.0f;
}

bool CanShareBatch(const BatchKey& a, const BatchKey& b)
{
    if (a.material != b.material || a.shader != b.shader || a.propertyHash != b.propertyHash || a.subShaderWord != b.subShaderWord
        || a.lightmapIndices != b.lightmapIndices)
        return false;
    const bool negativeA = a.lodFade < 0.0f;
    const bool negativeB = b.lodFade < 0.0f;
    if (negativeA != negativeB)
        return false;
    if (negativeA)
        return std::fabs(a.lodFade - b.lodFade) <= 1e-6f;
    // Fades of 0.50 and 0.55 give 8 and 8.8, both floored to 8, so they share; 0.55 and 0.57 give
    // 8.8 and 9.12 and split, though they lie closer together.
    return std::floor(16.0f * a.lodFade) == std::floor(16.0f * b.lodFade);
}

LightmapSTState::LightmapSTState(RenderNodeBatcher& batcher)
    : m_Batcher(batcher)
    , m_DefaultsApplied(false)
{
}

void LightmapSTState::Write(const float st[4], const float dynamicST[4])
{
    // Nodes already queued were gathered under the old vectors, so they must be drawn before the
    // new ones are written.
    if (m_Batcher.GetQueuedCount() != 0)
        m_Batcher.Flush();
    static const FastPropertyName kST = MakePropertyName("orvix_LightmapST");
    static const FastPropertyName kDynamicST = MakePropertyName("orvix_DynamicLightmapST");
    m_Batcher.GetPendingProperties().AddVector(kST, st);
    m_Batcher.GetPendingProperties().AddVector(kDynamicST, dynamicST);
    BuiltinShaderParamValues& values = m_Batcher.GetDevice().GetBuiltinParamValues();
    values.SetVector(kBuiltinVecLightmapST, Vector4f(st[0], st[1], st[2], st[3]));
    values.SetVector(kBuiltinVecDynamicLightmapST, Vector4f(dynamicST[0], dynamicST[1], dynamicST[2], dynamicST[3]));
}

void LightmapSTState::Init()
{
    const float defaults[4] = { 1.0f, 1.0f, 0.0f, 0.0f };
    Write(defaults, defaults);
    m_DefaultsApplied = true;
}

void LightmapSTState::Apply(const BaseRenderer& renderer, int32_t staticBatchMeshID)
{
    // One valid index of the two is enough to count as lightmapped, and then both vectors are
    // written.
    const bool noLightmaps = renderer.m_LightmapIndex >= 0xFFFE && renderer.m_LightmapIndexDynamic >= 0xFFFE;
    if (staticBatchMeshID != 0 || noLightmaps)
    {
        if (!m_DefaultsApplied)
            Init();
        return;
    }
    const Vector4f& s = renderer.m_LightmapTilingOffset;
    const Vector4f& d = renderer.m_LightmapTilingOffsetDynamic;
    const float st[4] = { s.x, s.y, s.z, s.w };
    const float dynamicST[4] = { d.x, d.y, d.z, d.w };
    Write(st, dynamicST);
    // Cleared so that the next node needing defaults writes them again.
    m_DefaultsApplied = false;
}
