// The OpenGL ES implementation of the graphics device: start-up on the shell's master context, the
// context map, state objects for blend, depth, stencil and raster state, face orientation, matrices
// with the built-in matrix upload before each draw, frames and presentation, buffers and draws with
// their statistics, textures in the texture-ID map, render targets and read-back, constant buffers,
// debug names, and compute with its memory barriers (GfxDeviceGLESCompute.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "Runtime/GfxDeviceGLES/FramebufferGLES.h"
#include "Runtime/GfxDevice/GLES/GLESBlitter.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDeviceGLES/VertexDeclarationGLES.h"
#include "Runtime/GfxDevice/GfxDevice.h"

class DataBufferGLES;
class GlslGpuProgramGLES;
class GLESTransformFeedbackSkinning;

struct DeviceBlendStateGLES : DeviceBlendState
{
    uint32_t glSrc, glDst, glSrcAlpha, glDstAlpha;
    uint32_t glOp, glOpAlpha;
    // Bit 0 min or max, bit 1 an advanced equation.
    uint32_t mode;
};
struct DeviceDepthStateGLES : DeviceDepthState
{
    uint32_t glFunc;
};
struct DeviceStencilStateGLES : DeviceStencilState
{
    GLESStencilState gl;
};
struct DeviceRasterStateGLES : DeviceRasterState
{
};

// What the device stores for a texture ID in the texture-ID map.
struct TextureRecordGLES
{
    uint32_t glName = 0;
    uint64_t barrierTime = 0;
    int32_t dimension = 2;
    TextureID id = 0;
    // The render-texture format of the colour surface that renders into it; -1 for other textures.
    int32_t renderTextureFormat = -1;
    // Registered from outside: the device never deletes its GL texture.
    bool native = false;
    // The shape of the last whole upload (format 0: none yet). Immutable storage is made once per GL
    // name, so an upload of the same shape writes texels only and one of another shape gets a new name.
    struct Shape
    {
        int32_t dimension = 0, format = 0, width = 0, height = 0, depth = 0, mipCount = 0;
        bool sRGB = false;
        bool operator==(const Shape& o) const
        {
            return dimension == o.dimension && format == o.format && width == o.width && height == o.height && depth == o.depth
                && mipCount == o.mipCount && sRGB == o.sRGB;
        }
    } uploaded;
    // The sampler settings last set, put back on a new name (hasParams false: none set).
    bool hasParams = false;
    int32_t filterMode = 0, wrapMode = 0, anisoLevel = 0;
    float mipBias = 0.0f;
    bool hasMipMaps = false;
};

// Options the factory passes to Init.
struct GfxDeviceGLESOptions
{
    GLESStartOptions start;
};
void SetGfxDeviceGLESOptions(const GfxDeviceGLESOptions& options);

// Creates and starts the device for renderer 8 (level 1) or 11 (level 2); null, with the start-up
// failure logged, when there is no master context.
GfxDevice* CreateGfxDeviceGLES(int32_t renderer, bool factoryFlag);
// Registers CreateGfxDeviceGLES as the device factory and the GLSL program creator.
void RegisterGfxDeviceGLES();

// The shell's presentation of a finished frame; the headless host installs it with its GL calls.
typedef void (*PresentFrameGLESFunc)();
void SetPresentFrameGLES(PresentFrameGLESFunc present);
void PresentFrameGLES();

// The operation list's BODY rows the OpenGL ES device overrides (its class declares them, with
// every PURE row, from the list), and the PURE row its threadable base supplies.
#define ORVIX_GLES_ROW_AcquireThreadOwnership ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_BeginPluginEvent ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_BindComputeResources ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_BlendBarrier ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_ClearRandomWriteTargets ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_CopyComputeBufferCount ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_CreateComputeBuffer ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_CreateComputeConstantBuffers ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_CreateComputeProgram ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_DestroyComputeBuffer ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_DestroyComputeConstantBuffers ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_DestroyComputeProgram ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_DestroyGpuProgram ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_DispatchComputeProgram ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_DrawNullGeometry ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_DrawNullGeometryIndirect ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_EndPluginEvent ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_GetApiLevel ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_GetComputeBufferData ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_GetDefaultHDRRenderTextureFormat ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_GetDefaultRenderTextureFormat ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_GetNativeTexturePointer ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_HandleInvalidState ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_HasRandomWriteTargets ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_InvalidateState ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_RegisterConstantBuffer ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_RegisterNativeTexture ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_ReleaseThreadOwnership ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_ResolveComputeProgramResources ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_ResolveDepthIntoTexture ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_SetActiveContext ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_SetComputeBufferData ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_SetComputeUniforms ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_SetGpuProgramName ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_SetIndexBufferName ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_SetInvertProjectionMatrix ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_SetRandomWriteTargetBuffer ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_SetRandomWriteTargetTexture ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_SetRenderSurfaceName ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_SetStereoTarget ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_SetTextureName ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_SetVertexBufferName ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_UnregisterNativeTexture ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_UploadComputeConstantBuffers ORVIX_GFX_OWNED
#define ORVIX_GLES_ROW_SetShadersMainThread ORVIX_GFX_INHERITED

