// The batcher the render loops hand every node to after its pass is applied: consecutive nodes of
// one pass and one renderer type that can batch are drawn together through the renderer's batched
// entry, every other node at once. It also carries the pending per-object property block that must
// reach the device before the next draw, and the small per-node state writers.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

class GfxDevice;
struct ShaderPassContext;
struct VertexChannelBindings;
struct VisibleRenderer;

enum PassBatchFlags : uint32_t
{
    // The applied pass lets its nodes batch.
    kPassAllowsBatching = 1,
};

enum : int32_t
{
    // Built-in vector slots the spherical-harmonics writer fills: SHAr, SHAg, SHAb, SHBr, SHBg, SHBb,
    // SHC in this order.
    kBuiltinVecSHAr = 63,
    kBuiltinVecWorldTransformParams = 37,
    kSHCoefficientCount = 27,
};

enum : int32_t
{
    kLODFadeKeywordPositive = 30,
    kLODFadeKeywordNegative = 29,
};

class RenderNodeBatcher
{
public:
    typedef std::vector<BatchedRenderNode, LabelAllocator<BatchedRenderNode, kMemRenderer>> BatchList;

    // Draws with the context's device for the context's camera.
    explicit RenderNodeBatcher(const DrawContext& draw, void* userData = nullptr);
    ~RenderNodeBatcher();
    RenderNodeBatcher(const RenderNodeBatcher&) = delete;
    RenderNodeBatcher& operator=(const RenderNodeBatcher&) = delete;

    // The channel set is the applied pass's own (compared by identity); passFlags its batch flags.
    void Add(BaseRenderer& renderer, const VisibleRenderer& node, int32_t subsetIndex, const VertexChannelBindings& channels, uint32_t passFlags);
    void Flush();
    // Draws now without flushing the batch list: callers flush before they change pass.
    void DrawImmediately(BaseRenderer& renderer, const VisibleRenderer& node, int32_t subsetIndex, const VertexChannelBindings& channels);
    void SubmitDeviceBatch();
    // Flushes queued nodes, then writes the seven packed vectors into the pending block and the
    // device's built-in values.
    void SetSHProperties(const float coefficients[kSHCoefficientCount]);

    ShaderPropertyBlock& GetPendingProperties() { return m_Pending; }
    size_t GetQueuedCount() const { return m_Batch.size(); }
    void SetAllowDynamicBatching(bool allow) { m_AllowDynamicBatching = allow; }
    void* GetUserData() const { return m_UserData; }
    GfxDevice& GetDevice() const { return m_Draw.device; }
    const DrawContext& GetDrawContext() const { return m_Draw; }

    // Whether the build setting for dynamic batching is on; the player installs it (default on).
    static void SetDynamicBatchingSetting(bool (*getter)());

private:
    ShaderPropertyBlock m_Pending;
    DrawContext m_Draw;
    BatchList m_Batch;
    const VertexChannelBindings* m_Channels;
    int32_t m_RendererType;
    bool m_AllowDynamicBatching;
    void* m_UserData;
};

// |fade| to the device and the two LOD-fade keyword bits of the context.
void SetLODFadeState(GfxDevice& device, ShaderPassContext& context, float fade);
// -1 in the world-transform sign for an odd negative scale, else +1.
void SetWorldTransformSign(GfxDevice& device, bool oddNegativeScale);
