// The render node record, the growable node queue (which may borrow storage it does not own), and
// the per-camera render-loop context that owns the opaque and transparent queues.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Memory/MemLabel.h"
#include "Runtime/Rendering/CommandBufferEvents.h"
#include "Runtime/Rendering/ImageFilters.h"

class Camera;
class GfxDevice;
class RenderTexture;
class Shader;
class LightShadowTable;
struct CullOutput;
struct VisibleRenderer;
namespace Orvix { class Material; }

enum : int32_t
{
    // The last opaque render queue; 2501 to 5000 are transparent.
    kLastOpaqueRenderQueue = 2500,
    kFirstTransparentRenderQueue = 2501,
    kLastRenderQueue = 5000,
    kBuiltinRenderTextureCount = 15,
    // The built-in texture type that always answers the active render texture.
    kBuiltinRenderTextureCurrentActive = 1,
};

enum : uint16_t
{
    kSubShaderIndexNotChosen = 0x7FFF,
    kSubShaderIndexMask = 0x7FFF,
    kSubShaderOddNegativeScale = 0x8000,
};

// One visible renderer and material slot.
struct RenderNode
{
    Orvix::Material* material;
    int16_t queueIndex;
    uint16_t subsetIndex;
    // Bits 0-14 the sub-shader (0x7FFF: chosen by the path); bit 15 an odd negative scale.
    uint16_t subShaderIndex;
    uint16_t materialIndex;
    // Static lightmap index in the low half, dynamic in the high half.
    uint32_t lightmapIndices;
    int32_t staticBatchMeshID;
    // Larger is nearer to the camera.
    float sortDistance;
    float cameraDepth;
    const VisibleRenderer* visibleRenderer;
    Shader* shader;
    uint16_t customSortOrder;
    uint32_t sortingKey;
};

inline bool IsNodeLightmapped(const RenderNode& node)
{
    return (node.lightmapIndices & 0xFFFFu) < 0xFFFEu;
}

class RenderNodeQueue
{
public:
    // Marks storage the queue does not own.
    static constexpr uint32_t kBorrowedStorage = 0x80000000u;

    explicit RenderNodeQueue(MemLabelId label);
    ~RenderNodeQueue();
    RenderNodeQueue(const RenderNodeQueue&) = delete;
    RenderNodeQueue& operator=(const RenderNodeQueue&) = delete;

    // Uses the caller's storage (which must outlive the queue's use of it) until the queue grows;
    // growing copies it into storage of the queue's own label and never writes past it.
    void BorrowStorage(RenderNode* storage, uint32_t capacity);
    // The new, uninitialised last node.
    RenderNode& EmplaceBack();
    void Reserve(uint32_t count);
    // Size 0; the storage stays for the next frame.
    void Clear() { m_Size = 0; }

    RenderNode* GetData() { return m_Data; }
    const RenderNode* GetData() const { return m_Data; }
    RenderNode& operator[](size_t i) { return m_Data[i]; }
    const RenderNode& operator[](size_t i) const { return m_Data[i]; }
    uint32_t GetSize() const { return m_Size; }
    uint32_t GetCapacity() const { return m_Capacity & ~kBorrowedStorage; }
    bool OwnsStorage() const { return (m_Capacity & kBorrowedStorage) == 0; }

private:
    void Grow(uint32_t capacity);

    RenderNode* m_Data;
    MemLabelId m_Label;
    uint32_t m_Size;
    uint32_t m_Capacity;
};

struct RenderQueueRange
{
    int32_t first;
    int32_t last;
};

// One per camera, made on its first render and deleted with it (the camera's render state).
struct RenderLoopContext : CameraRenderState
{
    explicit RenderLoopContext(Camera* owner);
    ~RenderLoopContext() override;
    RenderLoopContext(const RenderLoopContext&) = delete;
    RenderLoopContext& operator=(const RenderLoopContext&) = delete;

    // Copies the camera's view, position, screen parameters and sorting mode, empties both queues
    // and forgets (without releasing) the built-in textures.
    void Init(bool usesReplacement);
    void SetBuiltinTexture(int32_t type, RenderTexture* texture);
    // Type 1 is always the active render texture.
    RenderTexture* GetBuiltinTexture(int32_t type) const;
    // Hands every held texture back to the temporary pool, then the grab-pass temporaries.
    void ReleaseBuiltinTextures();
    // What the renderers of this render draw with: the device and the camera.
    DrawContext Draw() const { return DrawContext{ *device, camera }; }

    Camera* camera;
    // The device the render draws on, set by DoRenderLoop for the render.
    GfxDevice* device = nullptr;
    CullOutput* cullOutput = nullptr;
    const void* shadowCullData = nullptr;
    LightShadowTable* shadowTable = nullptr;
    Matrix4x4f worldToCamera;
    Vector4f screenParams;
    Vector3f cameraPosition;
    uint8_t orthographicSorting = 0;
    uint8_t usesReplacement = 0;
    RenderQueueRange queueRange = { 0, kFirstTransparentRenderQueue };
    RenderNodeQueue opaqueQueue;
    RenderNodeQueue transparentQueue;
    RenderTexture* builtinTextures[kBuiltinRenderTextureCount] = {};
    // The camera's image filters and its command buffers of each camera event; they live as long
    // as the camera, as the context does.
    ImageFilters imageFilters;
    CommandBufferEventLists commandBuffers{ kCameraEventCount };
};
