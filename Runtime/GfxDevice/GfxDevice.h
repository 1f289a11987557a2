// The graphics device interface the engine draws through; each rendering API implements it. Its
// operations are the rows of GfxDeviceOperations.h, in that order; those without a base body
// (PURE there) are what every concrete device must supply.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxBuffers.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceOperations.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Vertex/SpriteVertices.h"

class DynamicVBO;
class RenderTexture;
class GpuProgram;
class GpuProgramParameters;
class ShaderPropertyBlock;
class ShaderPropertySheet;
class ThreadSharedObject;
struct CreateGpuProgramOutput;
struct DynamicVBOChunkHandle;
struct GPUSkinPoseBuffer;
struct ImageView;
struct ImmediateModeState;
struct VertexChannelsLayout;
namespace PassForge { class SubProgram; }

// How a device frees a shader's program variant once it is done with it; the shaders library,
// which owns variants, installs it. Without one a variant is left alone.
typedef void (*SubProgramDeleter)(PassForge::SubProgram* subProgram);
void SetSubProgramDeleter(SubProgramDeleter deleter);
void DeleteSubProgram(PassForge::SubProgram* subProgram);

enum
{
    kShaderStageCount = 6,
    kBuiltinInstanceMatrixCount = 6,
};

// The programs of a pass, one per shader stage (null where absent).
struct PassProgramSlots
{
    GpuProgram* programs[kShaderStageCount];
};

typedef void* ComputeProgramHandle;
typedef void* ConstantBufferHandle;
struct ComputeKernelResources;
struct ComputeUniformValues;
struct ComputeResourceBindings;

// A sub-range of a mesh appended to a dynamic batch: vertices of the batch's stride, laid out as
// layout says, transformed by matrix; indices refer to the part's vertices from firstVertex on.
struct DynamicBatchMeshPart
{
    const Matrix4x4f* matrix;
    const VertexChannelsLayout* layout;
    const void* vertices;
    uint32_t vertexCount;
    const uint16_t* indices;
    uint32_t indexCount;
    int32_t firstVertex;
};

// Billboard geometry built by the billboard code, in the batch's vertex format; indices start at 0.
struct DynamicBatchBillboardInstances
{
    const void* vertices;
    uint32_t vertexCount;
    const uint16_t* indices;
    uint32_t indexCount;
    int32_t billboardCount;
};


// A device's bone matrices for skinning on the GPU; devices that skin derive their own.
struct GPUSkinPoseBuffer
{
    virtual ~GPUSkinPoseBuffer() = default;
    virtual int32_t GetBoneCount() const = 0;
};

// SkinOnGPU's flags: the bones per vertex (1, 2 or 4) in the low bits; the last skin of a frame
// runs every skin the device queued. Its skin data is the vertex buffer of bone influences.
enum GPUSkinFlags : uint32_t
{
    kGPUSkinBonesPerVertexMask = 0x7,
    kGPUSkinLastInFrame = 0x100,
};

// One sprite of a device sprite batch: written in the batch's channels, transformed by the matrix
// and tinted by the colour.
struct DynamicBatchSprite
{
    const Matrix4x4f* matrix;
    const SpriteVertex* vertices;
    uint32_t vertexCount;
    const uint16_t* indices;
    uint32_t indexCount;
    ColorRGBA32 color;
};

struct SparseTextureInfo
{
    int32_t tileWidth;
    int32_t tileHeight;
};

// Registered native plugins' render-event callbacks, walked in registration order.
typedef void (*PluginRenderEventFunc)(int32_t eventID);
bool RegisterNativePluginRenderEvent(PluginRenderEventFunc callback);
void UnregisterNativePluginRenderEvent(PluginRenderEventFunc callback);
// Whether the callback is in that list: recorded streams may call only these.
bool IsNativePluginRenderEventRegistered(PluginRenderEventFunc callback);

// The optional VR module the device forwards three commands to.
// Not an upward call: the slot a stereo-rendering module would fill; no library of ours does.
struct GfxVRModule
{
    void (*command10)(int32_t);
    void (*command11)(int32_t);
    void (*command12)(int32_t);
};
void SetGfxVRModule(const GfxVRModule* module);

class GfxDevice
{
public:
    GfxDevice();
    // Ends every outstanding geometry job and frees the dynamic VBO, the immediate-mode state and
    // the buffer-list heads. API devices release their API objects first, in their own destructor.
    virtual ~GfxDevice();
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    // Every operation, in the list's order (GfxDeviceOperations.h).
    ORVIX_GFX_DEVICE_OPERATIONS(ORVIX_GFX_DECLARE_OPERATION, )

    // Non-virtual helpers of every device.
    int32_t GetRenderer() const { return m_Renderer; }
    // Set by BeginFrame and cleared by EndFrame of the API devices.
    bool IsInsideFrame() const { return m_InsideFrame; }
    bool GetInvertProjectionMatrix() const { return m_InvertProjection; }
    bool GetUserBackfaceMode() const { return m_UserBackface; }
    int32_t GetForceCullMode() const { return m_ForceCullMode; }
    int32_t GetMaxBufferedFrames() const { return m_MaxBufferedFrames; }
    int32_t GetDeviceFlag() const { return m_DeviceFlag; }
    float GetGlobalDepthBias() const { return m_GlobalDepthBias; }
    float GetGlobalSlopeDepthBias() const { return m_GlobalSlopeDepthBias; }

