// The device of batch mode: keeps in system memory what callers write and read back, and draws
// nothing. Tests derive their recording device from it.
#pragma once

#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

struct GraphicsCaps;

// Sampler settings as the texture-parameter operation received them.
struct NullTextureParams
{
    TextureID textureID = 0;
    int32_t dimension = 0;
    int32_t filterMode = 0;
    int32_t wrapMode = 0;
    int32_t anisoLevel = 0;
    float mipBias = 0.0f;
    bool hasMipMaps = false;
    int32_t colorSpace = 0;
};

// A buffer whose storage is a block of system memory.
template<class Base>
class NullBuffer : public Base
{
public:
    std::vector<uint8_t, LabelAllocator<uint8_t, kMemGfxDevice>> storage;
    bool mapped = false;
};
typedef NullBuffer<VertexBuffer> NullVertexBuffer;
typedef NullBuffer<IndexBuffer> NullIndexBuffer;

class NullGfxDevice : public GfxDevice
{
public:
    NullGfxDevice();
    ~NullGfxDevice() override;

    // The capabilities the null device reports; CheckGPUSupport accepts them.
    static void FillCaps(GraphicsCaps& caps);

    void Clear(uint32_t clearFlags, const float color[4], float depth, int32_t stencil) override;

    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int32_t stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override;
    void SetUserBackfaceMode(bool flip) override;
    void SetForceCullMode(int32_t cullMode) override;
    void SetWireframe(bool wireframe) override;
    bool GetWireframe() const override;

    void SetWorldMatrix(const float matrix[16]) override;
    void SetViewMatrix(const float matrix[16]) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const float* GetWorldViewMatrix() const override;
    const float* GetWorldMatrix() const override;
    const float* GetViewMatrix() const override;
    const float* GetProjectionMatrix() const override;
    const float* GetDeviceProjectionMatrix() const override;
    void SetBackfaceMode(bool mirrored) override;
    bool GetBackfaceMode() const { return m_Mirrored; }

    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override;
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override;
    RectInt GetScissorRect() const override;

    void SetTextures(int32_t shaderStage, int32_t count, const GfxTextureParam* textures) override;
    // There are no textures to apply sampler settings to; the last settings are kept for reading back.
    void SetTextureParams(TextureID texture, int32_t dimension, int32_t filterMode, int32_t wrapMode, int32_t anisoLevel,
        float mipBias, bool hasMipMaps, int32_t colorSpace) override;
    bool HasTextureParams() const { return m_HasTextureParams; }
    const NullTextureParams& GetLastTextureParams() const { return m_LastTextureParams; }
    void ApplyShaderPropertyBlock(const ShaderPropertyBlock& block) override;
    void SetShadersMainThread(const PassProgramSlots& programs, const ShaderPropertySheet* props, const ShaderPropertySheet* globals) override;
    bool IsShaderStageActive(int32_t shaderStage) const override;
    // Sub-programs belong to the shader code, which frees them itself on this device.
    void DestroySubProgram(PassForge::SubProgram* subProgram) override;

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
    // No GPU skinning: callers skin on the CPU.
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
    void DiscardContents(RenderSurfaceHandle& surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int32_t index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int32_t GetActiveRenderTargetCount() const override;
    RenderSurfaceBase* AllocRenderSurface(bool colorSurface) override;
    void CopyRenderSurface(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override;
    void DeallocRenderSurface(RenderSurfaceBase* surface) override;

    void UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data, int32_t dataSize, int32_t width, int32_t height,
        int32_t format, int32_t mipCount, uint32_t uploadFlags, int32_t usage, int32_t colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t mipLevel, int32_t x, int32_t y,
        int32_t width, int32_t height, int32_t format, int32_t colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t faceDataSize, int32_t size, int32_t format,
        int32_t mipCount, uint32_t uploadFlags, int32_t colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t width, int32_t height, int32_t depth,
        int32_t format, int32_t mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(TextureID texture) override;

    bool IsThreadable() const override;
    void BeginFrame() override;
    void EndFrame() override;
    // There is no display; the frame goes nowhere.
    void PresentBackBuffer() override;
    // Never lost.
    bool IsValidState() override;
    void FinishRendering() override;

    // No pixels exist to read: both report failure.
    bool CaptureScreenshot(int32_t left, int32_t bottom, int32_t width, int32_t height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageView& image, int32_t left, int32_t bottom, int32_t width, int32_t height, int32_t destX, int32_t destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t x, int32_t y, int32_t width, int32_t height) override;
    void BeforeDrawCall() override;
    void ReloadResources() override;
    DynamicVBO* CreateDynamicVBO() override;

private:
    template<class Object, class Description>
    const Object* FindOrCreateState(std::vector<Object*, LabelAllocator<Object*, kMemGfxDevice>>& states, const Description& description);
    void UpdateWorldView();

    class DeclarationCache : public VertexDeclarationCache
    {
    public:
        ~DeclarationCache() override;

    protected:
        VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) override;
        void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
    };

    std::vector<DeviceBlendState*, LabelAllocator<DeviceBlendState*, kMemGfxDevice>> m_BlendStates;
    std::vector<DeviceDepthState*, LabelAllocator<DeviceDepthState*, kMemGfxDevice>> m_DepthStates;
    std::vector<DeviceStencilState*, LabelAllocator<DeviceStencilState*, kMemGfxDevice>> m_StencilStates;
    std::vector<DeviceRasterState*, LabelAllocator<DeviceRasterState*, kMemGfxDevice>> m_RasterStates;
    DeclarationCache m_Declarations;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
    Matrix4x4f m_WorldView;
    RectInt m_Viewport;
    RectInt m_Scissor;
    bool m_ScissorEnabled = false;
    bool m_Mirrored = false;
    bool m_Wireframe = false;
    bool m_SRGBWrite = false;
    bool m_HasTextureParams = false;
    NullTextureParams m_LastTextureParams;
    RenderTargetSetup m_ActiveTargets;
    RenderSurfaceBase m_BackBufferColorRecord;
    RenderSurfaceBase m_BackBufferDepthRecord;
};
