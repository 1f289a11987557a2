// The one object every GL call of the OpenGL ES device goes through: the function table looked up by
// name, the enumeration tables that translate engine values, the cache of the GL state set through it,
// and the compile, link and framebuffer checks. GL thread only; the cache is exact only while every
// call on the context goes through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/GfxDevice/GLES/GLESEnumTables.h"
#include "Runtime/GfxDevice/GLES/GLESFunctionList.h"

struct GraphicsCaps;

typedef void (*GLESProc)();
typedef GLESProc (*GLESProcLookup)(const char* name);

// Looks a name up in the process image (opened once, lazily), then through the host kit's master
// context's lookup: suffixed extension names only come from the latter, which may answer for names
// the driver lacks.
GLESProc GetGLProcAddress(const char* name);
// The same contract; the loader takes primary names through GetGLProcAddress and fallbacks here.
GLESProc GetGLProcAddressDirect(const char* name);

enum GLESFunction
{
#define GLES_SLOT_ENUM(name) kGLES_##name,
    GLES_PRIMARY_NAMES(GLES_SLOT_ENUM) GLES_LATE_PRIMARY_NAMES(GLES_SLOT_ENUM) GLES_EXTRA_SLOTS(GLES_SLOT_ENUM)
#undef GLES_SLOT_ENUM
    kGLESFunctionCount
};

// The slot's own name (the primary name, or the unsuffixed name of a fallback-only slot).
const char* GetGLESFunctionName(int slot);

// What start-up hands the wrapper besides the level: the command-line keys and the hooks.
struct GLESStartOptions
{
    bool noExtensions = false;        // "-no-extensions": every extension query answers false
    bool forceClamped = false;        // "-force-clamped": most extension tests are skipped
    bool forceDesktopContext = false; // "-force-desktop-glcontext"
    int physicalMemoryMB = 0;
    // Vendor flags read this instead of GL_RENDERER when set (tests reach other GPUs' paths).
    const char* rendererOverride = nullptr;
    // Null: GetGLProcAddress.
    GLESProcLookup lookup = nullptr;
    // Called once the capabilities exist, before the render-texture probe (start-up's capability rule).
    void (*capsReady)(const GraphicsCaps& caps) = nullptr;
};

// Engine enumerations the wrapper takes.
enum GLESBufferKind
{
    kGLESBufferElementArray = 0,
    kGLESBufferArray = 1,
    kGLESBufferCopyWrite = 2,
    kGLESBufferCopyRead = 3,
    kGLESBufferPixelPack = 4,
    kGLESBufferPixelUnpack = 5,
    kGLESBufferDispatchIndirect = 6,
    kGLESBufferDrawIndirect = 7,
    kGLESBufferParameter = 8,
    kGLESBufferQuery = 9,
    kGLESBufferUniform = 10,
    kGLESBufferTransformFeedback = 11,
    kGLESBufferShaderStorage = 12,
    kGLESBufferAtomicCounter = 13,
    kGLESBufferKindCount = 14,
    kGLESPlainBufferKinds = 10,
};

enum GLESFramebufferKind
{
    kGLESFramebufferDraw = 0,
    kGLESFramebufferRead = 1,
};

enum GLESCapability
{
    kGLESCapBlend = 0,
    kGLESCapCullFace = 2,
    kGLESCapDebugOutput = 3,
    kGLESCapDebugOutputSynchronous = 4,
    kGLESCapDepthTest = 6,
    kGLESCapDither = 7,
    kGLESCapFramebufferSRGB = 8,
    kGLESCapMultisample = 10,
    kGLESCapPolygonOffsetFill = 11,
    kGLESCapPolygonOffsetLine = 12,
    kGLESCapScissorTest = 23,
    kGLESCapStencilTest = 24,
    kGLESCapTextureCubeMapSeamless = 25,
    kGLESCapabilityCount = 27,
};

enum GLESShaderStage
{
    kGLESShaderVertex = 0,
    kGLESShaderTessControl = 1,
    kGLESShaderTessEvaluation = 2,
    kGLESShaderGeometry = 3,
    kGLESShaderFragment = 4,
    kGLESShaderCompute = 5,
    kGLESShaderStageCount = 6,
};

