// Renderers that are not components: made for one frame, or one camera's next render, with a world
// matrix, bounds, one material and a layer, and destroyed when their list is cleared. The UI canvas
// makes one per canvas batch.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

class IndexBuffer;
class IntermediateRendererList;
class VertexBuffer;
struct VertexDeclaration;

class IntermediateRenderer : public BaseRenderer
{
public:
    IntermediateRenderer();
    ~IntermediateRenderer() override;

    // The matrix and bounds are fixed here: the world bounds are computed once and the renderer
    // starts visible. A layer outside 0..31 becomes 0.
    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, int32_t materialInstanceID, int32_t layer,
        bool castShadows, bool receiveShadows);

    uint32_t GetLayer() const override { return uint32_t(m_Layer); }
    int32_t GetMaterialCount() const override { return 1; }
    int32_t GetMaterial(int32_t) const override { return m_Material; }
    void UpdateTransformInfo() override {}
    uint32_t GetLayerMask() const { return uint32_t(m_Layer) < 32 ? 1u << m_Layer : 0u; }
    virtual void ReleaseData() = 0;

    ShaderPropertyBlock& GetProperties() { return m_Properties; }

    // The canvas batch of a canvas: from the canvas-batch pool, appended to the camera's list when
    // one is given, else to the scene's frame list.
    static class CanvasBatchIntermediateRenderer* CreateCanvasBatch(VertexBuffer* vertexBuffer, VertexDeclaration* declaration,
        int32_t vertexStride, IndexBuffer* indexBuffer, const Matrix4x4f& matrix, uint16_t batchOrder, const AABB& bounds,
        int32_t materialInstanceID, int32_t layer, bool castShadows, bool receiveShadows, IntermediateRendererList* cameraList);

protected:
    int32_t m_Material;
    ShaderPropertyBlock m_Properties;
    int32_t m_Layer;
};

class CanvasBatchIntermediateRenderer : public IntermediateRenderer
{
public:
    struct SubBatch
    {
        DrawBuffersRange range;
        ShaderPropertyBlock* properties;
    };

    CanvasBatchIntermediateRenderer(VertexBuffer* vertexBuffer, VertexDeclaration* declaration, int32_t vertexStride,
        IndexBuffer* indexBuffer, uint16_t batchOrder);
    ~CanvasBatchIntermediateRenderer() override;

    // Pooled: the block returns to the canvas-batch pool.
    static void* operator new(size_t size);
    static void operator delete(void* block);

    void Render(const DrawContext& draw, int32_t subsetIndex, const VertexChannelBindings& channels) override;
    int32_t GetBatchOrder() const override { return m_BatchOrder; }
    void ReleaseData() override;
    void AddSubBatch(const DrawBuffersRange& range, ShaderPropertyBlock* properties);
    size_t GetSubBatchCount() const { return m_SubBatches.size(); }

private:
    uint16_t m_BatchOrder;
    VertexBuffer* m_VertexBuffer;
    IndexBuffer* m_IndexBuffer;
    int32_t m_VertexStride;
    VertexDeclaration* m_VertexDeclaration;
    std::vector<SubBatch, LabelAllocator<SubBatch, kMemRenderer>> m_SubBatches;
};

// The three pools (mesh, canvas-batch and sprite intermediate renderers), made on first use and
// destroyed at shut-down (after the scene's frame list is emptied); only the canvas-batch pool is
// drawn from.
void CreateIntermediateRendererPools();
void DestroyIntermediateRendererPools();
