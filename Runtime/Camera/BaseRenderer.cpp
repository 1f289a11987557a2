// The renderer interface's state and its default operations.
#include "Runtime/Camera/BaseRenderer.h"

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

// Both dirty bytes start at 1, so the first GetWorldBounds computes the box instead of returning
// the zero one. The sorting key equals MakeSortingKey(0, 0): 0 + 0 - 0x7FFF8000 wraps to
// 0x80008000.
BaseRenderer::BaseRenderer(uint8_t rendererType)
    : m_LightmapTilingOffset(1.0f, 1.0f, 0.0f, 0.0f)
    , m_LightmapTilingOffsetDynamic(1.0f, 1.0f, 0.0f, 0.0f)
    , m_LightmapIndex(0xFFFF)
    , m_LightmapIndexDynamic(0xFFFF)
    , m_RendererType(rendererType)
    , m_CastShadows(1)
    , m_ReceiveShadows(1)
    , m_IsVisible(0)
    , m_ReflectionProbeUsage(0)
    , m_TransformDirty(1)
    , m_BoundsDirty(1)
    , m_WorldAABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f))
    , m_LocalAABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f))
    , m_TransformType(0)
    , m_CustomProperties(nullptr)
    , m_SortingKey(0x80008000u)
    , m_LightProbeUsage(0)
    , m_LightProbeTetIndex(-1)
{
    m_WorldMatrix.SetIdentity();
}

BaseRenderer::~BaseRenderer()
{
    if (m_CustomProperties != nullptr)
        ORVIX_DELETE(m_CustomProperties, kMemRenderer);
}

// Draws nothing, so a type whose SupportsBatching returns true must override this too.
void BaseRenderer::RenderBatch(const DrawContext&, const RenderNodeBatch&, const VertexChannelBindings&)
{
}

void BaseRenderer::SetSceneHandle(RendererHandle)
{
}

// The reference is to the member itself, so a later refresh changes what the caller sees.
const AABB& BaseRenderer::GetWorldBounds()
{
    if (m_TransformDirty != 0 || m_BoundsDirty != 0)
    {
        UpdateTransformInfo();
        // Cleared only after the update, which can still read both bytes; a mark it sets itself is
        // lost.
        m_TransformDirty = 0;
        m_BoundsDirty = 0;
    }
    return m_WorldAABB;
}
