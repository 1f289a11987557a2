// The graphics device over Metal: one command buffer per frame from the display's queue, render
// passes opened lazily with clears folded into their load actions, pipeline and depth-stencil
// states cached by value, a ring of constant buffers that never waits on the GPU, and textures kept
// in the process-wide texture-ID map.
#pragma once

#include <atomic>
#include <cstring>
#include <map>
#include <type_traits>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/GfxDeviceMetal/MetalClasses.h"

struct GraphicsCaps;

namespace mtl
{
    class Buffer;
    class CommandBuffer;
    class CommandQueue;
    class Device;
    class Function;
    class Library;
    class RenderCommandEncoder;
    class RenderPipelineState;
    class DepthStencilState;
    class SamplerState;
    class Texture;
}

// The colour or depth target of a render texture or of the window.
struct RenderSurfaceMetal : RenderSurfaceBase
{
    mtl::Texture* texture;
    // Colour: the single-sample resolve texture of a multisampled surface; depth: the stencil texture.
    mtl::Texture* extra;
};

// Every surface the Metal device hands out is a Metal surface.
inline RenderSurfaceMetal* AsMetal(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceMetal*>(surface);
}

enum RenderSurfaceMetalFlags : uint32_t
{
    kMetalSurfaceHasMips = 0x02,
    kMetalSurfaceSRGB = 0x04,
    kMetalSurfaceRecordOnly = 0x40,
    kMetalSurfaceGenerateMips = 0x80,
};

// The process-wide Metal state every Metal part shares (main or render thread, never both).
struct MetalState
{
    mtl::Device* device = nullptr;
    mtl::CommandQueue* commandQueue = nullptr;
    mtl::CommandBuffer* commandBuffer = nullptr;
    mtl::RenderCommandEncoder* encoder = nullptr;
    std::atomic<int32_t> frameIndex{0};
    // Written by the completion handlers on the completion thread.
    std::atomic<int32_t> completedFrame{0};
    RenderTargetSetup activeSetup = {};
    int32_t viewport[4] = {};
    int32_t scissor[4] = {};
    int32_t passState = 0;
    RenderSurfaceMetal backBufferColor = {};
    RenderSurfaceMetal backBufferDepth = {};
};
MetalState& GetMetalState();

// The factory the device start-up reaches for renderer 16.
GfxDevice* CreateGfxDeviceMetal();
GfxDevice* CreateGfxDeviceMetalFactory(int32_t renderer, bool factoryFlag);
// Fills the capability record for the Metal device object.
void InitializeMetalCaps(GraphicsCaps& caps, mtl::Device* device);

// The shell's frame calls.
void SetRenderSurfaceMetal(RenderSurfaceBase* color, RenderSurfaceBase* depth);
void SetBackBufferSurfacesMetal(RenderSurfaceBase* color, RenderSurfaceBase* depth);
mtl::CommandBuffer* GetCurrentCommandBufferMetal();
// Detaches the frame's command buffer, autoreleased, with the handler that reports its frame done.
mtl::CommandBuffer* FinishCommandBufferMetal();

// The shell's display surfaces.
struct RenderSurfaceMetalDesc
{
    int32_t width;
    int32_t height;
    int32_t samples;
    bool isBackBuffer;
};
RenderSurfaceMetal* InitRenderSurfaceMetal(RenderSurfaceMetal* surface, bool isColor, TextureID texture, uint32_t createFlags, const RenderSurfaceMetalDesc& desc);
TextureID SetSurfaceTextureMetal(RenderSurfaceMetal* surface, mtl::Texture* texture);
void FreeRenderSurfaceMetal(RenderSurfaceMetal* surface);

// Texture entries of the texture-ID map.
struct TextureEntryMetal
{
    mtl::Texture* texture;
    uint32_t reserved;
    uint8_t filter;
    uint8_t wrap;
    uint8_t aniso;
    uint8_t flags;
};
void RegisterTextureMetal(TextureID id, mtl::Texture* texture);
void UnregisterTextureMetal(TextureID id);
// At device shut-down, before the texture-ID map goes: every entry's texture is released.
void ReleaseTextureEntriesMetal();
TextureEntryMetal* FindTextureEntryMetal(TextureID id);
mtl::Texture* GetTextureObjectMetal(TextureID id);
// Blocks the pool holds and entries free in them (for tests).
size_t GetTextureEntryPoolBlockCount();
size_t GetTextureEntryPoolFreeCount();

