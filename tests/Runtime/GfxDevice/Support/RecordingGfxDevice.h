// A device for tests: the null device's system-memory behaviour, with every operation it receives
// written to a call log with its arguments, and draws and unmaps kept with the bytes involved.
#pragma once

#include <string>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/Null/NullGfxDevice.h"

struct RecordedDraw
{
    DrawBuffersRange range;
    uint32_t stride = 0;
    bool indexed = false;
    VertexDeclaration* declaration = nullptr;
    VertexChannelBindings channels;
    // The whole vertex stream and the index range drawn, as they were at the draw.
    std::vector<uint8_t> vertexBytes;
    std::vector<uint16_t> indices;

    // The vertex a draw reads at position i: through the index list when indexed.
    const float* Vertex(int32_t i) const;
    int32_t VertexCount() const { return indexed ? range.indexCount : range.vertexCount; }
};

struct RecordedUnmap
{
    bool vertexBuffer = false;
    const GfxBuffer* buffer = nullptr;
    int32_t bytesWritten = 0;
    // The mapped range's bytes as they were when it was unmapped.
    std::vector<uint8_t> bytes;
};

class RecordingGfxDevice : public NullGfxDevice
{
public:
    RecordingGfxDevice();
    ~RecordingGfxDevice() override;

    // "Name arg, arg, ..." per operation, in call order.
    std::vector<std::string> calls;
    std::vector<RecordedDraw> draws;
    std::vector<RecordedUnmap> unmaps;

    size_t CountCalls(const std::string& name) const;
    // Makes the device answer as another renderer id would.
    void UseRenderer(int32_t renderer) { SetRenderer(renderer); }
    void ClearRecords();

    void Clear(uint32_t clearFlags, const float color[4], float depth, int32_t stencil) override;
    void InvalidateState() override;
    void BeginPluginEvent() override;
    void EndPluginEvent() override;
    void SetInvertProjectionMatrix(bool invert) override;
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int32_t stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    void SetUserBackfaceMode(bool flip) override;
    void SetForceCullMode(int32_t cullMode) override;
    void SetWireframe(bool wireframe) override;
    void SetWorldMatrixAndType(const float matrix[16], uint32_t transformType) override;
    void SetWorldMatrix(const float matrix[16]) override;
    void SetViewMatrix(const float matrix[16]) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void SetLODFadeValue(float fade) override;
    void SetBackfaceMode(bool mirrored) override;
    void SetViewport(const RectInt& rect) override;
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    void SetTextures(int32_t shaderStage, int32_t count, const GfxTextureParam* textures) override;
    void SetTextureParams(TextureID texture, int32_t dimension, int32_t filterMode, int32_t wrapMode, int32_t anisoLevel,
        float mipBias, bool hasMipMaps, int32_t colorSpace) override;
    void ApplyShaderPropertyBlock(const ShaderPropertyBlock& block) override;
    GpuProgram* CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output) override;
    void SetShadersMainThread(const PassProgramSlots& programs, const ShaderPropertySheet* props, const ShaderPropertySheet* globals) override;
    void DestroySubProgram(PassForge::SubProgram* subProgram) override;
    void DestroyGpuProgram(GpuProgram* program) override;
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
    void EndGeometryJob(GeometryJobFence fence) override;
    void EndGeometryJobFrame() override;
    bool BeginDynamicBatching(const VertexChannelBindings& channels, uint32_t channelMask, int32_t stride, VertexDeclaration* declaration,
        int32_t maxVertices, int32_t maxIndices, int32_t topology) override;
    void EndDynamicBatching(uint32_t transformType) override;
    void AddDrawCallStats(int32_t primitives, int32_t vertices, int32_t objects) override;
    void AddSetPassCall() override;
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height, int32_t samples, int32_t depth,
        int32_t dimension, int32_t format, uint32_t createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height, int32_t samples, int32_t dimension,
        int32_t depthFormat, uint32_t createFlags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    void UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data, int32_t dataSize, int32_t width, int32_t height,
        int32_t format, int32_t mipCount, uint32_t uploadFlags, int32_t usage, int32_t colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t mipLevel, int32_t x, int32_t y,
        int32_t width, int32_t height, int32_t format, int32_t colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t faceDataSize, int32_t size, int32_t format,
        int32_t mipCount, uint32_t uploadFlags, int32_t colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t width, int32_t height, int32_t depth,
        int32_t format, int32_t mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(TextureID texture) override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentBackBuffer() override;
    void Present(const void* param) override;
    void RecycleDynamicVBO() override;
    bool HandleInvalidState() override;
    void FinishRendering() override;
    void ImmediateBegin(int32_t primitiveType, const VertexChannelBindings* channels) override;
    void ImmediateEnd() override;
    void ImmediateShape(float x, float y, float z, float size, int32_t shape) override;
    void BeforeDrawCall() override;
    void ResetFrameStats() override;
    void BeginFrameStats() override;
    void EndFrameStats() override;
    void SaveStats() override;
    void RestoreStats() override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;
    void ReloadResources() override;
    void IssuePluginEvent(int32_t eventID) override;
    void SetStereoTarget(int32_t eye) override;
    DynamicVBO* CreateDynamicVBO() override;

    // Buffer mode and minimum sizes of the dynamic VBO this device creates (set before first use).
    int32_t dynamicVBOMode = 2;
    int32_t dynamicVBOMinVertexBytes = 0;
    int32_t dynamicVBOMinIndexBytes = 0;

private:
    void Record(const std::string& line);
};
