// The device the engine talks to when rendering runs on a thread of its own: every operation is
// either forwarded to the real device on the calling thread or written as a command into the
// stream a GfxDeviceWorker replays. It answers queries from what it keeps itself, hands out client
// records for everything it creates, and records display lists.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Core/Threads/ThreadSharedStream.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDeviceThreaded/GfxCommands.h"
#include "Runtime/GfxDeviceThreaded/ThreadedResources.h"

class GfxDeviceWorker;
struct ShaderPassContext;
namespace PassForge { class PropertySheet; }
class ThreadedDisplayList;

// What one recording depth writes into: its stream, and while a display list is recorded the
// patches its parameter writes need.
struct RecordingContext
{
    StreamCommandBuffer stream;
    DisplayListPatchTables patches;
    // Lists called during the recording: the new list holds their references.
    std::vector<ThreadedDisplayList*> referencedLists;
    bool valid = true;
    bool shadersSet = false;
    bool stageActive[kShaderStageCount] = {};
    int32_t deviceFlag = 0;
};

class GfxDeviceClient : public GfxThreadableDevice
{
public:
    GfxDeviceClient(bool threaded, bool noWorker);
    ~GfxDeviceClient() override;

    void SetRealGfxDevice(GfxDevice* device);
    GfxDevice* GetRealDevice() const { return m_Real; }
    GfxDeviceWorker* GetWorker() const { return m_Worker; }
    bool IsSerializing() const { return m_Serializing; }
    bool IsThreaded() const { return m_Threaded; }
    StreamCommandBuffer& GetCurrentStream() { return *m_CurrentStream; }

    // Display lists: operations between the two are recorded instead of run. EndRecording runs
    // what was recorded once and answers the list through outList (the caller's reference), or
    // false and no list when something recorded cannot be replayed. Values taken from props, the
    // global sheet or built-in parameters are fetched anew at every call.
    virtual void BeginRecording();
    virtual bool EndRecording(ThreadedDisplayList** outList, const PassForge::PropertySheet* props);
    void CallDisplayList(ThreadedDisplayList* list, const PassForge::PropertySheet* props);

    // Binds a pass's programs with their values taken from props and the context, as the pass
    // code does for a threadable device; while recording, the values that come from the global
    // sheet or the built-in parameters are noted for patching.
    void SetShadersWithProperties(const GpuProgram* const programs[kShaderStageCount], GpuProgramParameters* const params[kShaderStageCount],
        const PassForge::PropertySheet* props, const ShaderPassContext& context);

    // Writes one command into the current stream; synchronous commands must pass CanWait first.
    template<class Command>
    void Send(Command& command)
    {
        GfxCommandWriter writer(*m_CurrentStream, m_RecordingDepth > 0);
        writer.Write(command);
        if ((Command::kFlags & (GfxCommands::kPublish | GfxCommands::kWait)) != 0)
            m_UnpublishedBytes = 0;
        else
            NoteUnpublished(writer.GetReservedBytes());
    }
    // Writes a block of caller data in the form its size and flags ask for.
    void WriteBufferData(const void* data, int32_t size, bool pointerOnly);

