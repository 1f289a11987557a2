// The node batcher and the per-node state writers.
#include "Runtime/Rendering/RenderNodeBatcher.h"

#include <cmath>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ImmediateMeshDrawing.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"

namespace
{
    // Collects consecutive nodes into one run and draws the run through its first node's renderer,
    // while per-object properties wait in a pending block for the next draw. Add ends the run when
    // the channel set or renderer type changes or a node cannot batch, so the nodes of a run share
    // bindings and type. SetSHProperties draws the queued run before it writes, because those
    // nodes belong to the earlier values, and Add submits pending values before it queues or
    // draws. Callers must end with Flush: the destructor draws nothing that is still queued.
    bool (*s_DynamicBatchingSetting)() = nullptr;

    const char* const kSHNames[7] = { "orvix_SHAr", "orvix_SHAg", "orvix_SHAb", "orvix_SHBr", "orvix_SHBg", "orvix_SHBb", "orvix_SHC" };

    // The seven names interned once per registry start: each lookup by text takes the registry's
    // lock, and a renderer's probe values are set for every draw.
    const FastPropertyName* SHPropertyNames()
    {
        struct Names
        {
            uint32_t epoch = ~0u;
            FastPropertyName names[7];
        };
        // One copy per thread, so filling and reading it needs no lock of its own. When the
        // registry's epoch moves on, each thread interns the names again on its next call.
        thread_local Names kept;
        if (kept.epoch != PropertyNamesEpoch())
        {
            for (int i = 0; i < 7; ++i)
                kept.names[i] = MakePropertyName(kSHNames[i]);
            // Read after the interning: a first one may have started the registry.
            kept.epoch = PropertyNamesEpoch();
        }
        return kept.names;
    }

    // Copies the matrix and flags but keeps only a pointer to the renderer, which must stay alive
    // until the run is flushed.
    BatchedRenderNode MakeNode(BaseRenderer& renderer, const VisibleRenderer& node, int32_t subsetIndex)
    {
        BatchedRenderNode record;
        record.worldMatrix = node.transformInfo.worldMatrix;
        record.renderer = &renderer;
        record.subsetIndex = subsetIndex;
        record.transformFlags = node.transformInfo.transformType;
        return record;
    }
}

void RenderNodeBatcher::SetDynamicBatchingSetting(bool (*getter)())
{
    s_DynamicBatchingSetting = getter;
}

RenderNodeBatcher::RenderNodeBatcher(const DrawContext& draw, void* userData)
    : m_Draw(draw)
    , m_Channels(nullptr)
    , m_RendererType(-1)
    , m_AllowDynamicBatching(true)
    , m_UserData(userData)
{
    m_Batch.reserve(128);
}

RenderNodeBatcher::~RenderNodeBatcher()
{
}

void RenderNodeBatcher::SubmitDeviceBatch()
{
    m_Draw.device.ApplyShaderPropertyBlock(m_Pending);
    // Emptied once applied, so the entry count tells callers whether anything is still waiting.
    m_Pending.Clear();
}

void RenderNodeBatcher::Add(BaseRenderer& renderer, const VisibleRenderer& node, int32_t subsetIndex, const VertexChannelBindings& channels, uint32_t passFlags)
{
    if (m_Pending.GetEntryCount() != 0)
        SubmitDeviceBatch();
    const bool batchable = renderer.SupportsBatching() && (passFlags & kPassAllowsBatching) != 0;
    // Channel sets are compared by address, so another pass's set ends the run even if its
    // bindings are equal. A node that cannot batch also flushes, which keeps the draw order:
    // queued nodes come first.
    if (m_Channels != &channels || m_RendererType != int32_t(renderer.GetRendererType()) || !batchable)
    {
        Flush();
        m_Channels = &channels;
        m_RendererType = int32_t(renderer.GetRendererType());
    }
    if (batchable)
    {
        m_Batch.push_back(MakeNode(renderer, node, subsetIndex));
        return;
    }
    SetDeviceWorldMatrix(m_Draw.device, node.transformInfo.worldMatrix, node.transformInfo.transformType);
    renderer.Render(m_Draw, subsetIndex, channels);
}