// Engine texture format to Metal pixel format, and the format data must be converted to first.
uint32_t GetMetalTextureFormat(int32_t format, bool sRGB, int32_t* uploadFormat);
uint32_t GetMetalRenderTextureFormat(int32_t format, bool sRGB);
// The engine format pixels read back from a Metal format arrive in; -1 for a format no engine
// format holds byte for byte (those are not read back).
int32_t GetReadbackFormatMetal(uint32_t pixelFormat);

mtl::Buffer* CreateBufferMetal(const void* data, size_t length);

// A program of one stage, entered at "xlatMtlMain".
class GpuProgramMetal : public GpuProgram
{
public:
    GpuProgramMetal();
    ~GpuProgramMetal() override;
    // Writes the values of the program's first constant buffer into its stage's block and binds
    // the textures that follow them.
    void ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* values, uint8_t* destination, GfxDevice& device) const;
    mtl::Function* GetFunction() const { return m_Function; }
    int32_t GetStage() const { return m_Stage; }
    // Never reused while the process runs, so cache keys naming a freed program match nothing.
    uint64_t GetIdentity() const { return m_Identity; }
    const char* GetLabel() const { return m_HasLabel ? m_Label.c_str() : nullptr; }
    void SetLabel(const char* name);

    mtl::Function* m_Function = nullptr;
    int32_t m_Stage = 2;

private:
    friend GpuProgram* CreateGpuProgramMetal(const std::string& text, CreateGpuProgramOutput& output);
    uint64_t m_Identity;
    std::string m_Label;
    bool m_HasLabel = false;
};
GpuProgram* CreateGpuProgramMetal(const std::string& text, CreateGpuProgramOutput& output);
// Compiles Metal source; errors print the compiler's texts and the source. The caller owns the result.
mtl::Library* CompileMetalLibrary(const std::string& source);

// The per-draw pipeline key; compared byte-wise. Programs are held by identity and strides in
// 32 bits, so neither a reused address nor a wide stride can make two draws share a pipeline.
struct PipelineKeyMetal
{
    uint64_t vertexProgram;
    uint64_t fragmentProgram;
    const void* declaration;
    const void* blendState;
    VertexChannelBindings channels;
    uint32_t strides[4];
    uint32_t colorFormats[8];
    uint32_t depthFormat;
    uint32_t stencilFormat;
    uint32_t sampleCount;
    uint8_t depthWrite;
    uint8_t hasStencil;
    uint8_t needsDefaultAttribute;
    // Named, so that no byte of the key is padding a copy may leave undefined (five bytes with
    // either pointer size).
    uint8_t padding[5];
};
static_assert(std::has_unique_object_representations_v<PipelineKeyMetal>, "pipeline keys are compared byte-wise");

// Keys compared byte-wise must have no padding: a copy into a map node need not copy it. Blend
// descriptions have one padding byte, so they are compared by their fields' bytes.
struct BytewiseLess
{
    template<class T> bool operator()(const T& a, const T& b) const { return std::memcmp(&a, &b, sizeof(T)) < 0; }
    bool operator()(const GfxBlendState& a, const GfxBlendState& b) const;
};

// The operation list's BODY rows the Metal device overrides (its class declares them, with every
// PURE row, from the list), and the PURE row its threadable base supplies.
#define ORVIX_METAL_ROW_DestroyGpuProgram ORVIX_GFX_OWNED
#define ORVIX_METAL_ROW_GetNativeGfxDevice ORVIX_GFX_OWNED
#define ORVIX_METAL_ROW_GetNativeTexturePointer ORVIX_GFX_OWNED
#define ORVIX_METAL_ROW_InvalidateState ORVIX_GFX_OWNED
#define ORVIX_METAL_ROW_RegisterConstantBuffer ORVIX_GFX_OWNED
#define ORVIX_METAL_ROW_RegisterNativeTexture ORVIX_GFX_OWNED
#define ORVIX_METAL_ROW_Reserved195 ORVIX_GFX_OWNED
#define ORVIX_METAL_ROW_Reserved196 ORVIX_GFX_OWNED
#define ORVIX_METAL_ROW_ResolveDepthIntoTexture ORVIX_GFX_OWNED
#define ORVIX_METAL_ROW_SetGlobalDepthBias ORVIX_GFX_OWNED
#define ORVIX_METAL_ROW_SetGpuProgramName ORVIX_GFX_OWNED
#define ORVIX_METAL_ROW_SetIndexBufferName ORVIX_GFX_OWNED
#define ORVIX_METAL_ROW_SetInvertProjectionMatrix ORVIX_GFX_OWNED
#define ORVIX_METAL_ROW_SetRenderSurfaceName ORVIX_GFX_OWNED
#define ORVIX_METAL_ROW_SetSurfaceFlags ORVIX_GFX_OWNED
#define ORVIX_METAL_ROW_SetTextureName ORVIX_GFX_OWNED
#define ORVIX_METAL_ROW_SetVertexBufferName ORVIX_GFX_OWNED
#define ORVIX_METAL_ROW_UnregisterNativeTexture ORVIX_GFX_OWNED
#define ORVIX_METAL_ROW_SetShadersMainThread ORVIX_GFX_INHERITED