    // GfxDevice
    void InvalidateState() override;
    // The real device's level: program texts are chosen by it, and the base's 0 would refuse them all.
    int32_t GetApiLevel() const override { return m_ApiLevel; }
    void BeginPluginEvent() override {}
    void EndPluginEvent() override {}
    void SetMaxBufferedFrames(int32_t count) override;
    void Clear(uint32_t clearFlags, const float color[4], float depth, int32_t stencil) override;
    void SetInvertProjectionMatrix(bool invert) override;
    void BlendBarrier() override;
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int32_t stencilRef) override;
    void SetDeviceFlag(int32_t flag) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool flip) override;
    void SetForceCullMode(int32_t cullMode) override;
    void SetWireframe(bool wireframe) override;
    bool GetWireframe() const override { return m_Wireframe; }
    void SetWorldMatrix(const float matrix[16]) override;
    void SetViewMatrix(const float matrix[16]) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const float* GetWorldViewMatrix() const override;
    const float* GetWorldMatrix() const override { return m_World.GetPtr(); }
    const float* GetViewMatrix() const override { return m_View.GetPtr(); }
    const float* GetProjectionMatrix() const override { return m_Projection.GetPtr(); }
    const float* GetDeviceProjectionMatrix() const override { return m_DeviceProjection.GetPtr(); }
    void SetLODFadeValue(float fade) override;
    void SetBackfaceMode(bool mirrored) override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled == 1; }
    RectInt GetScissorRect() const override { return m_Scissor; }
    void SetTextures(int32_t shaderStage, int32_t count, const GfxTextureParam* textures) override;
    void SetTextureParams(TextureID texture, int32_t dimension, int32_t filterMode, int32_t wrapMode, int32_t anisoLevel, float mipBias,
        bool hasMipMaps, int32_t colorSpace) override;
    void ApplyShaderPropertyBlock(const ShaderPropertyBlock& block) override;
    GpuProgram* CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output) override;
    void SetShadersMainThread(const PassProgramSlots& programs, const ShaderPropertySheet* props, const ShaderPropertySheet* globals) override;
    bool IsShaderStageActive(int32_t shaderStage) const override;
    void DestroySubProgram(PassForge::SubProgram* subProgram) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void RegisterConstantBuffer(int32_t nameID, int32_t sizeBytes) override;

    IndexBuffer* CreateIndexBuffer() override;
    void UpdateIndexBuffer(IndexBuffer* buffer, int32_t usage, int32_t mode, int32_t sizeBytes, const void* data, uint32_t flags) override;
    void* BeginIndexBufferWrite(IndexBuffer* buffer, int32_t offsetBytes, int32_t sizeBytes) override;
    void EndIndexBufferWrite(IndexBuffer* buffer, int32_t bytesWritten) override;
    void DeleteIndexBuffer(IndexBuffer* buffer) override;
    VertexBuffer* CreateVertexBuffer() override;
    void UpdateVertexBuffer(VertexBuffer* buffer, int32_t usage, int32_t mode, int32_t sizeBytes, const void* data, uint32_t flags) override;
    void* BeginVertexBufferWrite(VertexBuffer* buffer, int32_t offsetBytes, int32_t sizeBytes) override;
    void EndVertexBufferWrite(VertexBuffer* buffer, int32_t bytesWritten) override;
    void DeleteVertexBuffer(VertexBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;
    void DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int32_t streamCount, const DrawBuffersRange* ranges,
        int32_t rangeCount, VertexDeclaration* declaration, const VertexChannelBindings& channels) override;
    void ScheduleGeometryJobs(GeometryJobFunc function, const GeometryJobInstruction* instructions, int32_t count) override;
    void ScheduleDynamicVBOGeometryJobs(GeometryJobFunc function, const GeometryJobInstruction* instructions, int32_t count,
        int32_t topology, DynamicVBOChunkHandle* chunk) override;
    void EndGeometryJob(GeometryJobFence fence) override;
    void EndGeometryJobFrame() override;
    void AddBatchingStats(int32_t primitives, int32_t vertices, int32_t batchedObjects) override;
    bool BeginDynamicBatching(const VertexChannelBindings& channels, uint32_t channelMask, int32_t stride, VertexDeclaration* declaration,
        int32_t maxVertices, int32_t maxIndices, int32_t topology) override;
    void DynamicBatchMeshPart(const ::DynamicBatchMeshPart& part) override;
    void EndDynamicBatching(uint32_t transformType) override;
    void DynamicBatchBillboards(const DynamicBatchBillboardInstances& billboards) override;
    int32_t DynamicBatchSpritePart(const DynamicBatchSprite& sprite) override;
    void AddDrawCallStats(int32_t primitives, int32_t vertices, int32_t objects) override;
    void AddSetPassCall() override;
    void ReleaseSharedMeshData(ThreadSharedObject* data) override;
    void ReleaseSharedTextureData(ThreadSharedObject* data) override;
    void ReleaseAsyncCommandHeader(ThreadSharedObject* header) override;
    GPUSkinPoseBuffer* CreateSkinPoseBuffer() override;
    void DeleteSkinPoseBuffer(GPUSkinPoseBuffer* buffer) override;
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* poses, int32_t boneCount) override;
    void SkinOnGPU(const VertexStreamSource& source, const VertexChannelsLayout& layout, const void* skinData, GPUSkinPoseBuffer* poses,
        VertexBuffer* destination, int32_t vertexCount, uint32_t flags) override;

    void SetRenderTargets(const RenderTargetSetup& setup) override;
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height, int32_t samples, int32_t depth,
        int32_t dimension, int32_t format, uint32_t createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height, int32_t samples, int32_t dimension,
        int32_t depthFormat, uint32_t createFlags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    void ForgetActiveSurfaceContents() override;
    void ForgetSurfaceContents(RenderSurfaceHandle surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int32_t index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return m_ActiveDepth; }
    int32_t GetActiveRenderTargetCount() const override { return m_ActiveColorCount; }
    int32_t GetCurrentTargetWidth() const override;
    int32_t GetCurrentTargetHeight() const override;
    RenderSurfaceHandle GetBackBufferColorSurface() override { return m_BackBufferColor; }
    RenderSurfaceHandle GetBackBufferDepthSurface() override { return m_BackBufferDepth; }
    RenderSurfaceBase* AllocRenderSurface(bool colorSurface) override;
    void CopyRenderSurface(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override;
    void DeallocRenderSurface(RenderSurfaceBase* surface) override;
    bool IsRenderTargetSizeSupported(int32_t width, int32_t height) const override;
    void SetSurfaceFlags(RenderSurfaceHandle surface, uint32_t flags, uint32_t keepMask) override;

    void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, int32_t dimension) override;
    void UnregisterNativeTexture(TextureID texture) override;
    void UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data, int32_t dataSize, int32_t width, int32_t height,
        int32_t format, int32_t mipCount, uint32_t uploadFlags, int32_t usage, int32_t colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t mipLevel, int32_t x, int32_t y,
        int32_t width, int32_t height, int32_t format, int32_t colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t faceDataSize, int32_t size, int32_t format,
        int32_t mipCount, uint32_t uploadFlags, int32_t colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t width, int32_t height, int32_t depth,
        int32_t format, int32_t mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(TextureID texture) override;
    SparseTextureInfo CreateSparseTexture(TextureID texture, int32_t width, int32_t height, int32_t format, int32_t mipCount,
        int32_t colorSpace) override;
    void UploadSparseTextureTile(TextureID texture, int32_t tileX, int32_t tileY, int32_t mip, const uint8_t* data, int32_t dataSize,
        int32_t pitch) override;

    bool IsThreadable() const override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentBackBuffer() override { Present(nullptr); }
    void Present(const void* param) override;
    void RecycleDynamicVBO() override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void Reserved125() override;
    void FinishRendering() override;
    uint32_t InsertCPUFence() override;
    uint32_t GetNextCPUFence() override;
    void WaitOnCPUFence(uint32_t fence) override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;

    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int32_t unit, float x, float y, float z) override;
    void ImmediateBegin(int32_t primitiveType, const VertexChannelBindings* channels) override;
    void ImmediateEnd() override;

    bool CaptureScreenshot(int32_t left, int32_t bottom, int32_t width, int32_t height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageView& image, int32_t left, int32_t bottom, int32_t width, int32_t height, int32_t destX, int32_t destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t x, int32_t y, int32_t width,
        int32_t height) override;
    void BeforeDrawCall() override;
    void SetActiveContext(void* context) override;

    void ResetFrameStats() override;
    void BeginFrameStats() override;
    void EndFrameStats() override;
    void SaveStats() override;
    void RestoreStats() override;
    void SynchronizeStats() override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;

    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceHandle surface, const char* name) override;
    void SetIndexBufferName(IndexBuffer* buffer, const char* name) override;
    void SetVertexBufferName(VertexBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;

    void ReloadResources() override {}
    void SignalRenderThread() override;
    int32_t GetDefaultRenderTextureFormat() override;
    int32_t GetDefaultHDRRenderTextureFormat() override;
    void* GetNativeGfxDevice() override;
    intptr_t GetNativeTexturePointer(TextureID texture) override;
    void IssuePluginEvent(int32_t eventID) override;
    void IssuePluginEventAndCallback(void (*callback)(int32_t), int32_t eventID) override;

    void SetComputeBufferData(ComputeBufferID id, const void* data, int32_t size) override;
    void GetComputeBufferData(ComputeBufferID id, void* destination, int32_t size) override;
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, int32_t destinationOffset) override;
    void SetRandomWriteTargetTexture(int32_t index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int32_t index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    bool HasRandomWriteTargets() override { return m_RandomWriteTargets; }
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, int32_t size) override;
    void DestroyComputeProgram(ComputeProgramHandle& program) override;
    void ResolveComputeProgramResources(ComputeProgramHandle program, ComputeKernelResources& resources) override;
    void CreateComputeConstantBuffers(int32_t count, const uint32_t* sizes, ConstantBufferHandle* out) override;
    void DestroyComputeConstantBuffers(int32_t count, ConstantBufferHandle* buffers) override;
    void CreateComputeBuffer(ComputeBufferID id, int32_t count, int32_t stride, uint32_t flags) override;
    void DestroyComputeBuffer(ComputeBufferID id) override;
    void UploadComputeConstantBuffers(int32_t count, ConstantBufferHandle* buffers, uint32_t dirtyMask, const uint8_t* data,
        const int32_t* sizes, const int32_t* offsets, const int32_t* bindPoints) override;
    void BindComputeResources(const ComputeResourceBindings& bindings) override;
    void Reserved185(ComputeProgramHandle* program) override;
    void DispatchComputeProgram(ComputeProgramHandle* program, int32_t x, int32_t y, int32_t z) override;
    void DrawNullGeometry(int32_t topology, int32_t vertexCount, int32_t instanceCount) override;
    void DrawNullGeometryIndirect(int32_t topology, ComputeBufferID arguments, int32_t argumentsOffset) override;

    void SetStereoTarget(int32_t eye) override;
    void ForwardVRCommand10(int32_t value) override;
    void ForwardVRCommand12(int32_t value) override;
    void ForwardVRCommand11(int32_t value) override;
    bool Reserved193() override;
    int32_t GetFrameCacheKey() override { return m_FrameCacheKey; }
    bool Reserved196(int32_t value) override;
    DynamicVBO* CreateDynamicVBO() override;

    // GfxThreadableDevice: the value buffers are copied into the command.
    void SetShadersThreadable(const GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const params[kShaderStageCount],
        const uint8_t* const paramValues[kShaderStageCount]) override;
    bool Init(int32_t) override { return true; }
    void* GetContextHandle() override;
    void SetLineSmoothing(bool) override {}

