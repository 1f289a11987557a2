// What the culling scene and the render loop know of anything drawn: world bounds and matrix,
// lightmap, shadow and sorting state, and the draw operations. Renderer components embed one beside
// their component part; intermediate renderers are one.
#pragma once

#include <cstdint>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"

class BaseRenderer;
class Camera;
class GfxDevice;
class ShaderPropertyBlock;
class Transform;
struct VertexChannelBindings;

// What a renderer draws with, handed down the render path: the device, and the camera whose view
// is drawn (null for a draw outside a camera's render, such as a command buffer run into a texture).
struct DrawContext
{
    GfxDevice& device;
    Camera* camera;
};

// Renderer kind codes.
enum RendererType : uint8_t
{
    kRendererMesh = 1,
    kRendererSprite = 4,
    kRendererParticleSystem = 8,
    kRendererIntermediate = 10,
};

// Cast-shadows modes.
enum ShadowCastingMode : uint8_t
{
    kShadowCastingOff = 0,
    kShadowCastingOn = 1,
    kShadowCastingTwoSided = 2,
    kShadowCastingShadowsOnly = 3,
};

// Transform flags of a render node.
enum RenderNodeFlags : uint32_t
{
    // Normals of this node take the inverse-transpose correction.
    kRenderNodeScaledTransform = 1u << 1,
    kRenderNodeNoDynamicBatching = 1u << 2,
};

// One visible renderer and sub-mesh as the render loop hands it to Render and RenderBatch.
struct BatchedRenderNode
{
    Matrix4x4f worldMatrix;
    BaseRenderer* renderer;
    int32_t subsetIndex;
    uint32_t transformFlags;
};

// A run of render nodes that share a material pass.
struct RenderNodeBatch
{
    const BatchedRenderNode* nodes;
    int32_t count;
    bool dynamicBatchingAllowed;
};

// A node's place in the scene: its index and the generation the index had when the node took it.
// The generation advances whenever the index gets a new occupant, so a handle kept past its
// renderer's removal (or its move to another index) matches nothing.
struct RendererHandle
{
    int32_t index = -1;
    uint32_t generation = 0;

    bool IsValid() const { return index >= 0; }
    bool operator==(const RendererHandle&) const = default;
};

class BaseRenderer
{
public:
    explicit BaseRenderer(uint8_t rendererType);
    virtual ~BaseRenderer();
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    virtual void Render(const DrawContext& draw, int32_t subsetIndex, const VertexChannelBindings& channels) = 0;
    virtual bool SupportsBatching() const { return false; }
    virtual void RenderBatch(const DrawContext& draw, const RenderNodeBatch& batch, const VertexChannelBindings& channels);
    virtual void BecameVisible() { m_IsVisible = 1; }
    virtual void BecameInvisible() { m_IsVisible = 0; }
    virtual uint32_t GetLayer() const = 0;
    virtual float GetSortingFudge() const { return 0.0f; }
    virtual int32_t GetMaterialCount() const = 0;
    // The material's instance ID.
    virtual int32_t GetMaterial(int32_t index) const = 0;
    virtual int32_t GetSubsetIndex(int32_t index) const { return index; }
    virtual int32_t GetStaticBatchMeshID() const { return 0; }
    virtual uint32_t GetMeshHandle() const { return 0; }
    virtual int32_t GetBatchOrder() const { return 0; }
    // 0 for every renderer but canvas batches.
    virtual uint16_t GetCustomSortOrder() const { return 0; }
    virtual void UpdateTransformInfo() = 0;
    // The scene moved this renderer's node to another handle; renderer components keep it.
    virtual void SetSceneHandle(RendererHandle handle);

    // Refreshes the transform information first when either dirty byte is set, then clears both.
    const AABB& GetWorldBounds();

    uint8_t GetRendererType() const { return m_RendererType; }
    bool IsVisibleInScene() const { return m_IsVisible != 0; }
    const Matrix4x4f& GetWorldMatrix() const { return m_WorldMatrix; }
    int32_t GetTransformType() const { return m_TransformType; }
    const AABB& GetLocalAABB() const { return m_LocalAABB; }
    ShaderPropertyBlock* GetCustomProperties() const { return m_CustomProperties; }
    uint32_t GetSortingKey() const { return m_SortingKey; }
    uint8_t GetCastShadows() const { return m_CastShadows; }
    bool GetReceiveShadows() const { return m_ReceiveShadows != 0; }
    // The static index in the low half, the dynamic one in the high half.
    uint32_t GetLightmapIndices() const { return uint32_t(m_LightmapIndex) | (uint32_t(m_LightmapIndexDynamic) << 16); }
    void SetSortingKey(uint32_t key) { m_SortingKey = key; }
    // 0 off, 1 blend probes, 2 use the single probe.
    int32_t GetLightProbeUsage() const { return m_LightProbeUsage; }
    // 0 off, 1 blend probes, 2 blend probes and the default reflection, 3 the first probe only.
    int32_t GetReflectionProbeUsage() const { return m_ReflectionProbeUsage; }
    // The light probe walk's remembered cell (usage 1) or the probe index (usage 2), kept across
    // frames; any value is checked on use.
    int32_t GetLightProbeCell() const { return m_LightProbeTetIndex; }
    void SetLightProbeCell(int32_t cell) { m_LightProbeTetIndex = cell; }
    const PPtr<Transform>& GetProbeAnchorRef() const { return m_ProbeAnchor; }
    bool IsTransformDirty() const { return m_TransformDirty != 0; }
    bool IsBoundsDirtyFlag() const { return m_BoundsDirty != 0; }

    Vector4f m_LightmapTilingOffset;
    Vector4f m_LightmapTilingOffsetDynamic;
    uint16_t m_LightmapIndex;
    uint16_t m_LightmapIndexDynamic;

protected:
    uint8_t m_RendererType;
    uint8_t m_CastShadows;
    uint8_t m_ReceiveShadows;
    uint8_t m_IsVisible;
    int32_t m_ReflectionProbeUsage;
    // Adjacent and cleared together.
    uint8_t m_TransformDirty;
    uint8_t m_BoundsDirty;
    Matrix4x4f m_WorldMatrix;
    AABB m_WorldAABB;
    AABB m_LocalAABB;
    int32_t m_TransformType;
    // Owned; made on first use.
    ShaderPropertyBlock* m_CustomProperties;
    uint32_t m_SortingKey;
    int32_t m_LightProbeUsage;
    int32_t m_LightProbeTetIndex;
    PPtr<Transform> m_ProbeAnchor;
};

// The sorting key of a sorting layer index and order: ((index + 0x8000) << 16) + (order + 0x8000)
// in 32-bit wrap-around arithmetic, so the unsigned key orders by layer, then by order.
inline uint32_t MakeSortingKey(int32_t sortingLayerIndex, int32_t sortingOrder)
{
    return (uint32_t(sortingLayerIndex) << 16) + uint32_t(sortingOrder) - 0x7FFF8000u;
}