class GfxDeviceMetal : public GfxThreadableDevice
{
public:
    explicit GfxDeviceMetal(mtl::Device* device);
    ~GfxDeviceMetal() override;

    // GfxDevice and GfxThreadableDevice: every operation the device implements, declared from the
    // operation list (GfxDeviceOperations.h): its PURE rows and the BODY rows marked above. The
    // bodies are spread by subject: frames, passes and targets (GfxDeviceMetal.cpp), states and
    // drawing, buffers, programs with constants and samplers, textures and surfaces (the files of
    // those names).
    ORVIX_GFX_DEVICE_OPERATIONS(ORVIX_GFX_DECLARE_DEVICE_OPERATION, ORVIX_METAL_ROW_)
    ORVIX_GFX_THREADABLE_OPERATIONS(ORVIX_GFX_DECLARE_DEVICE_OPERATION, ORVIX_METAL_ROW_)

    // ---- internal, for the shell calls, tests and benchmarks ----
    // The key DrawBuffers looks its pipeline up by, for these streams and the current state.
    void BuildPipelineKeyMetal(PipelineKeyMetal& key, const VertexStreamSource* streams, int32_t streamCount, const VertexDeclaration* declaration,
        const VertexChannelBindings& channels) const;
    mtl::RenderPipelineState* GetPipelineStateMetal(const PipelineKeyMetal& key);
    // Moves the current constant block on, copying it (the per-draw carry-forward).
    void ConstantCarryForward();
    int32_t GetConstantBlockSize() const { return m_Ring.blockSize; }
    void ApplyRenderTargetsMetal(const RenderTargetSetup& setup);
    void EnsureRenderPassMetal();
    void EndRenderPassMetal();
    void AdvanceConstantRing();
    size_t GetPipelineCacheSize() const { return m_Pipelines.size(); }
    size_t GetSamplerCacheSize() const { return m_Samplers.size(); }
    mtl::Buffer* GetConstantBuffer(int32_t slot) const { return m_Ring.buffers[slot]; }
    int32_t GetConstantRingSlot() const { return m_Ring.current; }
    int32_t GetConstantRingBase() const { return m_Ring.base; }
    mtl::Buffer* GetDefaultAttributeBuffer() const { return m_DefaultAttributes; }
    // The Metal buffer draws of this engine buffer read, and each buffer of its ring.
    static mtl::Buffer* GetCurrentMetalBuffer(const GfxBuffer* buffer);
    // The same for buffers this device made, without a type check (the per-draw path).
    static mtl::Buffer* GetCurrentMetalBuffer(const VertexBuffer* buffer);
    static mtl::Buffer* GetCurrentMetalBuffer(const IndexBuffer* buffer);
    static mtl::Buffer* GetRingMetalBuffer(const GfxBuffer* buffer, int32_t slot);

    enum { kConstantBufferSize = 524288, kConstantRingSize = 4 };

private:
    struct ConstantRing
    {
        int32_t base = 0;
        int32_t stageOffset[kShaderStageCount] = {};
        // Bytes reserved for each stage in the block; writes beyond them are refused.
        int32_t stageSize[kShaderStageCount] = {};
        int32_t blockSize = 0;
        mtl::Buffer* buffers[kConstantRingSize] = {};
        uint8_t* contents = nullptr;
        int32_t current = kConstantRingSize - 1;
        int32_t stamps[kConstantRingSize] = {};
    };
    struct StreamBinding
    {
        mtl::Buffer* buffer;
        int32_t offset;
    };
    struct DepthStencilKey
    {
        const void* depth;
        const void* stencil;
        // Pointer-sized, so the key has no padding with either pointer size.
        uintptr_t invert;
    };
    struct SamplerKey
    {
        uint32_t reserved;
        uint8_t filter, wrap, aniso, flags;
    };
    static_assert(std::has_unique_object_representations_v<DepthStencilKey> && std::has_unique_object_representations_v<SamplerKey>,
        "cache keys are compared byte-wise");
    class DeclarationCache : public VertexDeclarationCache
    {
    public:
        ~DeclarationCache() override;