// Stencil description the wrapper applies; compared by address with the one applied last, as device
// state objects are created once per description.
struct GLESStencilState
{
    bool enabled = false;
    // Separate front and back settings; otherwise the front fields apply to both faces.
    bool twoSided = false;
    uint8_t readMask = 0xFF;
    uint8_t writeMask = 0xFF;
    // Compare functions 0..8, operations 0..7 (engine values); [0] front, [1] back.
    int func[2] = {8, 8};
    int failOp[2] = {0, 0};
    int depthFailOp[2] = {0, 0};
    int passOp[2] = {0, 0};
};

// A context's own record: its default vertex array object (0 where the context has none).
struct GLESContextRecord
{
    uint32_t defaultVertexArray = 0;
};

struct GLESFramebufferBits
{
    int red = 0, green = 0, blue = 0, alpha = 0, depth = 0, stencil = 0;
    int samples = 0, sampleBuffers = 0, coverageSamples = 0, coverageBuffers = 0;
};

struct GLESRect
{
    int x = 0, y = 0, width = 0, height = 0;
};

class GLESEntryPoints
{
public:
    enum
    {
        kMaxTextureUnits = 32,
        kMaxVertexAttribs = 11,
        kMaxUniformBufferBindings = 64,
        kMaxTransformFeedbackBindings = 4,
        kMaxShaderStorageBindings = 24,
        kMaxAtomicCounterBindings = 8,
        // Bits of the device's vertex-input state that a new element-array binding makes stale.
        kVertexInputDirtyBits = 0x7,
    };

    GLESEntryPoints();
    ~GLESEntryPoints();
    GLESEntryPoints(const GLESEntryPoints&) = delete;
    GLESEntryPoints& operator=(const GLESEntryPoints&) = delete;

    // ---- entry points and extensions ----
    // Fills the table in lookup order; lookup null means GetGLProcAddress / GetGLProcAddressDirect.
    void Load(int apiLevel, GLESProcLookup lookup = nullptr);
    GLESProc GetFunction(int slot) const { return m_Functions[slot]; }
    bool HasExtension(const char* name) const;
    std::string GetExtensionString() const;
    // glGetString(GL_VENDOR + index): 0 vendor, 1 renderer, 2 version, 3 extensions.
    const char* GetString(int index) const;

    // ---- lifecycle ----
    // Publishes this object as the current one, loads the table, fills caps (the record's GLES part
    // included), builds the enumeration tables and probes the render-texture formats. False when the
    // context answers no version string.
    bool Init(int apiLevel, GraphicsCaps& caps, const GLESStartOptions& options, const GLESContextRecord* context = nullptr);
    void ResetState(const GLESContextRecord* context = nullptr);
    int GetApiLevel() const { return m_ApiLevel; }
    const GLESStartOptions& GetOptions() const { return m_Options; }
    // The options Init takes; set alone, they steer Load and the extension query.
    void SetStartOptions(const GLESStartOptions& options) { m_Options = options; }
    const GraphicsCaps& GetCaps() const { return *m_Caps; }
    const GLESEnumTables& GetTables() const { return m_Tables; }
    bool IsCaching() const { return m_Caching; }
    void* GetRecordedContext() const { return m_PlatformContext; }
    // Bits the device clears once it has re-applied its vertex input.
    uint32_t& VertexInputDirty() { return m_VertexInputDirty; }

    // ---- capabilities ----
    void Enable(int cap);
    void Disable(int cap);
    bool IsEnabled(int cap) const { return (m_EnabledCaps >> cap) & 1u; }

    // ---- programs ----
    void UseProgram(uint32_t program, bool hasTessellation = false);
    uint32_t GetCurrentProgram() const { return m_Program; }
    uint32_t CreateShader(int stage, const char* source);
    uint32_t CreateProgram();
    uint32_t CreateGraphicsProgram(uint32_t vs, uint32_t tcs, uint32_t tes, uint32_t gs, uint32_t fs);
    uint32_t CreateComputeProgram(uint32_t cs);
    void LinkProgram(uint32_t program);
    void DeleteShader(int32_t& name);
    void DeleteProgram(int32_t& name);

    // ---- checks ----
    bool CheckShader(int32_t& shader);
    bool CheckProgram(int32_t& program);
    bool CheckFramebufferStatus(uint32_t framebuffer);