void RenderNodeBatcher::Flush()
{
    if (m_Batch.empty())
        return;
    // A run of one is drawn like an unbatched node, with its matrix set on the device; a longer
    // run passes its matrices in the records.
    if (m_Batch.size() == 1)
    {
        const BatchedRenderNode& record = m_Batch[0];
        SetDeviceWorldMatrix(m_Draw.device, record.worldMatrix, record.transformFlags);
        record.renderer->Render(m_Draw, record.subsetIndex, *m_Channels);
    }
    else
    {
        RenderNodeBatch batch;
        batch.nodes = m_Batch.data();
        batch.count = int32_t(m_Batch.size());
        batch.dynamicBatchingAllowed = m_AllowDynamicBatching && (s_DynamicBatchingSetting == nullptr || s_DynamicBatchingSetting());
        m_Batch[0].renderer->RenderBatch(m_Draw, batch, *m_Channels);
    }
    m_Batch.clear();
}

void RenderNodeBatcher::DrawImmediately(BaseRenderer& renderer, const VisibleRenderer& node, int32_t subsetIndex, const VertexChannelBindings& channels)
{
    if (m_Pending.GetEntryCount() != 0)
        SubmitDeviceBatch();
    SetDeviceWorldMatrix(m_Draw.device, node.transformInfo.worldMatrix, node.transformInfo.transformType);
    renderer.Render(m_Draw, subsetIndex, channels);
}

void RenderNodeBatcher::SetSHProperties(const float sh[kSHCoefficientCount])
{
    if (!m_Batch.empty())
        Flush();
    Vector4f vectors[7];
    for (int c = 0; c < 3; ++c)
    {
        const float* k = sh + c * 9;
        // Each channel has nine coefficients. Number 6 scales 3z*z - 1, so its constant part is
        // folded into w: k[0] = 1 and k[6] = 0.25 give w = 0.75 here and 0.75 for z*z below.
        vectors[c] = Vector4f(k[3], k[1], k[2], k[0] - k[6]);
        vectors[3 + c] = Vector4f(k[4], k[5], 3.0f * k[6], k[7]);
    }
    vectors[6] = Vector4f(sh[8], sh[9 + 8], sh[18 + 8], 1.0f);
    BuiltinShaderParamValues& values = m_Draw.device.GetBuiltinParamValues();
    const FastPropertyName* names = SHPropertyNames();
    for (int i = 0; i < 7; ++i)
    {
        const float value[4] = { vectors[i].x, vectors[i].y, vectors[i].z, vectors[i].w };
        // Index i must name the same vector in kSHNames and in the slots from kBuiltinVecSHAr. The
        // built-in value changes at once, the block at the next submit.
        m_Pending.AddVector(names[i], value);
        values.SetVector(kBuiltinVecSHAr + i, vectors[i]);
    }
}

void SetLODFadeState(GfxDevice& device, ShaderPassContext& context, float fade)
{
    device.SetLODFadeValue(std::fabs(fade));
    // Both keywords are cleared first so that two are never on together. A fade of -0.25 sends
    // 0.25 and enables the negative keyword; 0 enables neither.
    context.keywords.Disable(kLODFadeKeywordPositive);
    context.keywords.Disable(kLODFadeKeywordNegative);
    if (fade > 0.0f)
        context.keywords.Enable(kLODFadeKeywordPositive);
    else if (fade < 0.0f)
        context.keywords.Enable(kLODFadeKeywordNegative);
}

void SetWorldTransformSign(GfxDevice& device, bool oddNegativeScale)
{
    // Read back first so that x, y and z keep their values; only w carries the sign.
    Vector4f value = device.GetBuiltinParamValues().GetVector(kBuiltinVecWorldTransformParams);
    value.w = oddNegativeScale ? -1.0f : 1.0f;
    device.GetBuiltinParamValues().SetVector(kBuiltinVecWorldTransformParams, value);
}