class GfxDeviceGLES : public GfxThreadableDevice
{
public:
    GfxDeviceGLES();
    ~GfxDeviceGLES() override;

    // GfxDevice and GfxThreadableDevice: every operation the device implements, declared from the
    // operation list (GfxDeviceOperations.h): its PURE rows and the BODY rows marked above. Among
    // them, the skin pose buffers skin through transform feedback on OpenGL ES 3 (null pose buffers
    // below it); the debug names become GL object labels where the context has them; compute runs
    // on contexts with compute shaders (elsewhere nothing is created and nothing is bound), every
    // shader write to a texture or buffer stamped with the barrier counter, so that a memory barrier
    // is issued only for resources written since the last barrier of the kind a later use needs.
    ORVIX_GFX_DEVICE_OPERATIONS(ORVIX_GFX_DECLARE_DEVICE_OPERATION, ORVIX_GLES_ROW_)
    ORVIX_GFX_THREADABLE_OPERATIONS(ORVIX_GFX_DECLARE_DEVICE_OPERATION, ORVIX_GLES_ROW_)

    // The transform-feedback skinning; null until the first pose buffer.
    GLESTransformFeedbackSkinning* GetSkinning() const { return m_Skinning; }
    // The GL barrier bits waiting for the next draw or dispatch.
    uint32_t GetPendingBarriers() const { return m_PendingBarriers; }

    // ---- used by the framebuffer and program code ----
    // Clears what the masks allow after switching to states that can write it.
    void ClearWithWriteMasks(const float color[4], float depth, int stencil, bool clearColor, bool clearDepth, bool clearStencil);
    void BindProgram(const GlslGpuProgramGLES* program);
    void BindTextureUnit(uint32_t name, int dimension, int unit, int samplerKind);
    TextureRecordGLES* FindTextureRecord(TextureID texture) const;
    TextureRecordGLES* FindOrCreateTextureRecord(TextureID texture);
    // The record's GL texture, created with the dimension when it has none.
    uint32_t GetOrCreateGLTexture(TextureID texture, int dimension);
    // A whole upload of the shape: the texture's GL name (a new one when its storage has another
    // shape) and whether that name already holds storage of this shape. Name 0: no upload.
    uint32_t PrepareWholeUpload(TextureID texture, const TextureRecordGLES::Shape& shape, bool& outStorageMade);
    int FindConstantBuffer(int32_t nameID, int32_t size, int32_t binding);
    void SetConstantBufferBytes(int index, int offset, const void* data, int length);
    FramebufferStateGLES& GetFramebufferState() { return m_ContextRecord->framebuffer; }
    GLESEntryPoints& GetAPI() { return m_API; }
    GLESBlitter& GetBlitter() { return m_Blitter; }
    const GlslGpuProgramGLES* GetCurrentProgram() const { return m_Program; }

private:
    struct ContextRecordGLES
    {
        GLESContextRecord gl;
        FramebufferStateGLES framebuffer;
    };
    struct ConstantBufferGLES
    {
        uint32_t key;
        std::vector<uint8_t> data;
        uint32_t glName;
        int32_t binding;
        bool dirty;
    };
    struct BlendLess { bool operator()(const GfxBlendState& a, const GfxBlendState& b) const; };
    struct DepthLess { bool operator()(const GfxDepthState& a, const GfxDepthState& b) const; };
    struct StencilLess { bool operator()(const GfxStencilState& a, const GfxStencilState& b) const; };
    struct RasterLess { bool operator()(const GfxRasterState& a, const GfxRasterState& b) const; };

    void ResetStateBlock();
    void ApplyBlendState(const DeviceBlendStateGLES* state, const DeviceBlendStateGLES* previous);
    void ApplyFrontFace();
    void UploadBuiltinMatrices();
    void UploadConstantBuffers();
    RenderSurfaceGLES* NewSurface(bool color);
    void CreateSurfaceStorage(RenderSurfaceGLES& surface, int format, bool sRGB);
    void ReadFramebufferInto(uint8_t* rgba, int x, int y, int width, int height);
    // Reads a rectangle of the bound target, resolving a multisampled one through a temporary
    // surface first; asFloat reads RGBA floats (float targets only), else RGBA8.
    void ReadTargetPixels(const RenderSurfaceGLES& target, uint8_t* pixels, int x, int y, int width, int height, bool asFloat);
    bool NeedsResolveForRead(const RenderSurfaceGLES& source);
    void IssueFramebufferBarrierFor(const RenderSurfaceGLES& surface);
    // A single-sample copy of the source's colour, made by a resolve; null when none can be made.
    RenderSurfaceGLES* ResolveIntoTemporary(const RenderSurfaceGLES& source);
    // Resolves the colour of framebuffer from into to (a blit, or the ES 2 multisample extension's
    // resolve, which takes the whole framebuffer); the bound framebuffer stays bound.
    bool CanResolveSamples() const;
    void ResolveSamples(uint32_t from, uint32_t to, int width, int height, int toWidth, int toHeight);
    void DestroyTemporary(RenderSurfaceGLES* surface);
    // Compute bindings: a storage buffer, and a texture as an image unit.
    void BindComputeBuffer(ComputeBufferID id, int binding, int counterBinding, int counterOffset, bool resetCounter,
        bool recordRender, bool write);
    void BindImageForWrite(int unit, TextureID texture);
    void BindRandomWriteTargets();
    void IssueTextureUpdateBarrier(TextureID texture);
    static int BarrierSlot(uint32_t bit);