    // ---- framebuffers ----
    uint32_t GetFramebufferBinding(int kind) const { return m_Framebuffer[kind]; }
    bool BindFramebuffer(int kind, uint32_t name);
    void DeleteFramebuffer(int32_t& name);
    void SetDrawBuffers(int count, const uint32_t* buffers);
    uint32_t CreateRenderbuffer(int samples, uint32_t internalFormat, int width, int height);
    void DeleteRenderbuffer(int32_t& name);
    void QueryFramebufferBits(GLESFramebufferBits& out);
    // sourceBuffer / maskIndex: read/draw buffer value (Part of the fixed tables) and buffer mask index.
    void BlitFramebuffer(uint32_t source, int sourceBuffer, uint32_t destination, uint32_t temporary,
        const GLESRect& sourceRect, const GLESRect& destinationRect, int maskIndex);
    void ResolveFramebuffer(uint32_t source, int sourceBuffer, uint32_t destination, int width, int height, int maskIndex);

    // ---- textures ----
    struct TextureUnit
    {
        uint32_t name = 0;
        uint32_t target = 0;
        int dimension = 0;
        uint32_t sampler = 0;
        bool valid = false;
        bool samplerValid = false;
    };
    // A texture edited outside a draw (by the device, or by the shell's video textures) is bound on
    // the active unit for the edit; the unit's binding before it is put back afterwards, so the state
    // cache stays true.
    TextureUnit BindTextureForEdit(uint32_t name, int dimension);
    void RestoreTextureAfterEdit(const TextureUnit& previous);
    void ActiveTexture(int unit);
    int GetActiveTextureUnit() const { return m_ActiveUnit; }
    void BindTexture(int unit, uint32_t name, int dimension);
    void BindTextureOnActiveUnit(uint32_t name, int dimension);
    uint32_t GetBoundTexture(int unit) const { return m_TextureUnits[unit].name; }
    uint32_t GenTexture(int dimension);
    uint32_t CreateTexture(int dimension, int levels, int format, bool sRGB, int width, int height, int depth, bool generateMips);
    void AllocateTextureStorage(uint32_t name, int dimension, int levels, int format, bool sRGB, int width, int height,
        int depth, bool generateMips);
    // On a texture name: binds it on the active unit, uploads, binds the unit's previous texture again.
    void TexSubImage(uint32_t name, int dimension, int level, int format, int x, int y, int z, int width, int height,
        int depth, size_t dataSize, const void* data);
    // On a GL target (a cube face): updates the level with storage, else specifies it.
    void TexSubImage(uint32_t target, int dimension, int level, int format, bool sRGB, int width, int height, int depth,
        const void* data);
    void SetTextureSamplerParams(uint32_t name, int dimension, int filter, int wrap, int aniso, float mipBias, bool hasMips);
    void SetTextureSwizzle(int dimension, int swizzleIndex);
    void GenerateMipmap(uint32_t name, int dimension);
    void DeleteGLTexture(int32_t& name);

    // ---- samplers ----
    uint32_t CreateSampler(int filter, int wrap, int aniso);
    void DeleteSampler(int32_t& name);
    void BindSampler(int unit, uint32_t name);

    // ---- buffers ----
    // Answers the GL target the buffer was bound on.
    uint32_t BindBuffer(uint32_t name, int kind);
    uint32_t GetBufferBinding(int kind) const { return m_Buffers[kind]; }
    void BindElementArrayBuffer(uint32_t name);
    void BindDrawIndirectBuffer(uint32_t name);
    void BindUniformBuffer(int index, uint32_t name);
    void BindTransformFeedbackBuffer(int index, uint32_t name);
    void BindShaderStorageBuffer(int index, uint32_t name);
    void BindAtomicCounterBuffer(int index, uint32_t name);
    uint32_t GetUniformBufferBinding(int index) const { return m_UniformBuffers[index]; }
    uint32_t GetShaderStorageBinding(int index) const { return m_ShaderStorageBuffers[index]; }
    uint32_t CreateBuffer(int kind, size_t size, const void* data, uint32_t usage);
    void BufferData(uint32_t name, int kind, size_t size, const void* data, uint32_t usage);
    void BufferSubData(uint32_t name, int kind, size_t offset, size_t size, const void* data);
    void* MapBufferRange(uint32_t name, int kind, size_t offset, size_t length, uint32_t access);
    void UnmapBuffer(uint32_t name, int kind);
    void FlushMappedBufferRange(uint32_t name, int kind, size_t offset, size_t length);
    void CopyBufferSubData(uint32_t source, uint32_t destination, size_t sourceOffset, size_t destinationOffset, size_t size);
    void DeleteBuffer(int32_t& name);

