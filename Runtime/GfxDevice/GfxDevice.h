// The graphics device interface the engine draws through; each rendering API implements it. The
// operations keep one fixed order, which the threaded client and worker and the API devices are
// written against. Operations without a base body are what every concrete device must supply.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxBuffers.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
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

    // Lifetime and state
    virtual void InvalidateState();
    virtual void BeginPluginEvent();
    virtual void EndPluginEvent();
    virtual int32_t GetApiLevel() const;
    virtual void SetMaxBufferedFrames(int32_t count);
    virtual void Clear(uint32_t clearFlags, const float color[4], float depth, int32_t stencil) = 0;
    virtual void SetInvertProjectionMatrix(bool invert);
    virtual void BlendBarrier();

    // Render states
    virtual const DeviceBlendState* CreateBlendState(const GfxBlendState& state) = 0;
    virtual const DeviceDepthState* CreateDepthState(const GfxDepthState& state) = 0;
    virtual const DeviceStencilState* CreateStencilState(const GfxStencilState& state) = 0;
    virtual const DeviceRasterState* CreateRasterState(const GfxRasterState& state) = 0;
    virtual void SetBlendState(const DeviceBlendState* state) = 0;
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int32_t stencilRef) = 0;
    virtual void SetDeviceFlag(int32_t flag);
    virtual void SetSRGBWrite(bool enable) = 0;
    virtual bool GetSRGBWrite() = 0;
    virtual void SetUserBackfaceMode(bool flip) = 0;
    virtual void SetForceCullMode(int32_t cullMode) = 0;
    virtual void SetWireframe(bool wireframe) = 0;
    virtual bool GetWireframe() const = 0;

    // Transforms
    virtual void SetWorldMatrixAndType(const float matrix[16], uint32_t transformType);
    virtual void SetWorldMatrix(const float matrix[16]) = 0;
    virtual void SetViewMatrix(const float matrix[16]) = 0;
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix) = 0;
    virtual const float* GetWorldViewMatrix() const = 0;
    virtual const float* GetWorldMatrix() const = 0;
    virtual const float* GetViewMatrix() const = 0;
    virtual const float* GetProjectionMatrix() const = 0;
    virtual const float* GetDeviceProjectionMatrix() const = 0;
    virtual void CalculateDeviceProjectionMatrix(Matrix4x4f& m, bool usesOpenGLConventions, bool invertY) const;
    virtual void SetLODFadeValue(float fade);
    virtual void SetBackfaceMode(bool mirrored) = 0;

    // Viewport and scissor
    virtual void SetViewport(const RectInt& rect) = 0;
    virtual RectInt GetViewport() const = 0;
    virtual void SetScissorRect(const RectInt& rect) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual RectInt GetScissorRect() const = 0;

    // Textures and GPU programs
    virtual void SetTextures(int32_t shaderStage, int32_t count, const GfxTextureParam* textures) = 0;
    virtual void SetTextureParams(TextureID texture, int32_t dimension, int32_t filterMode, int32_t wrapMode,
        int32_t anisoLevel, float mipBias, bool hasMipMaps, int32_t colorSpace) = 0;
    virtual void ApplyShaderPropertyBlock(const ShaderPropertyBlock& block) = 0;
    virtual GpuProgram* CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output);
    virtual void SetShadersMainThread(const PassProgramSlots& programs, const ShaderPropertySheet* props,
        const ShaderPropertySheet* globals) = 0;
    virtual bool IsShaderStageActive(int32_t shaderStage) const = 0;
    virtual void DestroySubProgram(PassForge::SubProgram* subProgram) = 0;
    virtual void DestroyGpuProgram(GpuProgram* program);
    virtual void RegisterConstantBuffer(int32_t nameID, int32_t sizeBytes);

    // Buffers and drawing
    virtual IndexBuffer* CreateIndexBuffer() = 0;
    virtual void UpdateIndexBuffer(IndexBuffer* buffer, int32_t usage, int32_t mode, int32_t sizeBytes, const void* data, uint32_t flags) = 0;
    virtual void* BeginIndexBufferWrite(IndexBuffer* buffer, int32_t offsetBytes, int32_t sizeBytes) = 0;
    virtual void EndIndexBufferWrite(IndexBuffer* buffer, int32_t bytesWritten) = 0;
    virtual void DeleteIndexBuffer(IndexBuffer* buffer) = 0;
    virtual VertexBuffer* CreateVertexBuffer() = 0;
    virtual void UpdateVertexBuffer(VertexBuffer* buffer, int32_t usage, int32_t mode, int32_t sizeBytes, const void* data, uint32_t flags) = 0;
    virtual void* BeginVertexBufferWrite(VertexBuffer* buffer, int32_t offsetBytes, int32_t sizeBytes) = 0;
    virtual void EndVertexBufferWrite(VertexBuffer* buffer, int32_t bytesWritten) = 0;
    virtual void DeleteVertexBuffer(VertexBuffer* buffer) = 0;
    virtual VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) = 0;
    virtual void DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int32_t streamCount,
        const DrawBuffersRange* ranges, int32_t rangeCount, VertexDeclaration* declaration, const VertexChannelBindings& channels) = 0;
    virtual void ScheduleGeometryJobs(GeometryJobFunc function, const GeometryJobInstruction* instructions, int32_t count);
    virtual void ScheduleDynamicVBOGeometryJobs(GeometryJobFunc function, const GeometryJobInstruction* instructions, int32_t count,
        int32_t topology, DynamicVBOChunkHandle* chunk);
    virtual void EndGeometryJob(GeometryJobFence fence);
    virtual void EndGeometryJobFrame();
    virtual void AddBatchingStats(int32_t primitives, int32_t vertices, int32_t batchedObjects);
    virtual bool BeginDynamicBatching(const VertexChannelBindings& channels, uint32_t channelMask, int32_t stride,
        VertexDeclaration* declaration, int32_t maxVertices, int32_t maxIndices, int32_t topology);
    virtual void DynamicBatchMeshPart(const DynamicBatchMeshPart& part);
    virtual void EndDynamicBatching(uint32_t transformType);
    virtual void DynamicBatchBillboards(const DynamicBatchBillboardInstances& billboards);
    virtual int32_t DynamicBatchSpritePart(const DynamicBatchSprite& sprite);
    virtual void AddDrawCallStats(int32_t primitives, int32_t vertices, int32_t objects);
    virtual void AddSetPassCall();
    virtual void ReleaseSharedMeshData(ThreadSharedObject* data);
    virtual void ReleaseSharedTextureData(ThreadSharedObject* data);
    virtual void ReleaseAsyncCommandHeader(ThreadSharedObject* header);
    virtual GPUSkinPoseBuffer* CreateSkinPoseBuffer() = 0;
    virtual void DeleteSkinPoseBuffer(GPUSkinPoseBuffer* buffer) = 0;
    virtual void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* poses, int32_t boneCount) = 0;
    virtual void SkinOnGPU(const VertexStreamSource& source, const VertexChannelsLayout& layout, const void* skinData,
        GPUSkinPoseBuffer* poses, VertexBuffer* destination, int32_t vertexCount, uint32_t flags) = 0;

    // Render targets and surfaces
    virtual void SetRenderTargets(const RenderTargetSetup& setup) = 0;
    virtual RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height, int32_t samples,
        int32_t depth, int32_t dimension, int32_t format, uint32_t createFlags) = 0;
    virtual RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height, int32_t samples,
        int32_t dimension, int32_t depthFormat, uint32_t createFlags) = 0;
    virtual void DestroyRenderSurface(RenderSurfaceHandle& surface) = 0;
    virtual void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) = 0;
    virtual void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth);
    virtual void DiscardContents(RenderSurfaceHandle& surface) = 0;
    virtual void ForgetActiveSurfaceContents();
    virtual void ForgetSurfaceContents(RenderSurfaceHandle surface);
    virtual RenderSurfaceHandle GetActiveRenderColorSurface(int32_t index) const = 0;
    virtual RenderSurfaceHandle GetActiveRenderDepthSurface() const = 0;
    virtual int32_t GetActiveRenderTargetCount() const = 0;
    virtual int32_t GetCurrentTargetWidth() const;
    virtual int32_t GetCurrentTargetHeight() const;
    virtual RenderSurfaceHandle GetBackBufferColorSurface();
    virtual RenderSurfaceHandle GetBackBufferDepthSurface();
    virtual void SetBackBufferColorSurface(RenderSurfaceBase* source);
    virtual void SetBackBufferDepthSurface(RenderSurfaceBase* source);
    virtual RenderSurfaceBase* AllocRenderSurface(bool colorSurface) = 0;
    virtual void CopyRenderSurface(RenderSurfaceBase* destination, const RenderSurfaceBase* source) = 0;
    virtual void DeallocRenderSurface(RenderSurfaceBase* surface) = 0;
    virtual bool IsRenderTargetSizeSupported(int32_t width, int32_t height) const;
    virtual void SetSurfaceFlags(RenderSurfaceHandle surface, uint32_t flags, uint32_t keepMask);

    // Textures
    virtual TextureID CreateTextureID();
    virtual void FreeTextureID(TextureID texture);
    virtual void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, int32_t dimension);
    virtual void UnregisterNativeTexture(TextureID texture);
    virtual void UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data, int32_t dataSize, int32_t width,
        int32_t height, int32_t format, int32_t mipCount, uint32_t uploadFlags, int32_t usage, int32_t colorSpace) = 0;
    virtual void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t mipLevel, int32_t x,
        int32_t y, int32_t width, int32_t height, int32_t format, int32_t colorSpace) = 0;
    virtual void UploadTextureCube(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t faceDataSize, int32_t size,
        int32_t format, int32_t mipCount, uint32_t uploadFlags, int32_t colorSpace) = 0;
    virtual void UploadTexture3D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t width, int32_t height,
        int32_t depth, int32_t format, int32_t mipCount, uint32_t uploadFlags) = 0;
    virtual void DeleteTexture(TextureID texture) = 0;
    virtual SparseTextureInfo CreateSparseTexture(TextureID texture, int32_t width, int32_t height, int32_t format,
        int32_t mipCount, int32_t colorSpace);
    virtual void UploadSparseTextureTile(TextureID texture, int32_t tileX, int32_t tileY, int32_t mip, const uint8_t* data,
        int32_t dataSize, int32_t pitch);

    // Frames, presentation, device loss and threads
    virtual bool IsThreadable() const = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentBackBuffer() = 0;
    virtual void Present(const void* param);
    virtual void RecycleDynamicVBO();
    virtual bool IsValidState() = 0;
    virtual bool HandleInvalidState();
    virtual void Reserved125();
    virtual void FinishRendering() = 0;
    virtual uint32_t InsertCPUFence();
    virtual uint32_t GetNextCPUFence();
    virtual void WaitOnCPUFence(uint32_t fence);
    virtual void AcquireThreadOwnership();
    virtual void ReleaseThreadOwnership();

    // Immediate-mode drawing
    virtual void ImmediateShape(float x, float y, float z, float size, int32_t shape);
    virtual void ImmediateVertex(float x, float y, float z);
    virtual void ImmediateNormal(float x, float y, float z);
    virtual void ImmediateColor(float r, float g, float b, float a);
    virtual void ImmediateTexCoordAll(float x, float y, float z);
    virtual void ImmediateTexCoord(int32_t unit, float x, float y, float z);
    virtual void ImmediateBegin(int32_t primitiveType, const VertexChannelBindings* channels);
    virtual void ImmediateEnd();

    // Read-back, per-draw preparation, context
    virtual bool CaptureScreenshot(int32_t left, int32_t bottom, int32_t width, int32_t height, uint8_t* rgba32) = 0;
    virtual bool ReadbackImage(ImageView& image, int32_t left, int32_t bottom, int32_t width, int32_t height,
        int32_t destX, int32_t destY) = 0;
    virtual void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t x, int32_t y,
        int32_t width, int32_t height) = 0;
    virtual void BeforeDrawCall() = 0;
    virtual void Reserved144(int32_t value);
    virtual void SetActiveContext(void* context);

    // Statistics
    virtual void ResetFrameStats();
    virtual void BeginFrameStats();
    virtual void EndFrameStats();
    virtual void SaveStats();
    virtual void RestoreStats();
    virtual void SynchronizeStats();
    virtual void SetGlobalDepthBias(float bias, float slopeBias);

    // Debug names
    virtual void SetTextureName(TextureID texture, const char* name);
    virtual void SetRenderSurfaceName(RenderSurfaceHandle surface, const char* name);
    virtual void SetIndexBufferName(IndexBuffer* buffer, const char* name);
    virtual void SetVertexBufferName(VertexBuffer* buffer, const char* name);
    virtual void SetGpuProgramName(GpuProgram* program, const char* name);

    // Device recovery, defaults and native handles
    virtual void ReloadResources() = 0;
    virtual void SignalRenderThread();
    virtual int32_t GetDefaultRenderTextureFormat();
    virtual int32_t GetDefaultHDRRenderTextureFormat();
    virtual void* GetNativeGfxDevice();
    virtual intptr_t GetNativeTexturePointer(TextureID texture);
    virtual void IssuePluginEvent(int32_t eventID);
    virtual void IssuePluginEventAndCallback(void (*callback)(int32_t), int32_t eventID);

    // Compute
    virtual ComputeBufferID CreateComputeBufferID();
    virtual void FreeComputeBufferID(ComputeBufferID id);
    virtual void SetComputeBufferData(ComputeBufferID id, const void* data, int32_t size);
    virtual void GetComputeBufferData(ComputeBufferID id, void* destination, int32_t size);
    virtual void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, int32_t destinationOffset);
    virtual void SetRandomWriteTargetTexture(int32_t index, TextureID texture);
    virtual void SetRandomWriteTargetBuffer(int32_t index, ComputeBufferID buffer);
    virtual void ClearRandomWriteTargets();
    virtual bool HasRandomWriteTargets();
    virtual ComputeProgramHandle CreateComputeProgram(const uint8_t* code, int32_t size);
    virtual void DestroyComputeProgram(ComputeProgramHandle& program);
    virtual void ResolveComputeProgramResources(ComputeProgramHandle program, ComputeKernelResources& resources);
    virtual void CreateComputeConstantBuffers(int32_t count, const uint32_t* sizes, ConstantBufferHandle* out);
    virtual void DestroyComputeConstantBuffers(int32_t count, ConstantBufferHandle* buffers);
    virtual void CreateComputeBuffer(ComputeBufferID id, int32_t count, int32_t stride, uint32_t flags);
    virtual void DestroyComputeBuffer(ComputeBufferID id);
    virtual void SetComputeUniforms(ComputeProgramHandle program, const ComputeUniformValues& values);
    virtual void UploadComputeConstantBuffers(int32_t count, ConstantBufferHandle* buffers, uint32_t dirtyMask,
        const uint8_t* data, const int32_t* sizes, const int32_t* offsets, const int32_t* bindPoints);
    virtual void BindComputeResources(const ComputeResourceBindings& bindings);
    virtual void Reserved185(ComputeProgramHandle* program);
    virtual void DispatchComputeProgram(ComputeProgramHandle* program, int32_t x, int32_t y, int32_t z);
    virtual void DrawNullGeometry(int32_t topology, int32_t vertexCount, int32_t instanceCount);
    virtual void DrawNullGeometryIndirect(int32_t topology, ComputeBufferID arguments, int32_t argumentsOffset);

    // Stereo, VR and the remaining operations
    virtual void SetStereoTarget(int32_t eye);
    virtual void ForwardVRCommand10(int32_t value);
    virtual void ForwardVRCommand12(int32_t value);
    virtual void ForwardVRCommand11(int32_t value);
    virtual bool Reserved193();
    virtual int32_t GetFrameCacheKey();
    virtual int32_t Reserved195();
    virtual bool Reserved196(int32_t value);
    virtual DynamicVBO* CreateDynamicVBO() = 0;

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
    // Flag 4 re-uploads textures, 2 reloads shaders, 1 recreates render textures, through the
    // hooks their subsystems install.
    void ReloadDeviceResources(uint32_t flags);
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

    virtual void Reserved198(int32_t value);
    virtual void SetShadersThreadable(const GpuProgram* const programs[kShaderStageCount],
        const GpuProgramParameters* const params[kShaderStageCount], const uint8_t* const paramValues[kShaderStageCount]) = 0;
    virtual bool Init(int32_t apiLevel) = 0;
    virtual void* GetContextHandle() = 0;
    virtual void SetLineSmoothing(bool enable) = 0;
};

// What ReloadDeviceResources calls for each of its flags; installed by the texture and shader code.
// A table because textures and shaders sit above the device that asks for their reload.
struct GfxDeviceReloadHooks
{
    void (*recreateRenderTextures)();
    void (*reloadShaders)();
    void (*reloadTextures)();
};
void SetGfxDeviceReloadHooks(const GfxDeviceReloadHooks* hooks);