    protected:
        VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) override;
        void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
    };
    template<class K, class V> using Map = std::map<K, V, BytewiseLess, LabelAllocator<std::pair<const K, V>, kMemGfxDevice>>;

    // Marks everything the encoder holds as to be sent again, keeping the values themselves.
    void ForgetEncoderState();
    void BeginRenderPassMetal(uint32_t clearFlags, const float color[4], float depth, int32_t stencil);
    void SetViewportMetal(const RectInt& rect);
    void SetScissorMetal(const RectInt& rect);
    // Metal keeps the top row first; engine images keep the bottom row first, so pixels for an
    // image are turned over, while pixels going back into a Metal texture are not.
    bool ReadPixels(RenderSurfaceMetal* surface, int32_t left, int32_t bottom, int32_t width, int32_t height, const ImageView& destination,
        bool bottomRowFirst);
    void RestartAfterReadback();
    void ClearLoadMarks();
    mtl::DepthStencilState* GetDepthStencilStateMetal(const DepthStencilKey& key);
    mtl::SamplerState* GetSamplerStateMetal(const SamplerKey& key);
    bool BindTextureMetal(int32_t stage, int32_t unit, int32_t samplerIndex, TextureID id);
    void UploadTextureMetal(TextureID id, int32_t dimension, int32_t format, const uint8_t* data, int32_t dataSize, int32_t faceStride,
        int32_t width, int32_t height, int32_t depth, int32_t mipCount, int32_t colorSpace);
    void ConstantBlockStart();
    void ConstantReserve(int32_t stage, int32_t size);
    void ConstantFinishReservation();
    void ConstantBind(int32_t stage);
    void NextConstantBuffer();
    // The bytes [offset, offset + size) of the stage's region of the current block; null when they
    // lie outside what was reserved for it.
    uint8_t* StageConstants(int32_t stage, int32_t offset, int32_t size);
    template<class Buffer> void UpdateBuffer(Buffer* buffer, int32_t usage, int32_t mode, int32_t sizeBytes, const void* data);
    template<class Buffer> void* BeginBufferWrite(Buffer* buffer, int32_t offsetBytes, int32_t sizeBytes);

    mtl::Device* m_Device;
    ConstantRing m_Ring;
    Map<PipelineKeyMetal, mtl::RenderPipelineState*> m_Pipelines;
    Map<DepthStencilKey, mtl::DepthStencilState*> m_DepthStencils;
    Map<SamplerKey, mtl::SamplerState*> m_Samplers;
    Map<GfxBlendState, DeviceBlendState*> m_BlendStates;
    Map<GfxDepthState, DeviceDepthState*> m_DepthStates;
    Map<GfxStencilState, DeviceStencilState*> m_StencilStates;
    Map<GfxRasterState, DeviceRasterState*> m_RasterStates;
    const DeviceBlendState* m_BlendState = nullptr;
    const DeviceRasterState* m_RasterState = nullptr;
    const DeviceDepthState* m_DepthState = nullptr;
    const DeviceStencilState* m_StencilState = nullptr;
    int32_t m_StencilRef = -1;
    bool m_RasterDirty = true;
    bool m_DepthStencilDirty = true;
    StreamBinding m_Streams[4] = {};
    TextureID m_TextureUnits[kShaderStageCount][32] = {};
    bool m_TexturesDirty = true;
    DeclarationCache m_Declarations;
    RectInt m_ViewportGiven;
    RectInt m_ScissorGiven;
    mtl::Buffer* m_DefaultAttributes = nullptr;
    const GpuProgramMetal* m_Programs[kShaderStageCount] = {};
    const GpuProgramParameters* m_Params[kShaderStageCount] = {};
    mtl::RenderPipelineState* m_CurrentPipeline = nullptr;
    int32_t m_FrameStamp = -1;
    bool m_Mirrored = false;
    bool m_Wireframe = false;
    Matrix4x4f m_World, m_View, m_Projection, m_DeviceProjection, m_WorldView, m_ViewProjection;
    bool m_WorldViewDirty = true;
};

// Writes a constant of baseType with count components from floats (the constant writer's rules).
void WriteMetalConstant(uint8_t* destination, int32_t baseType, const float* values, int32_t count, bool otherTypesAsInt);
// The bytes WriteMetalConstant writes for those arguments.
int32_t GetMetalConstantBytes(int32_t baseType, int32_t count, bool otherTypesAsInt);