    // ---- vertex input ----
    uint32_t GenVertexArray();
    void DeleteVertexArray(int32_t& name);
    void BindVertexArray(uint32_t name);
    // kind: 0 float, 1 normalized, 2 integer; type: vertex channel format 0..4.
    void SetVertexAttrib(int index, uint32_t buffer, int components, int kind, int type, int stride, size_t offset);
    void DisableVertexAttribArray(int index);

    // ---- fixed function ----
    // 0 none, 1 front, 2 back.
    void SetCullMode(int mode);
    void ApplyStencilState(const GLESStencilState* state, int ref);
    void SetPolygonMode(bool wireframe);
    void SetPatchVertices(int count);

    // ---- draws and clears ----
    void DrawArrays(int topology, int first, int count, int instances);
    void DrawElements(int topology, size_t byteOffset, int count, int baseVertex, int instances);
    void DrawArraysIndirect(int topology, size_t byteOffset);
    void DrawTransformFeedback(int topology, int count);
    void ClearBuffers(uint32_t glMask, const float color[4], float depth, int stencil);

    // ---- labels ----
    void SetObjectLabel(int kind, uint32_t name, int length, const char* label);
    void GetObjectLabel(int kind, uint32_t name, int size, int* length, char* out);

private:
    template <typename Proc>
    Proc Fn(int slot) const { return reinterpret_cast<Proc>(m_Functions[slot]); }

    // The table value, or false after one logged error per (table, index) when the value has no GL
    // form on this context: such calls are skipped instead of handing GL an invalid enumerant.
    bool Translate(uint32_t value, const char* table, int index, uint32_t& out) const;
    uint32_t TargetForKind(int kind) const;
    void UnbindBufferEverywhere(uint32_t name);
    // Unbinds the element array and disables every attribute of the bound vertex array.
    void ResetVertexArrayState();
    void ReadFramebufferBindings();

    GLESProc m_Functions[kGLESFunctionCount];
    int m_ApiLevel = 0;
    GLESStartOptions m_Options;
    GraphicsCaps* m_Caps = nullptr;
    GLESEnumTables m_Tables;

    bool m_Caching = false;
    void* m_PlatformContext = nullptr;
    uint64_t m_EnabledCaps = 0;
    uint32_t m_Program = 0;
    bool m_ProgramHasTessellation = false;
    uint32_t m_Framebuffer[2] = {0, 0};
    uint32_t m_Buffers[kGLESPlainBufferKinds] = {};
    uint32_t m_UniformBuffers[kMaxUniformBufferBindings] = {};
    uint32_t m_TransformFeedbackBuffers[kMaxTransformFeedbackBindings] = {};
    uint32_t m_ShaderStorageBuffers[kMaxShaderStorageBindings] = {};
    uint32_t m_AtomicCounterBuffers[kMaxAtomicCounterBindings] = {};
    uint32_t m_VertexArray = 0;
    uint32_t m_DefaultVertexArray = 0;
    struct VertexAttrib
    {
        uint32_t buffer = 0;
        size_t offset = 0;
        int stride = 0;
        uint32_t key = 0;
        bool valid = false;
    };
    VertexAttrib m_Attribs[kMaxVertexAttribs];
    uint32_t m_EnabledAttribs = 0;
    int m_CullMode = -1;
    int m_PatchVertices = -1;
    const GLESStencilState* m_StencilState = nullptr;
    int m_StencilRef = -1;
    int m_PolygonMode = -1;
    int m_ActiveUnit = -1;
    TextureUnit m_TextureUnits[kMaxTextureUnits];
    uint32_t m_VertexInputDirty = 0;

};

// The GLESEntryPoints of the context in use (set by Init); null before.
GLESEntryPoints* GetGLESEntryPoints();
void SetGLESEntryPoints(GLESEntryPoints* api);