    BuiltinShaderParamValues& GetBuiltinParamValues() { return m_BuiltinParamValues; }
    const BuiltinShaderParamValues& GetBuiltinParamValues() const { return m_BuiltinParamValues; }
    const BuiltinMatrixBinding* GetBuiltinMatrixBindings(int32_t stage) const { return m_StageMatrixBindings[stage]; }

    // The render texture bound as each colour target by the render-texture layer's last binding
    // (null for the back buffer and unused targets); only that layer writes them.
    RenderTexture** GetActiveRenderTextures() { return m_ActiveRenderTextures; }
    // Bytes of every created render texture; the render textures add and deduct their own.
    int64_t& GetRenderTextureMemoryCounter() { return m_Stats.renderTextureMemory; }

    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    const GfxDeviceStats& GetFrameStats() const { return m_Stats; }
    const GfxDeviceStats& GetSavedStats() const { return m_SavedStats; }

    DynamicVBO& GetDynamicVBO();
    void ReleaseDynamicVBO();
    void ReleaseImmediateModeResources();
    // A constant stream of eight-byte entries for channels a mesh lacks: kind 0 white and zero,
    // kind 1 the two words 0x00FF0000 and 0x000000FF. Never shorter than vertexCount entries.
    VertexStreamSource GetDefaultVertexStream(int32_t kind, uint32_t vertexCount);
    void LinkIndexBuffer(IndexBuffer* buffer);
    void LinkVertexBuffer(VertexBuffer* buffer);
    static void UnlinkBuffer(GfxBuffer* buffer);
    size_t GetIndexBufferCount() const;
    size_t GetVertexBufferCount() const;
    // Between bottom-up and top-down coordinates of a target of targetHeight rows.
    static void FlipRectY(RectInt& rect, int32_t targetHeight);

    // A fence for one geometry job; valid until ended once.
    GeometryJobFence CreateGeometryJobFence();
    bool IsGeometryJobFenceValid(GeometryJobFence fence) const;

    // The dynamic batch's limit of indices.
    static int32_t GetDynamicBatchMaxIndices() { return 49152; }
    bool IsDynamicBatchOpen() const;

protected:
    // Ends outstanding geometry jobs and frees the dynamic VBO, the immediate-mode buffers and the
    // default streams; a concrete device calls it while its API objects still exist.
    void ReleaseDeviceResources();
    void SetRenderer(int32_t renderer) { m_Renderer = renderer; }
    void SetInsideFrame(bool inside) { m_InsideFrame = inside; }
    void SetThirdDeviceSetting(int32_t value) { m_ThirdDeviceSetting = value; }
    void SetBackBufferSurfaces(RenderSurfaceHandle color, RenderSurfaceHandle depth);
    // The user backface flag and forced cull mode the base keeps for InvalidateState and the
    // raster-state override.
    void StoreUserBackfaceMode(bool flip) { m_UserBackface = flip; }
    void StoreForceCullMode(int32_t cullMode) { m_ForceCullMode = cullMode; }
    void BindBuiltinMatrices(int32_t stage, const BuiltinMatrixBinding* bindings);

    BuiltinShaderParamValues m_BuiltinParamValues;
    GfxDeviceStats m_Stats;
    GfxDeviceStats m_SavedStats;

private:
    friend struct ImmediateModeState;
    struct GeometryJobTable;
    struct DynamicBatchState;

    void EndGeometryJobEntry(uint32_t index);
    GeometryJobTable& GetGeometryJobTable();
    void DestroyGeometryJobTable();
    void DestroyDynamicBatchState();

    bool m_InsideFrame = false;
    bool m_Recording = false;
    bool m_DeviceSpecificFlag = false;
    int32_t m_ActiveCubeFace = -1;
    VertexBuffer* m_DefaultStreams[2] = {};
    const BuiltinMatrixBinding* m_StageMatrixBindings[kShaderStageCount];
    BuiltinMatrixBinding m_EmptyMatrixBindings[kBuiltinInstanceMatrixCount];
    float m_GlobalDepthBias = 0.0f;
    float m_GlobalSlopeDepthBias = 0.0f;
    int32_t m_DeviceFlag = 0;
    bool m_InvertProjection = false;
    bool m_UserBackface = false;
    int32_t m_ForceCullMode = -1;
    int32_t m_Renderer = kGfxRendererNull;
    int32_t m_MaxBufferedFrames = 0;
    int32_t m_ThirdDeviceSetting = 0;
    RenderSurfaceHandle m_BackBufferColor = nullptr;
    RenderSurfaceHandle m_BackBufferDepth = nullptr;
    ImmediateModeState* m_Immediate = nullptr;
    RenderTexture* m_ActiveRenderTextures[kMaxSupportedRenderTargets] = {};
    GeometryJobTable* m_GeometryJobs = nullptr;
    DynamicBatchState* m_Batch = nullptr;
    DynamicVBO* m_DynamicVBO = nullptr;
    GfxBufferListNode* m_IndexBufferList = nullptr;
    GfxBufferListNode* m_VertexBufferList = nullptr;
};

// A device a dedicated render thread can own; it adds five operations after the base's.
class GfxThreadableDevice : public GfxDevice
{
public:
    // Binding from the main thread is the client's job on a threadable device: logged, nothing bound.
    void SetShadersMainThread(const PassProgramSlots& programs, const ShaderPropertySheet* props,
        const ShaderPropertySheet* globals) override;

    ORVIX_GFX_THREADABLE_OPERATIONS(ORVIX_GFX_DECLARE_OPERATION, )
};