private:
    // A synchronous command can only be answered by a running worker thread, and never from inside
    // a recording: both would wait forever. Logs and answers false then.
    bool CanWait(const char* operation);
    // A writer that fills the ring with bytes it never published would wait for a reader that
    // cannot see them: a long run of state commands is published part way.
    void NoteUnpublished(size_t bytes);
    void WaitForCallDone();
    void MarkActiveSurfaces(uint8_t loadState, bool color, bool depth);

    GfxDevice* m_Real = nullptr;
    GfxThreadableDevice* m_RealThreadable = nullptr;
    int32_t m_ApiLevel = 0;
    size_t m_UnpublishedBytes = 0;
    GfxDeviceWorker* m_Worker = nullptr;
    bool m_Threaded;
    bool m_Serializing;
    int32_t m_RecordingDepth = 0;
    RecordingContext m_Contexts[2];
    RecordingContext* m_CurrentContext;
    StreamCommandBuffer* m_CurrentStream;

    std::map<std::vector<uint8_t>, BlendStateRecord*> m_BlendStates;
    std::map<std::vector<uint8_t>, DepthStateRecord*> m_DepthStates;
    std::map<std::vector<uint8_t>, StencilStateRecord*> m_StencilStates;
    std::map<std::vector<uint8_t>, RasterStateRecord*> m_RasterStates;
    ThreadedVertexDeclarationCache m_Declarations;

    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
    bool m_InvertProjectionCached = false;
    RectInt m_Viewport;
    RectInt m_Scissor;
    int32_t m_ScissorEnabled = -1;
    Matrix4x4f m_World, m_View, m_Projection, m_DeviceProjection, m_ViewProjection;
    mutable Matrix4x4f m_WorldView;
    mutable uint32_t m_DirtyMatrices = 7;

    RenderSurfaceRecord* m_ActiveColor[kMaxSupportedRenderTargets] = {};
    RenderSurfaceRecord* m_ActiveDepth = nullptr;
    int32_t m_ActiveColorCount = 1;
    int32_t m_ActiveCubeFace = -1;
    RenderSurfaceRecord* m_BackBufferColor = nullptr;
    RenderSurfaceRecord* m_BackBufferDepth = nullptr;

    bool m_InFrame = false;
    bool m_PresentPending = false;
    int32_t m_PresentNumber = 0;
    uint32_t m_LastCPUFence = 0;
    int32_t m_OwnershipDepth = 0;
    bool m_RandomWriteTargets = false;
    int32_t m_FrameCacheKey = 0;
    bool m_StatsClockRunning = false;
};

// Registers the client factory with device creation, so CreateGfxDevice can make a client.
void RegisterGfxDeviceClient();