    GLESEntryPoints m_API;
    GraphicsCaps* m_Caps = nullptr;
    GLESTransformFeedbackSkinning* m_Skinning = nullptr;
    int32_t m_ApiLevel = 0;
    bool m_Initialized = false;

    std::map<void*, std::unique_ptr<ContextRecordGLES>> m_Contexts;
    void* m_CurrentKey = nullptr;
    ContextRecordGLES* m_ContextRecord = nullptr;
    void* m_MasterKey = nullptr;
    ContextRecordGLES* m_MasterRecord = nullptr;

    std::map<GfxBlendState, DeviceBlendStateGLES, BlendLess> m_BlendStates;
    std::map<GfxDepthState, DeviceDepthStateGLES, DepthLess> m_DepthStates;
    std::map<GfxStencilState, DeviceStencilStateGLES, StencilLess> m_StencilStates;
    std::map<GfxRasterState, DeviceRasterStateGLES, RasterLess> m_RasterStates;
    const DeviceBlendStateGLES* m_CurrentBlend = nullptr;
    const DeviceDepthStateGLES* m_CurrentDepth = nullptr;
    const DeviceStencilStateGLES* m_CurrentStencil = nullptr;
    const DeviceRasterStateGLES* m_CurrentRaster = nullptr;
    int32_t m_CurrentStencilRef = 0;
    const DeviceDepthStateGLES* m_DefaultDepth = nullptr;
    const DeviceBlendStateGLES* m_NoColorWriteBlend = nullptr;

    bool m_UserBackfaceFlag = false;
    bool m_Mirrored = false;
    bool m_SRGBWrite = false;
    RectInt m_Viewport;
    RectInt m_Scissor;
    bool m_ScissorEnabled = false;

    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
    Matrix4x4f m_ViewProjection;
    mutable Matrix4x4f m_WorldView;
    mutable uint32_t m_MatrixDirty = 0;
    bool m_SingularWorldLogged = false;

    const GlslGpuProgramGLES* m_Program = nullptr;
    const GpuProgramParameters* m_ProgramParams = nullptr;
    std::vector<ConstantBufferGLES> m_ConstantBuffers;
    VertexDeclarationCacheGLES m_VertexDeclarations;

    struct TextureUnitRecord
    {
        uint32_t name = 0;
        int dimension = 0;
        int samplerKind = 4;
    };
    TextureUnitRecord m_TextureUnits[GLESEntryPoints::kMaxTextureUnits];
    int m_ActiveUnit = -1;
    uint32_t m_Samplers[4] = {};

    GLESBlitter m_Blitter;
    GLESStartOptions m_StartOptions;
    struct ComputeBufferGLES
    {
        DataBufferGLES* buffer = nullptr;
        int32_t counterBinding = -1;
        int32_t counterOffset = 0;
        int32_t count = 0;
        int32_t stride = 0;
        uint32_t flags = 0;
        uint64_t barrierTime = 0;
    };
    // The memory-barrier bookkeeping: kinds are the GL barrier bits.
    void IssueBarrierIfNeeded(uint64_t time, uint32_t bit);
    void FlushPendingBarriers();
    std::map<ComputeBufferID, ComputeBufferGLES> m_ComputeBuffers;
    uint64_t m_BarrierCounter = 1;
    // By bit position of the GL barrier bit (0x1 .. 0x2000).
    uint64_t m_LastBarrier[14] = {};
    uint32_t m_PendingBarriers = 0;
    uint32_t m_BarrierIssueMask = 0x3C2F;
    enum { kRandomWriteSlots = 8, kCounterScratchBytes = 1024 };
    struct RandomWriteSlot
    {
        TextureID texture = 0;
        ComputeBufferID buffer = 0;
    };
    RandomWriteSlot m_RandomWrites[kRandomWriteSlots];
    int m_RandomWriteHighest = -1;
    // One atomic-counter buffer per counter binding, made on first use.
    uint32_t m_CounterScratch[GLESEntryPoints::kMaxAtomicCounterBindings] = {};

    // Every record the device made, so that those still registered go with the device.
    std::set<TextureRecordGLES*> m_TextureRecords;
};
