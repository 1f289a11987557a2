// Intermediate renderers: initialisation, the canvas batch's draws and its pool.
#include "Runtime/Renderers/IntermediateRenderer.h"

#include <new>

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Allocator/MemoryPool.h"
#include "Runtime/Core/Math/TransformType.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

namespace
{
    // Makes canvas-batch renderers from a pool, hands them to a scene list and draws their
    // sub-batches. Creation runs through the class's operator new, which sets up the pools if
    // needed, then initialisation, then the list; the caller adds sub-batches afterwards, and
    // Render replays them in the order added. The pool pointers are shared by creation, deletion
    // and shut-down, and are set and cleared together.
    enum { kPoolBubbleSize = 64 * 1024 };
    MemoryPool* s_MeshPool = nullptr;
    MemoryPool* s_CanvasBatchPool = nullptr;
    MemoryPool* s_SpritePool = nullptr;
}

void CreateIntermediateRendererPools()
{
    // This one pointer stands for all three pools, which is why repeated calls from operator new
    // cost no more than a test.
    if (s_CanvasBatchPool != nullptr)
        return;
    // Sized for one object of each kind; the mesh and sprite kinds have no class in this engine, so
    // their pools take the base renderer's size.
    s_MeshPool = ORVIX_NEW(MemoryPool, kMemRenderer)(kMemRenderer, "MeshIntermediateRenderer", sizeof(CanvasBatchIntermediateRenderer), kPoolBubbleSize, 16);
    s_CanvasBatchPool = ORVIX_NEW(MemoryPool, kMemRenderer)(kMemRenderer, "CanvasBatchIntermediateRenderer", sizeof(CanvasBatchIntermediateRenderer), kPoolBubbleSize, 16);
    s_SpritePool = ORVIX_NEW(MemoryPool, kMemRenderer)(kMemRenderer, "SpriteIntermediateRenderer", sizeof(CanvasBatchIntermediateRenderer), kPoolBubbleSize, 16);
}

void DestroyIntermediateRendererPools()
{
    if (s_CanvasBatchPool == nullptr)
        return;
    // Pooled renderers still listed would be freed into a pool that is gone.
    if (RendererScene* scene = GetRendererScenePtr())
        scene->ClearIntermediateRenderers();
    ORVIX_DELETE(s_MeshPool, kMemRenderer);
    ORVIX_DELETE(s_CanvasBatchPool, kMemRenderer);
    ORVIX_DELETE(s_SpritePool, kMemRenderer);
    // Clearing the pointers lets a later allocation build the pools again.
    s_MeshPool = s_CanvasBatchPool = s_SpritePool = nullptr;
}

IntermediateRenderer::IntermediateRenderer()
    : BaseRenderer(kRendererIntermediate)
    , m_Material(0)
    , m_Layer(0)
{
}

IntermediateRenderer::~IntermediateRenderer()
{
    m_IsVisible = 0;
}

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds, int32_t materialInstanceID, int32_t layer,
    bool castShadows, bool receiveShadows)
{
    m_Material = materialInstanceID;
    // The unsigned cast catches negative layers too: -1 turns into 4294967295 and so becomes 0,
    // while 31 is kept.
    m_Layer = uint32_t(layer) >= 32 ? 0 : layer;
    m_CastShadows = castShadows ? 1 : 0;
    m_ReceiveShadows = receiveShadows ? 1 : 0;
    m_WorldMatrix = matrix;
    m_TransformType = int32_t(ComputeTransformType(matrix, 1e-5f));
    m_LocalAABB = localBounds;
    m_WorldAABB = TransformAABB(localBounds, matrix);
    BecameVisible();
    // Both flags are cleared because the transform type and world bounds were just computed, and
    // UpdateTransformInfo is empty in this class, so it would not refresh them later.
    m_TransformDirty = 0;
    m_BoundsDirty = 0;
}

CanvasBatchIntermediateRenderer* IntermediateRenderer::CreateCanvasBatch(VertexBuffer* vertexBuffer, VertexDeclaration* declaration,
    int32_t vertexStride, IndexBuffer* indexBuffer, const Matrix4x4f& matrix, uint16_t batchOrder, const AABB& bounds,
    int32_t materialInstanceID, int32_t layer, bool castShadows, bool receiveShadows, IntermediateRendererList* cameraList)
{
    CanvasBatchIntermediateRenderer* renderer = new CanvasBatchIntermediateRenderer(vertexBuffer, declaration, vertexStride, indexBuffer, batchOrder);
    renderer->Initialize(matrix, bounds, materialInstanceID, layer, castShadows, receiveShadows);
    // From here the list governs the renderer's lifetime; the returned pointer serves for adding
    // sub-batches and must not be used once that list has been cleared.
    GetRendererScene().AddIntermediateRenderer(cameraList, renderer);
    return renderer;
}

CanvasBatchIntermediateRenderer::CanvasBatchIntermediateRenderer(VertexBuffer* vertexBuffer, VertexDeclaration* declaration,
    int32_t vertexStride, IndexBuffer* indexBuffer, uint16_t batchOrder)
    : m_BatchOrder(batchOrder)
    , m_VertexBuffer(vertexBuffer)
    , m_IndexBuffer(indexBuffer)
    , m_VertexStride(vertexStride)
    , m_VertexDeclaration(declaration)
{
}

CanvasBatchIntermediateRenderer::~CanvasBatchIntermediateRenderer()
{
    // The release happens at this level because the base class declares ReleaseData pure virtual
    // and could not call it from its own destructor.
    ReleaseData();
}

void* CanvasBatchIntermediateRenderer::operator new(size_t size)
{
    CreateIntermediateRendererPools();
    return s_CanvasBatchPool->Allocate(size);
}

void CanvasBatchIntermediateRenderer::operator delete(void* block)
{
    if (block == nullptr)
        return;
    s_CanvasBatchPool->Deallocate(block);
}

void CanvasBatchIntermediateRenderer::ReleaseData()
{
    m_SubBatches.clear();
    // clear() alone keeps the capacity, so the storage is asked to shrink as well. The property
    // blocks are merely pointed to and are not freed.
    m_SubBatches.shrink_to_fit();
}

void CanvasBatchIntermediateRenderer::AddSubBatch(const DrawBuffersRange& range, ShaderPropertyBlock* properties)
{
    // Capacity grows 0, 1, 2, 4, 8, so a batch with a single sub-batch holds room for exactly one;
    // adding a fifth finds size and capacity both 4 and reserves 8.
    if (m_SubBatches.size() == m_SubBatches.capacity())
        m_SubBatches.reserve(m_SubBatches.empty() ? 1 : m_SubBatches.size() * 2);
    // Just the pointer to the properties is stored, so the block has to stay alive until the last
    // Render.
    m_SubBatches.push_back(SubBatch{range, properties});
}

void CanvasBatchIntermediateRenderer::Render(const DrawContext& draw, int32_t, const VertexChannelBindings& channels)
{
    GfxDevice& device = draw.device;
    const VertexStreamSource stream{m_VertexBuffer, uint32_t(m_VertexStride)};
    for (const SubBatch& sub : m_SubBatches)
    {
        // A sub-batch without properties applies nothing, so values set by an earlier sub-batch
        // are not undone here.
        if (sub.properties != nullptr)
            device.ApplyShaderPropertyBlock(*sub.properties);
        device.DrawBuffers(m_IndexBuffer, &stream, 1, &sub.range, 1, m_VertexDeclaration, channels);
    }
}
