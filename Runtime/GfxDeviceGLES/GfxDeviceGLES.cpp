// The OpenGL ES device: start-up, contexts, render state, matrices, frames, buffers, draws, textures,
// render targets and read-back.
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDeviceGLES/GLESSkinning.h"
#include "Runtime/Player/Graphics/DeviceResourceReload.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "Platform/Host/EGL/HostMasterContext.h"
#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/MatrixInverse.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDeviceGLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/GLES/GLESIncludes.h"
#include "Runtime/GfxDevice/GLES/GLESTextureUpload.h"
#include "Runtime/GfxDeviceGLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GpuProgramText.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"

// Drives OpenGL ES from the engine's calls and keeps a record of what GL holds, so that most state
// is sent only when it changes. State objects are cached by description and compared by address;
// textures, surfaces and buffers are records around GL names. Render targets, matrices and
// constant buffers are noted when set and reach GL in BeforeDrawCall. The records hold only as
// long as nobody changes GL behind them; after that, InvalidateState must run. Init has to succeed
// before the device is used, and framebuffer state is kept per context.
#define GLF(name) reinterpret_cast<decltype(&::name)>(m_API.GetFunction(kGLES_##name))

namespace
{
    // Init copies the start options out of here, so they have to be set before the device is
    // created; a later change does not reach a running device.
    GfxDeviceGLESOptions s_Options;
    PresentFrameGLESFunc s_Present = nullptr;

    const int kCapSampleAlphaToCoverage = 18;
    const int kCapLineSmooth = 9;
    void* const kMasterContextKey = reinterpret_cast<void*>(uintptr_t(1));

    // A set bit means that the matrix changed since the products were last built. World and view
    // are cleared together by GetWorldViewMatrix.
    enum MatrixDirty : uint32_t
    {
        kWorldDirty = 1,
        kViewDirty = 2,
        kProjectionDirty = 4,
    };

    // These values index the binding table that a program's parameters return, so their order has
    // to match that table.
    enum BuiltinMatrixSlotGLES
    {
        kMatrixMVP = 0,
        kMatrixMV = 1,
        kMatrixObjectToWorld = 2,
        kMatrixWorldToObject = 3,
        kMatrixTransposeMV = 4,
        kMatrixInvTransMV = 5,
    };

    bool BlendingOff(const GfxBlendState& s)
    {
        // With source factor one and destination factor zero the source colour passes unchanged,
        // so blending can be switched off. Both the colour and the alpha pair must say so.
        return s.srcBlend == 1 && s.dstBlend == 0 && s.srcBlendAlpha == 1 && s.dstBlendAlpha == 0;
    }

    Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
    {
        // Computes a * b for column vectors, so b is applied first: Multiply(m_Projection, m_View)
        // takes a point through the view and then through the projection.
        Matrix4x4f out;
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row)
            {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k)
                    sum += a.Get(row, k) * b.Get(k, column);
                out.Get(row, column) = sum;
            }
        return out;
    }

    Matrix4x4f Transposed(const Matrix4x4f& m)
    {
        Matrix4x4f out = m;
        out.Transpose();
        return out;
    }

    // External format and type that allocate a colour or depth texture of an internal format.
    void ExternalFormatOf(uint32_t internal, uint32_t& format, uint32_t& type)
    {
        // GL checks the format and type against a sized internal format even when no pixels are
        // passed, so each pair has to be a legal one. Formats not listed fall to RGBA bytes, which
        // is right for GL_RGBA8.
        switch (internal)
        {
        case GL_RGB565: format = GL_RGB; type = GL_UNSIGNED_SHORT_5_6_5; break;
        case GL_RGBA4: format = GL_RGBA; type = GL_UNSIGNED_SHORT_4_4_4_4; break;
        case GL_RGB5_A1: format = GL_RGBA; type = GL_UNSIGNED_SHORT_5_5_5_1; break;
        case GL_RGBA16F: format = GL_RGBA; type = GL_HALF_FLOAT; break;
        case GL_RGBA32F: format = GL_RGBA; type = GL_FLOAT; break;
        case GL_R16F: format = GL_RED; type = GL_HALF_FLOAT; break;
        case GL_R32F: format = GL_RED; type = GL_FLOAT; break;
        case GL_RG16F: format = GL_RG; type = GL_HALF_FLOAT; break;
        case GL_RG32F: format = GL_RG; type = GL_FLOAT; break;
        case GL_RGB10_A2: format = GL_RGBA; type = GL_UNSIGNED_INT_2_10_10_10_REV; break;
        case GL_R32I: format = GL_RED_INTEGER; type = GL_INT; break;
        case GL_RG32I: format = GL_RG_INTEGER; type = GL_INT; break;
        case GL_RGBA32I: format = GL_RGBA_INTEGER; type = GL_INT; break;
        case GL_R8: format = GL_RED; type = GL_UNSIGNED_BYTE; break;
        case GL_DEPTH_COMPONENT16: format = GL_DEPTH_COMPONENT; type = GL_UNSIGNED_SHORT; break;
        case GL_DEPTH_COMPONENT24: format = GL_DEPTH_COMPONENT; type = GL_UNSIGNED_INT; break;
        case GL_DEPTH24_STENCIL8: format = GL_DEPTH_STENCIL; type = GL_UNSIGNED_INT_24_8; break;
        default: format = GL_RGBA; type = GL_UNSIGNED_BYTE; break;
        }
    }

    // Bytes per pixel of the image formats read-back writes; 0 for the others.
    int ReadbackBytesPerPixel(int format)
    {
        // ReadbackImage uses the zero answer to refuse an image before it touches GL. A format
        // added here must also be one that BlitImage can write.
        switch (format)
        {
        case kTexFormatAlpha8: return 1;
        case kTexFormatRGB24: return 3;
        case kTexFormatRGBA32: case kTexFormatARGB32: return 4;
        case kTexFormatARGBFloat: case kTexFormatRGBAFloat: return 16;
        case kTexFormatRGB565: return 2;
        case kTexFormatRGBAHalf: return 8;
        default: return 0;
        }
    }

    bool IsFloatFormatGL(uint32_t internal)
    {
        // The answer decides how pixels are read back: a float target is read as four floats, 16
        // bytes a pixel, and others as four bytes.
        return (internal >= 0x822D && internal <= 0x8230) || internal == 0x8814 || internal == 0x8815 || internal == 0x881A ||
            internal == 0x881B;
    }

    bool IsIntegerFormatGL(uint32_t internal)
    {
        return internal == GL_R32I || internal == GL_RG32I || internal == GL_RGBA32I;
    }

    // Colour channels and alpha of an internal format's external format; false when not comparable.
    bool ChannelsOf(uint32_t internal, int& color, bool& alpha)
    {
        // Works from the external format, so sized variants of one layout count the same: GL_RGBA8
        // and GL_RGBA16F both give three colours and alpha. Depth formats give no colour and no
        // alpha.
        uint32_t format = 0, type = 0;
        ExternalFormatOf(internal, format, type);
        switch (format)
        {
        case GL_DEPTH_COMPONENT: case GL_DEPTH_STENCIL: color = 0; alpha = false; return true;
        case GL_RGB: case GL_RGB_INTEGER: color = 3; alpha = false; return true;
        case GL_RGBA: case GL_RGBA_INTEGER: color = 3; alpha = true; return true;
        case GL_RG: case GL_RG_INTEGER: color = 2; alpha = false; return true;
        case GL_RED: case GL_RED_INTEGER: color = 1; alpha = false; return true;
        case GL_ALPHA: color = 0; alpha = true; return true;
        default: return false;
        }
    }

    // The destination takes no channel the source lacks.
    bool ChannelCompatible(uint32_t source, uint32_t destination)
    {
        // GL_RGBA8 into GL_RGB565 passes, since alpha is merely dropped. GL_RGB565 into GL_RGBA8
        // fails, because the source has no alpha to give. A depth source fails for having neither
        // colour nor alpha.
        int sourceColor = 0, destinationColor = 0;
        bool sourceAlpha = false, destinationAlpha = false;
        if (!ChannelsOf(source, sourceColor, sourceAlpha) || !ChannelsOf(destination, destinationColor, destinationAlpha))
            return false;
        return (sourceColor > 0 || sourceAlpha) && destinationColor <= sourceColor && (!destinationAlpha || sourceAlpha);
    }

    // The part of (x, y, w, h) inside a target of width x height; false when nothing is left.
    bool ClipRect(int& x, int& y, int& width, int& height, int targetWidth, int targetHeight, int* shiftX, int* shiftY)
    {
        // For x = -10 and width = 100 on a target 64 wide, the edges become 0 and 64, the shift 10
        // and the new width 64. The shift tells the caller how far into its own rectangle the kept
        // part starts. On false the arguments are left as they were.
        const int x0 = std::max(x, 0), y0 = std::max(y, 0);
        const int x1 = std::min(x + width, targetWidth), y1 = std::min(y + height, targetHeight);
        if (x1 <= x0 || y1 <= y0)
            return false;
        if (shiftX != nullptr)
            *shiftX = x0 - x;
        if (shiftY != nullptr)
            *shiftY = y0 - y;
        x = x0;
        y = y0;
        width = x1 - x0;
        height = y1 - y0;
        return true;
    }
}

void SetGfxDeviceGLESOptions(const GfxDeviceGLESOptions& options)
{
    s_Options = options;
}

void SetPresentFrameGLES(PresentFrameGLESFunc present)
{
    s_Present = present;
}

void PresentFrameGLES()
{
    // Without a registered function presenting does nothing.
    if (s_Present != nullptr)
        s_Present();
}

// Turns the renderer number into an API level and hands back a device only if Init succeeded.
// After a failure the device is deleted here, and its destructor takes the short path because
// m_Initialized is still false.
GfxDevice* CreateGfxDeviceGLES(int32_t renderer, bool)
{
    int level = 0;
    if (renderer == kGfxRendererOpenGLES20)
        level = kGLESLevel20;
    else if (renderer == kGfxRendererOpenGLES3x)
        level = kGLESLevel30;
    else
    {
        ErrorString(Format("The OpenGL ES device serves renderers 8 and 11, not %d", renderer));
        return nullptr;
    }
    GfxDeviceGLES* device = ORVIX_NEW(GfxDeviceGLES, kMemGfxDevice)();
    if (!device->Init(level))
    {
        ORVIX_DELETE(device, kMemGfxDevice);
        return nullptr;
    }
    return device;
}

void RegisterGfxDeviceGLES()
{
    // Only the two creation functions are registered; no device or GL object is made yet.
    SetGLESDeviceFactory(CreateGfxDeviceGLES);
    SetGLSLProgramCreator(CreateGlslGpuProgramGLES);
}

// ---- state-object ordering ----

bool GfxDeviceGLES::BlendLess::operator()(const GfxBlendState& a, const GfxBlendState& b) const
{
    // Fields left out of the two ties count as equal. A field added to GfxBlendState must join
    // both, or two states that differ only in it would share one cached record.
    return std::tie(a.writeMask, a.srcBlend, a.dstBlend, a.srcBlendAlpha, a.dstBlendAlpha, a.blendOp, a.blendOpAlpha, a.alphaToMask) <
        std::tie(b.writeMask, b.srcBlend, b.dstBlend, b.srcBlendAlpha, b.dstBlendAlpha, b.blendOp, b.blendOpAlpha, b.alphaToMask);
}

bool GfxDeviceGLES::DepthLess::operator()(const GfxDepthState& a, const GfxDepthState& b) const
{
    return std::tie(a.depthWrite, a.depthFunc) < std::tie(b.depthWrite, b.depthFunc);
}

bool GfxDeviceGLES::StencilLess::operator()(const GfxStencilState& a, const GfxStencilState& b) const
{
    // Compares the raw bytes of the descriptions. The order has no meaning of its own; the map
    // needs it only to be consistent.
    return std::memcmp(&a, &b, sizeof(a)) < 0;
}

bool GfxDeviceGLES::RasterLess::operator()(const GfxRasterState& a, const GfxRasterState& b) const
{
    // The bias fields take part because SetRasterState folds the global depth bias into the
    // description, and each sum needs a record of its own.
    return std::tie(a.cullMode, a.depthBias, a.slopeDepthBias) < std::tie(b.cullMode, b.depthBias, b.slopeDepthBias);
}

// ---- lifetime ----

GfxDeviceGLES::GfxDeviceGLES()
{
    // The last two are cached products. Identity factors give an identity product, so the caches
    // agree with the matrices from the start.
    m_World.SetIdentity();
    m_View.SetIdentity();
    m_Projection.SetIdentity();
    m_ViewProjection.SetIdentity();
    m_WorldView.SetIdentity();
}

// Tears down from the users of GL objects to what they rest on: skinning and compute buffers go
// before BufferManagerGLES::Shutdown, because both release buffers into that pool. The entry
// points are withdrawn last, since the deletions call through them.
GfxDeviceGLES::~GfxDeviceGLES()
{
    if (!m_Initialized)
    {
        // The global pointer is cleared only if it is this device's table, so another device's
        // entry points are left in place.
        if (GetGLESEntryPoints() == &m_API)
            SetGLESEntryPoints(nullptr);
        return;
    }
    ReleaseDeviceResources();
    delete m_Skinning;
    m_Skinning = nullptr;
    for (ConstantBufferGLES& buffer : m_ConstantBuffers)
    {
        int32_t name = int32_t(buffer.glName);
        m_API.DeleteBuffer(name);
    }
    m_ConstantBuffers.clear();
    for (auto& entry : m_ComputeBuffers)
        entry.second.buffer->Release();
    m_ComputeBuffers.clear();
    for (uint32_t& scratch : m_CounterScratch)
        if (scratch != 0)
        {
            int32_t name = int32_t(scratch);
            m_API.DeleteBuffer(name);
            scratch = 0;
        }
    // Textures still registered lose their GL objects with the device.
    for (TextureRecordGLES* record : m_TextureRecords)
    {
        // The id may by now lead to a different record. The map entry is removed only while it
        // still points at this one.
        if (TextureIdMap::Exists() && FindTextureRecord(record->id) == record)
            TextureIdMap::Remove(record->id);
        // A native texture belongs to whoever registered it, so only its record is freed.
        if (record->glName != 0 && !record->native)
        {
            int32_t name = int32_t(record->glName);
            m_API.DeleteGLTexture(name);
        }
        ORVIX_DELETE(record, kMemGfxDevice);
    }
    m_TextureRecords.clear();
    BufferManagerGLES::Shutdown();
    m_VertexDeclarations.Clear();
    for (uint32_t& sampler : m_Samplers)
        if (sampler != 0)
        {
            int32_t name = int32_t(sampler);
            m_API.DeleteSampler(name);
            sampler = 0;
        }
    m_Blitter.Release(m_API);
    for (auto& entry : m_Contexts)
    {
        if (entry.second->gl.defaultVertexArray != 0)
        {
            int32_t name = int32_t(entry.second->gl.defaultVertexArray);
            m_API.DeleteVertexArray(name);
        }
    }
    m_Contexts.clear();
    if (GetGLESEntryPoints() == &m_API)
        SetGLESEntryPoints(nullptr);
}

// The order matters: the master context must exist before m_API.Init can query it, and the
// capabilities must be filled before a context record or state object is made. m_Initialized is
// set near the end, so an earlier failure leaves the destructor on its short path.
bool GfxDeviceGLES::Init(int32_t apiLevel)
{
    // A device without a context would answer every later call with GL errors or crashes.
    if (!HostMasterContext::CreateMasterGraphicsContext(apiLevel == kGLESLevel20 ? kRenderingAPIOpenGLES2 : kRenderingAPIOpenGLES3))
    {
        ErrorString("OpenGL ES device: the application shell has no master GL context; the device cannot start");
        return false;
    }
    m_ApiLevel = apiLevel;
    SetRenderer(apiLevel == kGLESLevel20 ? kGfxRendererOpenGLES20 : IsGLESDesktopLevel(apiLevel) ? kGfxRendererOpenGLCore : kGfxRendererOpenGLES3x);
    m_Caps = &GetGraphicsCaps();
    m_StartOptions = s_Options.start;
    if (!m_API.Init(apiLevel, *m_Caps, m_StartOptions))
    {
        ErrorString("OpenGL ES device: the master GL context answers no version; the device cannot start");
        return false;
    }

    // The window surfaces take the size of the default framebuffer, which the first viewport covers.
    GLint viewport[4] = {0, 0, 0, 0};
    GLF(glGetIntegerv)(GL_VIEWPORT, viewport);
    // Both records are shared by the contexts' back-buffer setups, and read-back clips against
    // these sizes.
    GetWindowColorSurfaceGLES().width = GetWindowDepthSurfaceGLES().width = viewport[2];
    GetWindowColorSurfaceGLES().height = GetWindowDepthSurfaceGLES().height = viewport[3];
    GetWindowColorSurfaceGLES().internalFormat = m_Caps->gles.backBufferFormat == 4 ? GL_RGB565 : GL_RGBA8;

    // m_DefaultDepth is still null at this point, so the ResetStateBlock inside returns early. The
    // current states are filled in by the InvalidateState call further down, once the default
    // objects exist.
    SetActiveContext(kMasterContextKey);
    static const char* const kVersions[5] = {"", "2.0", "3.0", "3.1", "3.1"};
    if (apiLevel >= 1 && apiLevel <= 4)
        PrintConsole("OPENGL LOG: Creating OpenGL ES %s graphics device\n", kVersions[apiLevel]);
    else
        PrintConsole("OPENGL LOG: Creating OpenGL %d.%d graphics device\n", m_Caps->gles.majorVersion, m_Caps->gles.minorVersion);

    // Depth function 0 stands for a disabled test. This state is the baseline after a reset and
    // the replacement used when the depth surface has no storage.
    GfxDepthState noDepth;
    noDepth.depthWrite = 0;
    noDepth.depthFunc = 0;
    m_DefaultDepth = static_cast<const DeviceDepthStateGLES*>(CreateDepthState(noDepth));
    // SetBlendState replaces a requested state that writes no colour by this one, so passing from
    // one such state to another sends nothing.
    GfxBlendState noColor;
    noColor.writeMask = 0;
    m_NoColorWriteBlend = static_cast<const DeviceBlendStateGLES*>(CreateBlendState(noColor));
    CreateBlendState(GfxBlendState());
    CreateStencilState(GfxStencilState());
    CreateRasterState(GfxRasterState());
    InvalidateState();
    m_Initialized = true;
    SetGlobalDepthBias(0.0f, 0.0f);
    return true;
}

// Sets the records to the defaults without sending anything to GL, so it has to follow
// m_API.ResetState, as both callers do. Called alone it would make later Set calls skip changes
// that GL still needs.
void GfxDeviceGLES::ResetStateBlock()
{
    for (TextureUnitRecord& unit : m_TextureUnits)
        unit = TextureUnitRecord();
    // -1 stands for no known active unit.
    m_ActiveUnit = -1;
    if (m_DefaultDepth == nullptr)
        return;
    m_CurrentDepth = m_DefaultDepth;
    m_CurrentBlend = static_cast<const DeviceBlendStateGLES*>(CreateBlendState(GfxBlendState()));
    m_CurrentStencil = static_cast<const DeviceStencilStateGLES*>(CreateStencilState(GfxStencilState()));
    m_CurrentStencilRef = 0;
    m_CurrentRaster = static_cast<const DeviceRasterStateGLES*>(CreateRasterState(GfxRasterState()));
}

// Drops what the device believes about GL and starts from the defaults. The program is forgotten
// too, so shaders have to be set again before the next draw can upload matrices. Front face is
// sent at once because it has no cached GL value to compare with.
void GfxDeviceGLES::InvalidateState()
{
    GfxThreadableDevice::InvalidateState();
    m_API.VertexInputDirty() = GLESEntryPoints::kVertexInputDirtyBits;
    m_API.ResetState(m_ContextRecord != nullptr ? &m_ContextRecord->gl : nullptr);
    ResetStateBlock();
    m_Program = nullptr;
    m_ProgramParams = nullptr;
    ApplyFrontFace();
    if (m_ContextRecord != nullptr)
        m_ContextRecord->framebuffer.InvalidateState();
}

void GfxDeviceGLES::BeginPluginEvent()
{
    // Target changes are bound lazily, so without this the plugin would draw into the framebuffer
    // that was bound before.
    GetFramebufferState().Apply(*this);
}

void GfxDeviceGLES::EndPluginEvent()
{
    // The plugin may have changed GL state without the wrapper seeing it, so the records can no
    // longer be relied on.
    InvalidateState();
}

void GfxDeviceGLES::BlendBarrier()
{
    // Advanced blend equations read the framebuffer. Without the coherent variant, overlapping
    // draws need a barrier between them to see each other's result.
    if (m_Caps->hasAdvancedBlend && !m_Caps->hasAdvancedBlendCoherent)
        GLF(glBlendBarrier)();
}

// Finds or makes the record of a context and makes the device's records describe it. The GL
// context itself must already be current, as a new record creates its vertex array in it. Records
// are held through unique_ptr, so the raw pointers kept here stay valid while the map changes.
void GfxDeviceGLES::SetActiveContext(void* context)
{
    ContextRecordGLES* record = nullptr;
    if (context == kMasterContextKey && m_MasterRecord != nullptr)
    {
        record = m_MasterRecord;
        context = m_MasterKey;
    }
    else if (context == m_CurrentKey && m_ContextRecord != nullptr)
        record = m_ContextRecord;
    else
    {
        auto found = m_Contexts.find(context);
        if (found == m_Contexts.end())
        {
            std::unique_ptr<ContextRecordGLES> created(new ContextRecordGLES());
            // Vertex array objects are not shared between contexts, so each record needs its own
            // default one.
            if (m_Caps->gles.hasVertexArrayObject)
                created->gl.defaultVertexArray = m_API.GenVertexArray();
            found = m_Contexts.emplace(context, std::move(created)).first;
            if (m_MasterRecord == nullptr)
            {
                m_MasterRecord = found->second.get();
                m_MasterKey = context;
            }
        }
        record = found->second.get();
    }
    m_CurrentKey = context;
    m_ContextRecord = record;
    m_API.ResetState(&record->gl);
    ResetStateBlock();
    record->framebuffer.Init(m_API, 0);
    SetBackBufferSurfaces(&GetWindowColorSurfaceGLES(), &GetWindowDepthSurfaceGLES());
}

void* GfxDeviceGLES::GetContextHandle()
{
    return m_ContextRecord != nullptr ? m_ContextRecord->framebuffer.GetContextHandle() : nullptr;
}

void GfxDeviceGLES::SetLineSmoothing(bool enable)
{
    if (!m_Caps->gles.hasPolygonMode)
        return;
    if (enable)
        m_API.Enable(kCapLineSmooth);
    else
        m_API.Disable(kCapLineSmooth);
}

// Rebuilds the device after a context loss. Old GL names are forgotten, not deleted, because the
// new context may hand out the same numbers for other objects. Forgetting comes first, then new
// storage, and a full InvalidateState closes the work.
void GfxDeviceGLES::ReloadResources()
{
    // The skinning programs went with the context; they are built again on the next skin.
    if (m_Skinning != nullptr)
        m_Skinning->ForgetResources();
    // Compute buffers lose their contents with the context: their buffers go back to the pool
    // (which is dropped below) and they start again zeroed, at their size.
    for (auto& entry : m_ComputeBuffers)
    {
        // ForgetName comes before Release so that the pool does not get a buffer with a dead name.
        entry.second.buffer->ForgetName();
        entry.second.buffer->Release();
        entry.second.buffer = nullptr;
    }
    for (uint32_t& scratch : m_CounterScratch)
        scratch = 0;
    BufferManagerGLES::ForgetAll();
    // A second loop is needed: a buffer acquired before ForgetAll would be dropped along with the
    // old pool.
    for (auto& entry : m_ComputeBuffers)
    {
        ComputeBufferGLES& record = entry.second;
        const int size = record.count * record.stride;
        record.buffer = BufferManagerGLES::Get().Acquire(size, 7);
        record.buffer->CreateStorage(size, std::vector<uint8_t>(size_t(size), 0).data());
        // The new storage holds no shader writes, so there is nothing for a barrier to wait for.
        record.barrierTime = 0;
    }
    ReleaseDynamicVBO();
    // The engine rebuilds its textures, shaders and render textures on the new context.
    ReloadDeviceResources(7);
    for (auto& entry : m_Contexts)
    {
        entry.second->framebuffer.ForgetCache();
        m_API.BindVertexArray(entry.second->gl.defaultVertexArray);
    }
    // Without a current key, the next SetActiveContext with a real handle looks its record up
    // instead of taking the shortcut for an unchanged context.
    m_CurrentKey = nullptr;
    InvalidateState();
}

// ---- render states ----

const DeviceBlendState* GfxDeviceGLES::CreateBlendState(const GfxBlendState& state)
{
    // Equal descriptions give the same object, which is what lets the Set methods compare
    // pointers. The map's elements do not move, so a returned pointer stays good as further states
    // are added.
    auto found = m_BlendStates.find(state);
    if (found != m_BlendStates.end())
        return &found->second;
    DeviceBlendStateGLES record;
    record.sourceState = state;
    // Indices beyond the tables fall back to GL_ONE and GL_FUNC_ADD instead of reading past their
    // ends.
    auto factor = [](uint8_t f) { return f < 11 ? kGLESBlendFactors[f] : uint32_t(GL_ONE); };
    auto op = [](uint8_t o) { return o < 36 ? kGLESBlendOps[o] : uint32_t(GL_FUNC_ADD); };
    record.glSrc = factor(state.srcBlend);
    record.glDst = factor(state.dstBlend);
    record.glSrcAlpha = factor(state.srcBlendAlpha);
    record.glDstAlpha = factor(state.dstBlendAlpha);
    record.glOp = op(state.blendOp);
    record.glOpAlpha = op(state.blendOpAlpha);
    // Bit 1 marks a min or max operation (3 or 4) and bit 2 an advanced one (21 to 35), in either
    // colour or alpha. ApplyBlendState tests these bits against the capabilities before it sends
    // an equation. An operation of 4 in colour with 0 in alpha gives mode 1.
    auto minMax = [](uint8_t o) { return o == 3 || o == 4; };
    auto advanced = [](uint8_t o) { return o >= 21 && o <= 35; };
    record.mode = (minMax(state.blendOp) || minMax(state.blendOpAlpha) ? 1u : 0u) |
        (advanced(state.blendOp) || advanced(state.blendOpAlpha) ? 2u : 0u);
    return &m_BlendStates.emplace(state, record).first->second;
}

const DeviceDepthState* GfxDeviceGLES::CreateDepthState(const GfxDepthState& state)
{
    auto found = m_DepthStates.find(state);
    if (found != m_DepthStates.end())
        return &found->second;
    DeviceDepthStateGLES record;
    record.sourceState = state;
    // Function 0 is also looked up here, but SetDepthState disables the test for it and does not
    // send the GL value.
    record.glFunc = state.depthFunc < 9 ? kGLESCompareFunctions[state.depthFunc] : uint32_t(GL_ALWAYS);
    return &m_DepthStates.emplace(state, record).first->second;
}

const DeviceStencilState* GfxDeviceGLES::CreateStencilState(const GfxStencilState& state)
{
    auto found = m_StencilStates.find(state);
    if (found != m_StencilStates.end())
        return &found->second;
    DeviceStencilStateGLES record;
    record.sourceState = state;
    GLESStencilState& gl = record.gl;
    gl.enabled = state.stencilEnable != 0;
    // Index 0 of the arrays below is the front face and index 1 the back. Both are filled from the
    // description, so the two-sided form covers equal faces as well.
    gl.twoSided = true;
    gl.readMask = state.readMask;
    gl.writeMask = state.writeMask;
    gl.func[0] = state.stencilFuncFront;
    gl.func[1] = state.stencilFuncBack;
    gl.passOp[0] = state.stencilPassOpFront;
    gl.passOp[1] = state.stencilPassOpBack;
    gl.failOp[0] = state.stencilFailOpFront;
    gl.failOp[1] = state.stencilFailOpBack;
    gl.depthFailOp[0] = state.stencilZFailOpFront;
    gl.depthFailOp[1] = state.stencilZFailOpBack;
    return &m_StencilStates.emplace(state, record).first->second;
}

const DeviceRasterState* GfxDeviceGLES::CreateRasterState(const GfxRasterState& state)
{
    auto found = m_RasterStates.find(state);
    if (found != m_RasterStates.end())
        return &found->second;
    DeviceRasterStateGLES record;
    record.sourceState = state;
    return &m_RasterStates.emplace(state, record).first->second;
}

void GfxDeviceGLES::SetBlendState(const DeviceBlendState* requested)
{
    const DeviceBlendStateGLES* state = static_cast<const DeviceBlendStateGLES*>(requested);
    if (state == nullptr)
        return;
    // The pending targets are asked, not the bound ones, because a requested target may not have
    // reached GL yet.
    const RenderTargetSetup& active = GetFramebufferState().GetPending();
    if (active.color[0] != nullptr && (active.color[0]->createFlags & kSurfaceRecordOnly))
    {
        // The surface has no storage to write to, so the state is exchanged for a copy with its
        // write mask cleared. The copy goes through the cache, so repeated requests find the same
        // object.
        GfxBlendState masked = state->sourceState;
        masked.writeMask = 0;
        state = static_cast<const DeviceBlendStateGLES*>(CreateBlendState(masked));
    }
    else if (state->sourceState.writeMask == 0)
        state = m_NoColorWriteBlend;
    if (state == m_CurrentBlend)
        return;
    const DeviceBlendStateGLES* previous = m_CurrentBlend;
    m_CurrentBlend = state;
    ApplyBlendState(state, previous);
}

// Sends the difference between two states. A null previous means that nothing is known, and the
// mask, the blend switch and alpha to coverage are then all sent.
void GfxDeviceGLES::ApplyBlendState(const DeviceBlendStateGLES* state, const DeviceBlendStateGLES* previous)
{
    const GfxBlendState& s = state->sourceState;
    const GfxBlendState* p = previous != nullptr ? &previous->sourceState : nullptr;
    // Bit 8 is red, 4 green, 2 blue and 1 alpha: a mask of 0xF writes everything and 1 writes
    // alpha alone.
    if (p == nullptr || p->writeMask != s.writeMask)
        GLF(glColorMask)((s.writeMask & 8) != 0, (s.writeMask & 4) != 0, (s.writeMask & 2) != 0, (s.writeMask & 1) != 0);
    const bool wasOn = p != nullptr && !BlendingOff(*p);
    if (BlendingOff(s))
    {
        if (wasOn || p == nullptr)
            m_API.Disable(kGLESCapBlend);
    }
    else
    {
        if (!wasOn)
            m_API.Enable(kGLESCapBlend);
        // While blending is off, factor changes are not sent. Going from state A to an opaque
        // state and then to B, GL still holds the factors of A, so switching on sends them without
        // comparing. The equation below follows the same rule.
        if (!wasOn || previous->glSrc != state->glSrc || previous->glDst != state->glDst ||
            previous->glSrcAlpha != state->glSrcAlpha || previous->glDstAlpha != state->glDstAlpha)
            GLF(glBlendFuncSeparate)(state->glSrc, state->glDst, state->glSrcAlpha, state->glDstAlpha);
        if (!wasOn || p->blendOp != s.blendOp || p->blendOpAlpha != s.blendOpAlpha)
        {
            // Advanced equations have no separate alpha form, so the single-equation call is used.
            // Where the context lacks the operation, the equation stays as it was.
            if ((state->mode & 2) != 0)
            {
                if (m_Caps->hasAdvancedBlend)
                    GLF(glBlendEquation)(state->glOp);
            }
            else if ((state->mode & 1) == 0 || m_Caps->hasBlendMinMax)
                GLF(glBlendEquationSeparate)(state->glOp, state->glOpAlpha);
        }
    }
    // Alpha to coverage follows the description; the GL state is kept by the wrapper's cache.
    if (p == nullptr || p->alphaToMask != s.alphaToMask)
    {
        if (s.alphaToMask)
            m_API.Enable(kCapSampleAlphaToCoverage);
        else
            m_API.Disable(kCapSampleAlphaToCoverage);
    }
}

void GfxDeviceGLES::SetDepthState(const DeviceDepthState* requested)
{
    const DeviceDepthStateGLES* state = static_cast<const DeviceDepthStateGLES*>(requested);
    if (state == nullptr)
        return;
    // As with blending, the pending depth surface decides. A surface without storage gets the
    // default state, which neither tests nor writes.
    const RenderSurfaceHandle depth = GetFramebufferState().GetPending().depth;
    if (depth != nullptr && (depth->createFlags & kSurfaceRecordOnly))
        state = m_DefaultDepth;
    if (state == m_CurrentDepth)
        return;
    const DeviceDepthStateGLES* previous = m_CurrentDepth;
    m_CurrentDepth = state;
    const GfxDepthState& s = state->sourceState;
    // -1 differs from each real function, so an unknown previous state makes the code below send
    // its setting.
    const int previousFunc = previous != nullptr ? previous->sourceState.depthFunc : -1;
    if (s.depthFunc != previousFunc)
    {
        if (s.depthFunc != 0)
        {
            // True for an unknown state (-1) and for a disabled test (0). Between two enabled
            // functions only glDepthFunc is sent.
            if (previousFunc <= 0)
                m_API.Enable(kGLESCapDepthTest);
            GLF(glDepthFunc)(state->glFunc);
        }
        else
            m_API.Disable(kGLESCapDepthTest);
    }
    if (previous == nullptr || previous->sourceState.depthWrite != s.depthWrite)
        GLF(glDepthMask)(s.depthWrite != 0);
}

void GfxDeviceGLES::SetStencilState(const DeviceStencilState* requested, int32_t stencilRef)
{
    const DeviceStencilStateGLES* state = static_cast<const DeviceStencilStateGLES*>(requested);
    // GL takes the reference value together with the stencil function, so a new reference needs a
    // send even when the state object is the same.
    if (state == nullptr || (state == m_CurrentStencil && stencilRef == m_CurrentStencilRef))
        return;
    m_CurrentStencil = state;
    m_CurrentStencilRef = stencilRef;
    m_API.ApplyStencilState(&state->gl, stencilRef);
}

void GfxDeviceGLES::SetRasterState(const DeviceRasterState* requested)
{
    if (requested == nullptr)
        return;
    // Works on a copy: the global bias and the forced cull mode are folded in, and the result is
    // looked up as a state of its own. With a state bias of 2 and a global bias of 1.0, the object
    // made current has a bias of 3. The cast drops the fraction of the global bias.
    GfxRasterState s = requested->sourceState;
    const float bias = GetGlobalDepthBias(), slope = GetGlobalSlopeDepthBias();
    if (bias != 0.0f || slope != 0.0f)
    {
        s.depthBias += int32_t(bias);
        s.slopeDepthBias += slope;
    }
    if (GetForceCullMode() != -1)
        s.cullMode = GetForceCullMode();
    const DeviceRasterStateGLES* state = static_cast<const DeviceRasterStateGLES*>(CreateRasterState(s));
    if (state == m_CurrentRaster)
        return;
    const DeviceRasterStateGLES* previous = m_CurrentRaster;
    m_CurrentRaster = state;
    if (previous == nullptr || previous->sourceState.cullMode != s.cullMode)
        m_API.SetCullMode(s.cullMode);
    if (previous == nullptr || previous->sourceState.depthBias != s.depthBias || previous->sourceState.slopeDepthBias != s.slopeDepthBias)
    {
        if (s.depthBias != 0 || s.slopeDepthBias != 0.0f)
        {
            // GL takes the slope factor first and the constant units second. With both at zero the
            // offset is disabled instead.
            GLF(glPolygonOffset)(s.slopeDepthBias, float(s.depthBias));
            m_API.Enable(kGLESCapPolygonOffsetFill);
        }
        else
            m_API.Disable(kGLESCapPolygonOffsetFill);
    }
}

void GfxDeviceGLES::SetForceCullMode(int32_t cullMode)
{
    if (cullMode == GetForceCullMode())
        return;
    StoreForceCullMode(cullMode);
    if (m_CurrentRaster != nullptr)
    {
        // The current state object already holds any override; its description is re-derived.
        const DeviceRasterState* current = m_CurrentRaster;
        m_CurrentRaster = nullptr;
        SetRasterState(current);
    }
}

void GfxDeviceGLES::ApplyFrontFace()
{
    // The two flags cancel each other: with both set or both clear the front face is clockwise,
    // and with one of them set it is counter-clockwise. A mirrored world matrix reverses the
    // winding of its triangles.
    GLF(glFrontFace)(m_UserBackfaceFlag == m_Mirrored ? GL_CW : GL_CCW);
}

void GfxDeviceGLES::SetUserBackfaceMode(bool flip)
{
    if (flip == m_UserBackfaceFlag)
        return;
    m_UserBackfaceFlag = flip;
    StoreUserBackfaceMode(flip);
    ApplyFrontFace();
}

void GfxDeviceGLES::SetBackfaceMode(bool mirrored)
{
    if (mirrored == m_Mirrored)
        return;
    m_Mirrored = mirrored;
    ApplyFrontFace();
}

// ---- matrices ----

void GfxDeviceGLES::SetWorldMatrix(const float matrix[16])
{
    // The change is only marked; the product and the uniforms follow at the next draw, so several
    // calls between two draws cost one upload.
    std::memcpy(m_World.GetPtr(), matrix, sizeof(float) * 16);
    m_MatrixDirty |= kWorldDirty;
}

void GfxDeviceGLES::SetViewMatrix(const float matrix[16])
{
    std::memcpy(m_View.GetPtr(), matrix, sizeof(float) * 16);
    m_ViewProjection = Multiply(m_Projection, m_View);
    // Setting the view resets the world matrix, so a caller has to set the world after the view.
    m_World.SetIdentity();
    m_MatrixDirty |= kWorldDirty | kViewDirty;
}

void GfxDeviceGLES::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_MatrixDirty |= kProjectionDirty;
}

const float* GfxDeviceGLES::GetWorldViewMatrix() const
{
    // Rebuilds the product only when the world or the view changed and clears both bits, although
    // the method is const. Code that still needs the bits must copy them before calling.
    if (m_MatrixDirty & (kWorldDirty | kViewDirty))
    {
        m_WorldView = Multiply(m_View, m_World);
        m_MatrixDirty &= ~uint32_t(kWorldDirty | kViewDirty);
    }
    return m_WorldView.GetPtr();
}

void GfxDeviceGLES::SetViewport(const RectInt& rect)
{
    // Kept here for GetViewport; the framebuffer state holds the rectangle to be sent when the
    // targets are applied.
    m_Viewport = rect;
    GetFramebufferState().SetViewport(rect);
}

void GfxDeviceGLES::SetScissorRect(const RectInt& rect)
{
    // The test is switched on at once, while the rectangle waits in the framebuffer state for the
    // next Apply.
    if (!m_ScissorEnabled)
    {
        m_API.Enable(kGLESCapScissorTest);
        m_ScissorEnabled = true;
    }
    m_Scissor = rect;
    GetFramebufferState().SetScissor(rect);
}

void GfxDeviceGLES::DisableScissor()
{
    if (!m_ScissorEnabled)
        return;
    m_API.Disable(kGLESCapScissorTest);
    m_ScissorEnabled = false;
}

// Sends the matrices that depend on what changed. A binding with a constant buffer is written to
// that buffer's CPU copy, which UploadConstantBuffers sends afterwards; the others go straight to
// the current program, so the program has to be bound by now.
void GfxDeviceGLES::UploadBuiltinMatrices()
{
    // The flags are copied first because GetWorldViewMatrix clears the world and view bits, which
    // are tested again below.
    const uint32_t dirty = m_MatrixDirty;
    if (dirty & (kWorldDirty | kViewDirty))
        GetWorldViewMatrix();
    if (m_ProgramParams == nullptr || dirty == 0)
        return;
    const BuiltinMatrixBinding* bindings = m_ProgramParams->GetBuiltinMatrices();
    auto upload = [&](int slot, const Matrix4x4f& m) {
        const BuiltinMatrixBinding& b = bindings[slot];
        if (b.location < 0)
            return;
        if (b.constantBuffer != 0)
        {
            // The key packs the name into the low 16 bits and the size into the high 16, as in
            // RegisterConstantBuffer. Name 5 with 256 bytes is 0x01000005 and is split back into
            // those two values. Passing -1 leaves the buffer's binding as it is.
            const uint32_t key = uint32_t(b.constantBuffer);
            const int index = FindConstantBuffer(int32_t(key & 0xFFFF), int32_t(key >> 16), -1);
            if (index >= 0)
                SetConstantBufferBytes(index, b.location, m.GetPtr(), 64);
            return;
        }
        GLF(glUniformMatrix4fv)(b.location, 1, GL_FALSE, m.GetPtr());
    };
    auto inverse = [&](const Matrix4x4f& m) {
        Matrix4x4f out;
        // The affine inverse is tried first and the full one only when it fails. A matrix with no
        // inverse yields identity, and the flag keeps the warning from repeating at each draw.
        if (InvertMatrix4x4Affine(m, out) || InvertMatrix4x4Full(m, out))
            return out;
        if (!m_SingularWorldLogged)
        {
            m_SingularWorldLogged = true;
            WarningString("A world matrix without an inverse was drawn with; its inverse matrices are uploaded as identity");
        }
        out.SetIdentity();
        return out;
    };
    // Depends on world, view and projection alike, so it is sent whenever one of them is marked.
    upload(kMatrixMVP, Multiply(m_Projection, m_WorldView));
    if (dirty & (kWorldDirty | kViewDirty))
    {
        upload(kMatrixMV, m_WorldView);
        upload(kMatrixTransposeMV, Transposed(m_WorldView));
        // The location is tested before the call so that the inverse is not computed for a program
        // that does not use it.
        if (bindings[kMatrixInvTransMV].location >= 0)
            upload(kMatrixInvTransMV, Transposed(inverse(m_WorldView)));
    }
    if (dirty & kWorldDirty)
    {
        upload(kMatrixObjectToWorld, m_World);
        if (bindings[kMatrixWorldToObject].location >= 0)
            upload(kMatrixWorldToObject, inverse(m_World));
    }
}

// Brings GL up to date just before a draw. Targets come first; matrices come before constant
// buffers because a matrix may be written into one, and after UploadConstantBuffers it would miss
// this draw. Barriers are flushed last, when the random-write targets have been bound.
void GfxDeviceGLES::BeforeDrawCall()
{
    GetFramebufferState().Apply(*this);
    UploadBuiltinMatrices();
    UploadConstantBuffers();
    if (m_Caps->hasComputeShaders)
    {
        if (HasRandomWriteTargets())
            BindRandomWriteTargets();
        FlushPendingBarriers();
    }
}

// ---- constant buffers ----

void GfxDeviceGLES::RegisterConstantBuffer(int32_t nameID, int32_t sizeBytes)
{
    // The key holds 16 bits each of name and size. Registering the same pair again changes
    // nothing, so the existing contents and binding survive.
    const uint32_t key = (uint32_t(nameID) & 0xFFFF) | (uint32_t(sizeBytes) << 16);
    for (const ConstantBufferGLES& buffer : m_ConstantBuffers)
        if (buffer.key == key)
            return;
    ConstantBufferGLES buffer;
    buffer.key = key;
    buffer.data.assign(size_t(std::max(sizeBytes, 0)), 0);
    // The wrapper's plain buffer calls take the plain kinds; the buffer binds as a uniform buffer later.
    buffer.glName = m_API.CreateBuffer(kGLESBufferCopyWrite, buffer.data.size(), nullptr, GL_DYNAMIC_DRAW);
    buffer.binding = -1;
    // The GL buffer is created without data, so the first UploadConstantBuffers has to send the
    // zeroed CPU copy.
    buffer.dirty = true;
    m_ConstantBuffers.push_back(std::move(buffer));
}

// Returns an index into m_ConstantBuffers or -1. A binding of zero or more is stored as a side
// effect and used from the next upload on. Buffers are only appended while the device lives, so an
// index stays good.
int GfxDeviceGLES::FindConstantBuffer(int32_t nameID, int32_t size, int32_t binding)
{
    const uint32_t key = (uint32_t(nameID) & 0xFFFF) | (uint32_t(size) << 16);
    for (size_t i = 0; i < m_ConstantBuffers.size(); ++i)
        if (m_ConstantBuffers[i].key == key)
        {
            if (binding >= 0)
                m_ConstantBuffers[i].binding = binding;
            return int(i);
        }
    return -1;
}

void GfxDeviceGLES::SetConstantBufferBytes(int index, int offset, const void* data, int length)
{
    // Writes outside the buffer are dropped whole, not cut short. The sum is formed in size_t, so
    // a large offset and length cannot wrap around as int.
    if (index < 0 || size_t(index) >= m_ConstantBuffers.size() || offset < 0 || length <= 0)
        return;
    ConstantBufferGLES& buffer = m_ConstantBuffers[size_t(index)];
    if (size_t(offset) + size_t(length) > buffer.data.size())
        return;
    uint8_t* at = buffer.data.data() + offset;
    // Equal bytes leave the buffer unmarked, which saves an upload when the same values are set
    // for draw after draw.
    if (std::memcmp(at, data, size_t(length)) == 0)
        return;
    std::memcpy(at, data, size_t(length));
    buffer.dirty = true;
}

void GfxDeviceGLES::UploadConstantBuffers()
{
    for (ConstantBufferGLES& buffer : m_ConstantBuffers)
    {
        if (buffer.dirty)
            m_API.BufferSubData(buffer.glName, kGLESBufferCopyWrite, 0, buffer.data.size(), buffer.data.data());
        // Bound whether or not the data changed, because the binding point may have been assigned
        // or taken by another buffer since the last draw. Buffers still at -1 belong to no binding
        // point yet.
        if (buffer.binding >= 0)
            m_API.BindUniformBuffer(buffer.binding, buffer.glName);
        buffer.dirty = false;
    }
}

// ---- programs ----

void GfxDeviceGLES::BindProgram(const GlslGpuProgramGLES* program)
{
    const uint32_t name = program != nullptr ? program->GetGLProgram() : 0;
    const bool tessellation = program != nullptr && program->HasTessellation();
    if (m_API.GetCurrentProgram() != name)
        m_API.UseProgram(name, tessellation);
    // Sent even when the program was already current, since the patch size is context state and
    // not part of the program.
    if (tessellation)
        m_API.SetPatchVertices(program->GetPatchVertices());
    // Attributes are set up for a particular program, so a program change makes the next draw
    // specify them again.
    m_API.VertexInputDirty() |= GLESEntryPoints::kVertexInputDirtyBits;
}

void GfxDeviceGLES::SetShadersThreadable(const GpuProgram* const programs[kShaderStageCount],
    const GpuProgramParameters* const params[kShaderStageCount], const uint8_t* const paramValues[kShaderStageCount])
{
    // A GLSL program holds its linked stages in one object, so slot 1 stands for the whole set and
    // the other slots are not read. A missing program or missing parameters clear the records,
    // which makes UploadBuiltinMatrices return early.
    const GpuProgram* program = programs[1];
    if (program == nullptr || program->GetKind() != kGpuProgramKindGLSL || params[1] == nullptr)
    {
        m_Program = nullptr;
        m_ProgramParams = nullptr;
        return;
    }
    const GlslGpuProgramGLES* glsl = static_cast<const GlslGpuProgramGLES*>(program);
    // The program has to be current before its parameters are applied, because glUniform calls
    // write to the current program.
    BindProgram(glsl);
    m_Program = glsl;
    m_ProgramParams = params[1];
    const_cast<GlslGpuProgramGLES*>(glsl)->ApplyParameters(*this, *params[1], paramValues[1]);
}

bool GfxDeviceGLES::IsShaderStageActive(int32_t shaderStage) const
{
    return m_Program != nullptr && m_Program->HasStage(shaderStage);
}

void GfxDeviceGLES::ApplyShaderPropertyBlock(const ShaderPropertyBlock& block)
{
    if (m_Program == nullptr || m_ProgramParams == nullptr)
        return;
    GlslGpuProgramGLES* program = const_cast<GlslGpuProgramGLES*>(m_Program);
    const ShaderPropertyBlockEntry* entries = block.GetEntries();
    for (size_t i = 0; i < block.GetEntryCount(); ++i)
    {
        const ShaderPropertyBlockEntry& entry = entries[i];
        // valueIndex counts 32-bit words. For a texture entry the first word is the texture id;
        // for the others the words are floats.
        const uint32_t* value = block.GetValues() + entry.valueIndex;
        if (entry.textureDimension != 0)
        {
            const GpuProgramParameters::TextureParameter* param = m_ProgramParams->FindTextureParam(entry.name, entry.textureDimension);
            if (param == nullptr)
                continue;
            GfxTextureParam texture{param->index, param->samplerIndex, TextureID(value[0])};
            SetTextures(kGlslStageFragment, 1, &texture);
            continue;
        }
        int32_t bufferIndex = -1;
        const GpuProgramParameters::ValueParameter* param = m_ProgramParams->FindValueParam(entry.name, &bufferIndex);
        // An index other than -1 means that the value lives in a constant buffer. Such a value has
        // no uniform location and is skipped.
        if (param == nullptr || bufferIndex != -1)
            continue;
        const float* floats = reinterpret_cast<const float*>(value);
        // Matrices are taken only as 4 x 4 and vectors only as one row; entries of another shape
        // are ignored. Vectors go through the program's own cache, matrices directly to GL.
        if (param->isMatrix && entry.rows == 4 && entry.columns == 4)
            GLF(glUniformMatrix4fv)(param->index, 1, GL_FALSE, floats);
        else if (!param->isMatrix && entry.rows == 1)
            program->SetVectorCached(param->index, param->baseType, param->columnCount, floats);
    }
}

void GfxDeviceGLES::DestroySubProgram(PassForge::SubProgram* subProgram)
{
    DeleteSubProgram(subProgram);
}

void GfxDeviceGLES::DestroyGpuProgram(GpuProgram* program)
{
    // The record is cleared before the delete, or IsShaderStageActive and the next draw would
    // follow a dangling pointer.
    if (program == m_Program)
    {
        m_Program = nullptr;
        m_ProgramParams = nullptr;
    }
    delete program;
}

// ---- buffers and draws ----

IndexBuffer* GfxDeviceGLES::CreateIndexBuffer()
{
    IndexBufferGLES* buffer = ORVIX_NEW(IndexBufferGLES, kMemGfxDevice)(3);
    LinkIndexBuffer(buffer);
    return buffer;
}

void GfxDeviceGLES::UpdateIndexBuffer(IndexBuffer* buffer, int32_t usage, int32_t mode, int32_t sizeBytes, const void* data, uint32_t)
{
    if (buffer != nullptr)
        static_cast<IndexBufferGLES*>(buffer)->Update(usage, mode, sizeBytes, data);
}

void* GfxDeviceGLES::BeginIndexBufferWrite(IndexBuffer* buffer, int32_t offsetBytes, int32_t sizeBytes)
{
    return buffer != nullptr ? static_cast<IndexBufferGLES*>(buffer)->BeginWrite(offsetBytes, sizeBytes) : nullptr;
}

void GfxDeviceGLES::EndIndexBufferWrite(IndexBuffer* buffer, int32_t bytesWritten)
{
    if (buffer != nullptr)
        static_cast<IndexBufferGLES*>(buffer)->EndWrite(bytesWritten);
}

void GfxDeviceGLES::DeleteIndexBuffer(IndexBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // The buffer leaves the device's list before it is destroyed, so the list does not keep a dead
    // entry. DeleteVertexBuffer does the same.
    UnlinkBuffer(buffer);
    ORVIX_DELETE(static_cast<IndexBufferGLES*>(buffer), kMemGfxDevice);
}

VertexBuffer* GfxDeviceGLES::CreateVertexBuffer()
{
    VertexBufferGLES* buffer = ORVIX_NEW(VertexBufferGLES, kMemGfxDevice)(0);
    LinkVertexBuffer(buffer);
    return buffer;
}

void GfxDeviceGLES::UpdateVertexBuffer(VertexBuffer* buffer, int32_t usage, int32_t mode, int32_t sizeBytes, const void* data, uint32_t)
{
    if (buffer != nullptr)
        static_cast<VertexBufferGLES*>(buffer)->Update(usage, mode, sizeBytes, data);
}

void* GfxDeviceGLES::BeginVertexBufferWrite(VertexBuffer* buffer, int32_t offsetBytes, int32_t sizeBytes)
{
    return buffer != nullptr ? static_cast<VertexBufferGLES*>(buffer)->BeginWrite(offsetBytes, sizeBytes) : nullptr;
}

void GfxDeviceGLES::EndVertexBufferWrite(VertexBuffer* buffer, int32_t bytesWritten)
{
    if (buffer != nullptr)
        static_cast<VertexBufferGLES*>(buffer)->EndWrite(bytesWritten);
}

void GfxDeviceGLES::DeleteVertexBuffer(VertexBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    UnlinkBuffer(buffer);
    ORVIX_DELETE(static_cast<VertexBufferGLES*>(buffer), kMemGfxDevice);
}

VertexDeclaration* GfxDeviceGLES::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    return m_VertexDeclarations.GetVertexDeclaration(layout);
}

// Draws several ranges from one set of streams. Attributes and per-draw state are prepared once,
// and each range then issues its own call. Nothing is drawn without a declaration or ranges.
void GfxDeviceGLES::DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int32_t streamCount,
    const DrawBuffersRange* ranges, int32_t rangeCount, VertexDeclaration* declaration, const VertexChannelBindings& channels)
{
    if (declaration == nullptr || ranges == nullptr || rangeCount <= 0)
        return;
    FrameTraceMark("GfxDeviceGLES::DrawBuffers");
    enum { kMaxStreams = 8 };
    VertexStreamGLES glStreams[kMaxStreams] = {};
    // Streams beyond the eighth are ignored, which keeps the index inside glStreams.
    const int count = std::clamp(int(streamCount), 0, int(kMaxStreams));
    for (int i = 0; i < count; ++i)
    {
        const VertexBufferGLES* vb = static_cast<const VertexBufferGLES*>(streams[i].buffer);
        glStreams[i] = VertexStreamGLES{vb != nullptr ? vb->GetDataBuffer() : nullptr, streams[i].stride};
    }
    // The largest count over the ranges is passed on, as the attributes are set up once for all of
    // them.
    int maxVertices = 0;
    for (int r = 0; r < rangeCount; ++r)
        maxVertices = std::max(maxVertices, ranges[r].vertexCount);
    const bool baseVertexDraws = m_Caps->gles.hasBaseVertex;
    // Without base-vertex draws the attribute pointers carry the offset. For ranges with base
    // vertices 0, 0 and 100, they are set here for 0 and moved once, before the third range.
    int attributeBase = baseVertexDraws ? 0 : ranges[0].baseVertex;
    SetVertexAttributes(m_API, *this, channels, declaration->layout, glStreams, attributeBase, count, maxVertices);
    BeforeDrawCall();

    IndexBufferGLES* ib = static_cast<IndexBufferGLES*>(indexBuffer);
    for (int r = 0; r < rangeCount; ++r)
    {
        const DrawBuffersRange& range = ranges[r];
        if (m_Program != nullptr && m_Program->HasStage(kGlslStageGeometry) && m_Program->GetGeometryInput() != range.topology)
            LogMessageOnce("The given primitive topology does not match with the topology expected by the geometry shader", kError, 0);
        // Each range draws from its own base vertex: by the draw call where the context has base-vertex
        // draws, else by pointing the attributes at it.
        if (!baseVertexDraws && range.baseVertex != attributeBase)
        {
            attributeBase = range.baseVertex;
            SetVertexAttributes(m_API, *this, channels, declaration->layout, glStreams, attributeBase, count, maxVertices);
        }
        // Without an index buffer, or with one that holds no data yet, the range is drawn as a
        // plain run of vertices.
        if (ib != nullptr && ib->GetDataBuffer() != nullptr)
        {
            m_API.BindElementArrayBuffer(ib->GetDataBuffer()->GetGLName());
            m_API.DrawElements(range.topology, size_t(range.firstIndexByte), range.indexCount,
                baseVertexDraws ? range.baseVertex : 0, range.instanceCount);
        }
        else
            m_API.DrawArrays(range.topology, range.firstVertex, range.vertexCount, range.instanceCount);
        const int n = ib != nullptr ? range.indexCount : range.vertexCount;
        m_Stats.AddDrawCall(GetPrimitiveCount(range.topology, n), range.vertexCount, r == 0 ? 1 : 0);
    }
    // The uses are recorded after the draws were issued, once for each buffer and not once for
    // each range.
    if (ib != nullptr)
        ib->RecordRender();
    for (int i = 0; i < count; ++i)
        if (glStreams[i].buffer != nullptr)
            glStreams[i].buffer->RecordRender();
}

void GfxDeviceGLES::DrawNullGeometry(int32_t topology, int32_t vertexCount, int32_t instanceCount)
{
    // No vertex streams are set up, so the vertex shader has to produce its positions without
    // them. The statistics are not touched.
    BeforeDrawCall();
    m_API.DrawArrays(topology, 0, vertexCount, instanceCount);
}

DynamicVBO* GfxDeviceGLES::CreateDynamicVBO()
{
    return ORVIX_NEW(GenericDynamicVBO, kMemGfxDevice)(*this, 2, 0, 0);
}

// ---- textures ----

TextureRecordGLES* GfxDeviceGLES::FindTextureRecord(TextureID texture) const
{
    // The id map stores the record's address as an integer. Id 0 means no texture and is answered
    // without asking the map.
    return texture != 0 ? reinterpret_cast<TextureRecordGLES*>(TextureIdMap::Query(texture)) : nullptr;
}

// A new record has no GL name yet; that comes from GetOrCreateGLTexture or PrepareWholeUpload. It
// is also entered in m_TextureRecords, through which the destructor finds records that were not
// deleted.
TextureRecordGLES* GfxDeviceGLES::FindOrCreateTextureRecord(TextureID texture)
{
    if (texture == 0 || !TextureIdMap::Exists())
        return nullptr;
    TextureRecordGLES* record = FindTextureRecord(texture);
    if (record == nullptr)
    {
        record = ORVIX_NEW(TextureRecordGLES, kMemGfxDevice)();
        record->id = texture;
        TextureIdMap::Update(texture, reinterpret_cast<intptr_t>(record));
        m_TextureRecords.insert(record);
    }
    return record;
}

uint32_t GfxDeviceGLES::GetOrCreateGLTexture(TextureID texture, int dimension)
{
    TextureRecordGLES* record = FindOrCreateTextureRecord(texture);
    if (record == nullptr)
        return 0;
    if (record->glName == 0)
    {
        // The dimension counts only at creation. A texture that already has a name keeps the
        // dimension it was made with.
        record->glName = m_API.GenTexture(dimension);
        record->dimension = dimension;
    }
    return record->glName;
}

// Prepares a texture for an upload of its full contents. With an equal shape the old storage is
// reused and outStorageMade is true. With another shape, for example 256 x 256 becoming 512 x 512,
// the name is replaced. A texture without a name gets one. It returns 0 when there is no record to
// work with.
uint32_t GfxDeviceGLES::PrepareWholeUpload(TextureID texture, const TextureRecordGLES::Shape& shape, bool& outStorageMade)
{
    outStorageMade = false;
    TextureRecordGLES* record = FindOrCreateTextureRecord(texture);
    if (record == nullptr)
        return 0;
    if (record->glName != 0 && record->uploaded.format != 0 && !record->native)
    {
        if (record->uploaded == shape)
        {
            outStorageMade = true;
            return record->glName;
        }
        // Storage of another shape cannot be respecified: the texture moves to a fresh name, with
        // the sampler settings it had.
        for (TextureUnitRecord& unit : m_TextureUnits)
            if (unit.name == record->glName)
                unit = TextureUnitRecord();
        int32_t old = int32_t(record->glName);
        m_API.DeleteGLTexture(old);
        record->glName = 0;
    }
    if (record->glName == 0)
    {
        record->glName = m_API.GenTexture(shape.dimension);
        record->dimension = shape.dimension;
        // Sampler settings belong to the GL texture and went with the old name, so the ones kept
        // in the record are applied to the new one.
        if (record->hasParams && record->glName != 0)
        {
            BindTextureUnit(record->glName, shape.dimension, 0, 4);
            m_API.SetTextureSamplerParams(record->glName, shape.dimension, record->filterMode, record->wrapMode, record->anisoLevel,
                record->mipBias, record->hasMipMaps);
        }
    }
    record->uploaded = shape;
    return record->glName;
}

// Binds a texture and, where sampler objects are in use, the sampler that goes with it. Kinds 0 to
// 3 pick one of four shared samplers, created at first use. Another kind, such as the 4 passed by
// the texture calls, binds sampler 0, so that the texture's own settings apply.
void GfxDeviceGLES::BindTextureUnit(uint32_t name, int dimension, int unit, int samplerKind)
{
    if (unit < 0 || unit >= GLESEntryPoints::kMaxTextureUnits)
        return;
    TextureUnitRecord& record = m_TextureUnits[unit];
    m_ActiveUnit = unit;
    // The sampler is touched only when the kind changes on this unit.
    if (record.samplerKind != samplerKind && m_Caps->hasComputeShaders && m_Caps->gles.hasSamplerObjects)
    {
        static const int kFilter[4] = {0, 1, 0, 1};
        static const int kWrap[4] = {1, 1, 0, 0};
        uint32_t sampler = 0;
        if (samplerKind >= 0 && samplerKind < 4)
        {
            if (m_Samplers[samplerKind] == 0)
                m_Samplers[samplerKind] = m_API.CreateSampler(kFilter[samplerKind], kWrap[samplerKind], 1);
            sampler = m_Samplers[samplerKind];
        }
        m_API.BindSampler(unit, sampler);
    }
    record.samplerKind = samplerKind;
    // The wrapper skips a texture its unit already holds.
    m_API.BindTexture(unit, name, dimension);
    record.name = name;
    record.dimension = dimension;
}

void GfxDeviceGLES::SetTextures(int32_t, int32_t count, const GfxTextureParam* textures)
{
    for (int32_t i = 0; i < count; ++i)
    {
        // An unknown id binds name 0 to its unit, so the unit does not keep the texture of an
        // earlier draw.
        const TextureRecordGLES* record = FindTextureRecord(textures[i].textureID);
        // A texture a shader wrote since the last texture-fetch barrier needs one before it is sampled.
        if (record != nullptr && record->barrierTime > m_LastBarrier[BarrierSlot(GL_TEXTURE_FETCH_BARRIER_BIT)])
            m_PendingBarriers |= GL_TEXTURE_FETCH_BARRIER_BIT;
        BindTextureUnit(record != nullptr ? record->glName : 0, record != nullptr ? record->dimension : 2, textures[i].textureUnit, 4);
    }
}

void GfxDeviceGLES::SetTextureParams(TextureID texture, int32_t dimension, int32_t filterMode, int32_t wrapMode, int32_t anisoLevel,
    float mipBias, bool hasMipMaps, int32_t)
{
    const uint32_t name = GetOrCreateGLTexture(texture, dimension);
    if (name == 0)
        return;
    // Filter mode 2 needs mip levels; GL treats a texture that lacks the levels its filter asks
    // for as incomplete. Mode 1 is used instead, and that lowered value is what gets recorded.
    if (!hasMipMaps && filterMode == 2)
        filterMode = 1;
    if (TextureRecordGLES* record = FindTextureRecord(texture))
    {
        // The record keeps the settings for PrepareWholeUpload, which may have to move the texture
        // to a fresh name.
        record->hasParams = true;
        record->filterMode = filterMode;
        record->wrapMode = wrapMode;
        record->anisoLevel = anisoLevel;
        record->mipBias = mipBias;
        record->hasMipMaps = hasMipMaps;
    }
    BindTextureUnit(name, dimension, 0, 4);
    m_API.SetTextureSamplerParams(name, dimension, filterMode, wrapMode, anisoLevel, mipBias, hasMipMaps);
}

void GfxDeviceGLES::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, int32_t dimension)
{
    if (TextureRecordGLES* record = FindOrCreateTextureRecord(texture))
    {
        // The caller keeps ownership of the GL texture. The native flag stops DeleteTexture,
        // PrepareWholeUpload and the destructor from deleting the name.
        record->glName = uint32_t(nativeTexture);
        record->dimension = dimension;
        record->native = true;
    }
}

void GfxDeviceGLES::UnregisterNativeTexture(TextureID texture)
{
    TextureRecordGLES* record = FindTextureRecord(texture);
    if (record == nullptr)
        return;
    TextureIdMap::Remove(texture);
    m_TextureRecords.erase(record);
    ORVIX_DELETE(record, kMemGfxDevice);
}

intptr_t GfxDeviceGLES::GetNativeTexturePointer(TextureID texture)
{
    const TextureRecordGLES* record = FindTextureRecord(texture);
    return record != nullptr ? intptr_t(record->glName) : 0;
}

void GfxDeviceGLES::UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data, int32_t dataSize, int32_t width,
    int32_t height, int32_t format, int32_t mipCount, uint32_t, int32_t, int32_t colorSpace)
{
    // The size is converted to size_t below, where a negative value would turn into a huge one.
    if (dataSize < 0)
        return;
    bool storageMade = false;
    // The colour space is part of the shape, because sRGB and linear storage use different
    // internal formats. Switching it therefore gives the texture a new name.
    const uint32_t name = PrepareWholeUpload(texture, {dimension, format, width, height, 1, mipCount, colorSpace == 1}, storageMade);
    if (name == 0)
        return;
    IssueTextureUpdateBarrier(texture);
    // The active unit's record is reset because the upload works outside BindTextureUnit. If no
    // unit is active yet, unit 0 is taken.
    m_TextureUnits[std::max(m_API.GetActiveTextureUnit(), 0)] = TextureUnitRecord();
    UploadTextureGLES(m_API, name, dimension, format, data, size_t(dataSize), width, height, 1, mipCount, colorSpace == 1, storageMade);
}

void GfxDeviceGLES::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t mipLevel, int32_t x,
    int32_t y, int32_t width, int32_t height, int32_t format, int32_t)
{
    const uint32_t name = GetOrCreateGLTexture(texture, 2);
    if (name == 0 || dataSize < 0)
        return;
    // The barrier comes before the upload, so that a shader's earlier write cannot land on top of
    // the new texels.
    IssueTextureUpdateBarrier(texture);
    UploadTextureSubData2DGLES(m_API, name, mipLevel, x, y, width, height, format, data, size_t(dataSize));
}

void GfxDeviceGLES::UploadTextureCube(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t, int32_t size,
    int32_t format, int32_t mipCount, uint32_t, int32_t colorSpace)
{
    if (dataSize < 0)
        return;
    bool storageMade = false;
    // Dimension 4 marks a cube map; its faces are square, so one size serves as width and height.
    const uint32_t name = PrepareWholeUpload(texture, {4, format, size, size, 1, mipCount, colorSpace == 1}, storageMade);
    if (name == 0)
        return;
    IssueTextureUpdateBarrier(texture);
    m_TextureUnits[std::max(m_API.GetActiveTextureUnit(), 0)] = TextureUnitRecord();
    UploadTextureGLES(m_API, name, 4, format, data, size_t(dataSize), size, size, 1, mipCount, colorSpace == 1, storageMade);
}

void GfxDeviceGLES::UploadTexture3D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t width, int32_t height,
    int32_t depth, int32_t format, int32_t mipCount, uint32_t)
{
    if (dataSize < 0)
        return;
    bool storageMade = false;
    // Dimension 3 is a volume texture, and the depth is part of its shape. Volumes are uploaded as
    // linear data.
    const uint32_t name = PrepareWholeUpload(texture, {3, format, width, height, depth, mipCount, false}, storageMade);
    if (name == 0)
        return;
    IssueTextureUpdateBarrier(texture);
    m_TextureUnits[std::max(m_API.GetActiveTextureUnit(), 0)] = TextureUnitRecord();
    UploadTextureGLES(m_API, name, 3, format, data, size_t(dataSize), width, height, depth, mipCount, false, storageMade);
}

void GfxDeviceGLES::IssueTextureUpdateBarrier(TextureID texture)
{
    // An upload over texels a shader wrote must wait for that write.
    if (const TextureRecordGLES* record = FindTextureRecord(texture))
        if (m_Caps->hasComputeShaders)
            IssueBarrierIfNeeded(record->barrierTime, GL_TEXTURE_UPDATE_BARRIER_BIT);
}

void GfxDeviceGLES::DeleteTexture(TextureID texture)
{
    TextureRecordGLES* record = FindTextureRecord(texture);
    if (record == nullptr)
        return;
    // References go before the object: random-write slots hold the id, texture units hold the GL
    // name. A name left in a unit could be mistaken for a later texture that GL gives the same
    // number.
    for (RandomWriteSlot& slot : m_RandomWrites)
        if (slot.texture == texture)
            slot.texture = 0;
    for (TextureUnitRecord& unit : m_TextureUnits)
        if (unit.name == record->glName)
            unit = TextureUnitRecord();
    TextureIdMap::Remove(texture);
    if (record->glName != 0 && !record->native)
    {
        int32_t name = int32_t(record->glName);
        m_API.DeleteGLTexture(name);
    }
    m_TextureRecords.erase(record);
    ORVIX_DELETE(record, kMemGfxDevice);
}

// ---- render targets and surfaces ----

void GfxDeviceGLES::Clear(uint32_t clearFlags, const float color[4], float depth, int32_t stencil)
{
    GetFramebufferState().Clear(*this, clearFlags, color, depth, stencil);
}

// Clears the chosen buffers whatever the current write masks are. glClear obeys those masks, so
// they are opened first. The current-state pointers move along, so the next Set call sees the
// difference and puts its own mask back.
void GfxDeviceGLES::ClearWithWriteMasks(const float color[4], float depth, int stencil, bool clearColor, bool clearDepth, bool clearStencil)
{
    uint32_t mask = 0;
    if (clearColor && m_CurrentBlend != nullptr)
    {
        GfxBlendState s = m_CurrentBlend->sourceState;
        s.writeMask = 0xF;
        const DeviceBlendStateGLES* state = static_cast<const DeviceBlendStateGLES*>(CreateBlendState(s));
        if (state != m_CurrentBlend)
        {
            const DeviceBlendStateGLES* previous = m_CurrentBlend;
            m_CurrentBlend = state;
            // Applied directly and not through SetBlendState, which would clear the mask again for
            // a surface without storage.
            ApplyBlendState(state, previous);
        }
        mask |= GL_COLOR_BUFFER_BIT;
        if (m_Caps->gles.hasNVCoverageSample)
            mask |= 0x8000;
    }
    if (clearDepth && m_CurrentDepth != nullptr)
    {
        GfxDepthState s = m_CurrentDepth->sourceState;
        s.depthWrite = 1;
        const DeviceDepthStateGLES* state = static_cast<const DeviceDepthStateGLES*>(CreateDepthState(s));
        if (state != m_CurrentDepth)
        {
            const DeviceDepthStateGLES* previous = m_CurrentDepth;
            m_CurrentDepth = state;
            // The two depth states differ in the write flag alone, so only the mask has to be
            // sent.
            if (previous->sourceState.depthWrite != 1)
                GLF(glDepthMask)(GL_TRUE);
        }
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (clearStencil && m_CurrentStencil != nullptr)
    {
        GfxStencilState s = m_CurrentStencil->sourceState;
        s.writeMask = 0xFF;
        SetStencilState(CreateStencilState(s), m_CurrentStencilRef);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // Nothing is sent if no buffer was asked for or no current state exists.
    if (mask != 0)
        m_API.ClearBuffers(mask, color, depth, stencil);
}

void GfxDeviceGLES::SetRenderTargets(const RenderTargetSetup& setup)
{
    RenderTargetSetup copy;
    // Starts from zero, so unused colour slots and the fields not copied below have a fixed value
    // and cannot upset the comparison.
    std::memset(&copy, 0, sizeof(copy));
    copy.colorCount = std::clamp(setup.colorCount, 0, int32_t(kMaxSupportedRenderTargets));
    for (int i = 0; i < copy.colorCount; ++i)
        copy.color[i] = setup.color[i];
    copy.depth = setup.depth;
    copy.mipLevel = setup.mipLevel;
    copy.cubeFace = setup.cubeFace;
    const RenderTargetSetup& active = GetFramebufferState().GetPending();
    // Two setups are equal when neither sorts before the other. An equal request returns here
    // without counting a target switch.
    if (!RenderTargetSetupLess()(copy, active) && !RenderTargetSetupLess()(active, copy))
        return;
    m_Stats.AddRenderTargetSwitch();
    GetFramebufferState().SetActiveTargets(copy);
}

RenderSurfaceGLES* GfxDeviceGLES::NewSurface(bool color)
{
    RenderSurfaceGLES* surface = ORVIX_NEW(RenderSurfaceGLES, kMemGfxDevice)();
    // Zero in textureID and renderbuffer means that the surface has no such object, which is what
    // the later code tests for.
    std::memset(surface, 0, sizeof(*surface));
    surface->isColor = color;
    surface->samples = 1;
    surface->dimension = 2;
    return surface;
}

// Allocates the GL memory of a surface. With a texture id the texture gets storage for each of its
// levels; without one the surface gets a renderbuffer, which cannot be sampled. Size, samples,
// flags and internal format must be set before the call.
void GfxDeviceGLES::CreateSurfaceStorage(RenderSurfaceGLES& surface, int, bool)
{
    const uint32_t name = surface.textureID != 0 ? GetOrCreateGLTexture(surface.textureID, surface.dimension) : 0;
    if (name == 0)
    {
        if (surface.renderbuffer == 0)
            surface.renderbuffer = m_API.CreateRenderbuffer(surface.samples, surface.internalFormat, surface.width, surface.height);
        return;
    }
    BindTextureUnit(name, surface.dimension, 0, 4);
    const bool mips = (surface.createFlags & kSurfaceHasMips) != 0;
    // Counts the halvings of the longer side down to 1: a 256 x 64 surface has 9 levels, from 256
    // to 1.
    int levels = 1;
    if (mips)
        for (int size = std::max(surface.width, surface.height); size > 1; size >>= 1)
            ++levels;
    uint32_t format = 0, type = 0;
    ExternalFormatOf(surface.internalFormat, format, type);
    // OpenGL ES 2 names half floats by the extension's own enum; the core one is an error there.
    if (type == GL_HALF_FLOAT && m_ApiLevel == kGLESLevel20)
        type = m_Caps->gles.halfFloatType;
    const uint32_t target = surface.dimension == 4 ? GL_TEXTURE_CUBE_MAP : surface.dimension == 3 ? GL_TEXTURE_3D : GL_TEXTURE_2D;
    if (m_Caps->gles.hasTextureStorage && m_ApiLevel != kGLESLevel20)
    {
        // Immutable storage can be specified once per texture name, and a second glTexStorage call
        // would be an error. A texture that already has it is left as it is.
        GLint immutable = 0;
        GLF(glGetTexParameteriv)(target, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
        if (!immutable)
        {
            if (surface.dimension == 3)
                GLF(glTexStorage3D)(target, levels, surface.internalFormat, surface.width, surface.height, std::max(surface.depth, 1));
            else
                GLF(glTexStorage2D)(target, levels, surface.internalFormat, surface.width, surface.height);
        }
    }
    else
    {
        // OpenGL ES 2.0 takes the unsized format as the internal format. Every level is specified:
        // a level left undefined makes a framebuffer that draws into it incomplete.
        const GLint internal = m_ApiLevel == kGLESLevel20 ? GLint(format) : GLint(surface.internalFormat);
        if (surface.dimension == 3)
            GLF(glTexImage3D)(target, 0, internal, surface.width, surface.height, std::max(surface.depth, 1), 0, format, type, nullptr);
        else
            for (int level = 0; level < levels; ++level)
            {
                // The shorter side reaches 1 first and stays there: level 7 of 256 x 64 is 2 x 1,
                // not 2 x 0.
                const int w = std::max(surface.width >> level, 1), h = std::max(surface.height >> level, 1);
                if (surface.dimension == 4)
                    for (int face = 0; face < 6; ++face)
                        GLF(glTexImage2D)(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), level, internal, w, h, 0, format, type, nullptr);
                else
                    GLF(glTexImage2D)(target, level, internal, w, h, 0, format, type, nullptr);
            }
    }
    if (surface.dimension == 2)
        m_API.SetTextureSamplerParams(name, 2, 1, 1, 1, 0.0f, mips);
    if (!surface.isColor && surface.dimension == 2 && (surface.createFlags & kSurfaceShadowCompare) && surface.samples <= 1)
    {
        // With compare mode on, sampling returns the result of testing a reference against the
        // stored depth instead of the depth itself.
        GLF(glTexParameteri)(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        GLF(glTexParameteri)(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
}

// Makes the surface record and its storage. A record-only surface keeps its size and dimension but
// gets no GL object; the blend and depth setters look for that flag. The sample count is held
// between 1 and what the context offers.
RenderSurfaceHandle GfxDeviceGLES::CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height, int32_t samples,
    int32_t depth, int32_t dimension, int32_t format, uint32_t createFlags)
{
    RenderSurfaceGLES* surface = NewSurface(true);
    surface->width = width;
    surface->height = height;
    surface->dimension = dimension;
    if (createFlags & kSurfaceRecordOnly)
    {
        surface->createFlags = kSurfaceRecordOnly;
        return surface;
    }
    surface->textureID = texture;
    surface->depth = depth;
    surface->samples = std::clamp(samples, 1, std::max(m_Caps->gles.maxSamples, 1));
    surface->createFlags = createFlags;
    surface->internalFormat = GetColorSurfaceInternalFormat(m_API, format, (createFlags & kSurfaceSRGB) != 0);
    // Format 0 means that the context has no match. The surface still gets storage as GL_RGBA8, so
    // the caller has a working handle after the error is logged.
    if (surface->internalFormat == 0)
    {
        ErrorString(Format("RenderTexture: render-texture format %d has no GL format on this device", format));
        surface->internalFormat = GL_RGBA8;
    }
    CreateSurfaceStorage(*surface, format, (createFlags & kSurfaceSRGB) != 0);
    if (TextureRecordGLES* record = FindTextureRecord(texture))
        record->renderTextureFormat = format;
    return surface;
}

RenderSurfaceHandle GfxDeviceGLES::CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height, int32_t samples,
    int32_t dimension, int32_t depthFormat, uint32_t createFlags)
{
    RenderSurfaceGLES* surface = NewSurface(false);
    surface->width = width;
    surface->height = height;
    surface->dimension = dimension;
    // A depth format of 0 asks for no depth buffer and is treated like the record-only flag. The
    // surface can then be used in a setup, but nothing is allocated.
    if ((createFlags & kSurfaceRecordOnly) || depthFormat == 0)
    {
        surface->createFlags = kSurfaceRecordOnly;
        return surface;
    }
    surface->textureID = texture;
    surface->samples = std::clamp(samples, 1, std::max(m_Caps->gles.maxSamples, 1));
    surface->createFlags = createFlags;
    surface->internalFormat = GetDepthSurfaceInternalFormat(m_API, depthFormat);
    if (surface->internalFormat == 0)
        surface->internalFormat = GL_DEPTH_COMPONENT16;
    CreateSurfaceStorage(*surface, depthFormat, false);
    return surface;
}

// Frees a surface with its texture or renderbuffer and sets the caller's handle to null.
// Back-buffer surfaces are left alone, since the contexts share them.
void GfxDeviceGLES::DestroyRenderSurface(RenderSurfaceHandle& handle)
{
    RenderSurfaceGLES* surface = static_cast<RenderSurfaceGLES*>(handle);
    if (surface == nullptr || surface->isBackBuffer)
        return;
    // Each context has its own framebuffer cache, so each one has to drop the framebuffers that
    // use the surface. That happens while the GL names still exist.
    for (auto& entry : m_Contexts)
        entry.second->framebuffer.EvictSurface(*surface);
    if (surface->textureID != 0)
        DeleteTexture(surface->textureID);
    if (surface->renderbuffer != 0)
    {
        int32_t name = int32_t(surface->renderbuffer);
        m_API.DeleteRenderbuffer(name);
    }
    ORVIX_DELETE(surface, kMemGfxDevice);
    handle = nullptr;
}

// Resolves a multisampled renderbuffer into the destination's texture. Both must be colour
// surfaces; the source needs a renderbuffer and the destination a texture that already has a GL
// name. Otherwise a warning is logged and nothing is copied.
void GfxDeviceGLES::ResolveColorSurface(RenderSurfaceHandle sourceHandle, RenderSurfaceHandle destinationHandle)
{
    RenderSurfaceGLES* source = static_cast<RenderSurfaceGLES*>(sourceHandle);
    RenderSurfaceGLES* destination = static_cast<RenderSurfaceGLES*>(destinationHandle);
    if (source == nullptr || destination == nullptr || !source->isColor || !destination->isColor)
    {
        WarningString("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    const TextureRecordGLES* record = FindTextureRecord(destination->textureID);
    if (record == nullptr || record->glName == 0 || source->renderbuffer == 0)
    {
        WarningString("RenderTexture: Resolving NULL buffers.");
        return;
    }
    if (!CanResolveSamples())
        return;
    if (m_Caps->hasComputeShaders)
        IssueBarrierIfNeeded(record->barrierTime, GL_FRAMEBUFFER_BARRIER_BIT);
    FramebufferStateGLES& state = GetFramebufferState();
    // Applying first brings the bound framebuffer in line with the requested one, which is what
    // ResolveSamples binds again at its end.
    state.Apply(*this);
    const uint32_t from = state.GetOrCreateFramebuffer(MakeRenderTargetSetup(source, nullptr));
    const uint32_t to = state.GetOrCreateFramebuffer(MakeRenderTargetSetup(destination, nullptr));
    ResolveSamples(from, to, source->width, source->height, destination->width, destination->height);
}

bool GfxDeviceGLES::CanResolveSamples() const
{
    // Either a framebuffer blit or, on ES 2.0, the multisample extension's own call will do.
    // Callers test this first because ResolveSamples assumes that one of them exists.
    return m_Caps->gles.hasFramebufferBlit ||
        (m_ApiLevel == kGLESLevel20 && m_API.GetFunction(kGLES_glResolveMultisampleFramebufferAPPLE) != nullptr);
}

void GfxDeviceGLES::ResolveSamples(uint32_t from, uint32_t to, int width, int height, int toWidth, int toHeight)
{
    // Remembered so that both binding points can be put back below; the framebuffer state is not
    // told about the switch in between.
    const uint32_t bound = GetFramebufferState().GetCurrentFramebuffer();
    m_API.BindFramebuffer(kGLESFramebufferRead, from);
    m_API.BindFramebuffer(kGLESFramebufferDraw, to);
    // OpenGL ES 2.0 resolves through its multisample extension, which has no blit.
    if (!m_Caps->gles.hasFramebufferBlit)
        GLF(glResolveMultisampleFramebufferAPPLE)();
    else
        GLF(glBlitFramebuffer)(0, 0, width, height, 0, 0, toWidth, toHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    m_API.BindFramebuffer(kGLESFramebufferRead, bound);
    m_API.BindFramebuffer(kGLESFramebufferDraw, bound);
}

void GfxDeviceGLES::DiscardContents(RenderSurfaceHandle& surface)
{
    if (surface != nullptr)
        GetFramebufferState().DiscardContents(*static_cast<RenderSurfaceGLES*>(surface));
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderColorSurface(int32_t index) const
{
    // Reports the requested targets, which may not be bound in GL yet. An index outside the setup
    // gives null.
    const RenderTargetSetup& setup = m_ContextRecord->framebuffer.GetPending();
    return index >= 0 && index < setup.colorCount ? setup.color[index] : nullptr;
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderDepthSurface() const
{
    return m_ContextRecord->framebuffer.GetPending().depth;
}

int32_t GfxDeviceGLES::GetActiveRenderTargetCount() const
{
    return m_ContextRecord->framebuffer.GetPending().colorCount;
}

RenderSurfaceBase* GfxDeviceGLES::AllocRenderSurface(bool colorSurface)
{
    // Makes a bare record with no storage behind it. DeallocRenderSurface frees such a record and
    // leaves GL alone.
    return NewSurface(colorSurface);
}

void GfxDeviceGLES::CopyRenderSurface(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    // A plain copy of the record: afterwards both hold the same texture id and renderbuffer name,
    // so only one of them may be destroyed together with its GL objects.
    if (destination != nullptr && source != nullptr)
        *static_cast<RenderSurfaceGLES*>(destination) = *static_cast<const RenderSurfaceGLES*>(source);
}

void GfxDeviceGLES::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    if (surface != nullptr)
        ORVIX_DELETE(static_cast<RenderSurfaceGLES*>(surface), kMemGfxDevice);
}

// ---- read-back ----

void GfxDeviceGLES::ReadFramebufferInto(uint8_t* rgba, int x, int y, int width, int height)
{
    // Reads from the framebuffer that draws go to, and leaves it bound for reading as well. The
    // buffer needs width * height * 4 bytes; alignment 1 packs the rows without padding.
    const uint32_t bound = m_API.GetFramebufferBinding(kGLESFramebufferDraw);
    m_API.BindFramebuffer(kGLESFramebufferRead, bound);
    GLF(glPixelStorei)(GL_PACK_ALIGNMENT, 1);
    GLF(glReadPixels)(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

bool GfxDeviceGLES::NeedsResolveForRead(const RenderSurfaceGLES& source)
{
    return CanResolveSamples() && SurfaceNeedsResolve(m_API, source, nullptr);
}

// Makes a single-sample copy of the bound framebuffer, with its size and format taken from the
// source record. The source must therefore be the current target. The caller owns the copy and
// returns it through DestroyTemporary; an empty source gives null.
RenderSurfaceGLES* GfxDeviceGLES::ResolveIntoTemporary(const RenderSurfaceGLES& source)
{
    if (source.width <= 0 || source.height <= 0)
        return nullptr;
    RenderSurfaceGLES* temporary = NewSurface(true);
    temporary->width = source.width;
    temporary->height = source.height;
    temporary->internalFormat = source.internalFormat != 0 ? source.internalFormat : GL_RGBA8;
    temporary->renderbuffer = m_API.CreateRenderbuffer(1, temporary->internalFormat, source.width, source.height);
    FramebufferStateGLES& state = GetFramebufferState();
    const uint32_t to = state.GetOrCreateFramebuffer(MakeRenderTargetSetup(temporary, nullptr));
    ResolveSamples(state.GetCurrentFramebuffer(), to, source.width, source.height, source.width, source.height);
    return temporary;
}

void GfxDeviceGLES::DestroyTemporary(RenderSurfaceGLES* surface)
{
    // Going through DestroyRenderSurface also drops the cached framebuffer that was made for the
    // copy.
    RenderSurfaceHandle handle = surface;
    DestroyRenderSurface(handle);
}

void GfxDeviceGLES::IssueFramebufferBarrierFor(const RenderSurfaceGLES& surface)
{
    // Pixels a shader stored into the target's texture are read through the framebuffer.
    if (m_Caps->hasComputeShaders)
        if (const TextureRecordGLES* record = FindTextureRecord(surface.textureID))
            IssueBarrierIfNeeded(record->barrierTime, GL_FRAMEBUFFER_BARRIER_BIT);
}

// Reads a rectangle of the current target as RGBA. The buffer needs 16 bytes a pixel for floats
// and 4 otherwise, and the rectangle has to be clipped already. The read binding is put back
// before the temporary copy is destroyed.
void GfxDeviceGLES::ReadTargetPixels(const RenderSurfaceGLES& target, uint8_t* pixels, int x, int y, int width, int height, bool asFloat)
{
    IssueFramebufferBarrierFor(target);
    FramebufferStateGLES& state = GetFramebufferState();
    const uint32_t bound = state.GetCurrentFramebuffer();
    // A multisampled target cannot be read: its samples are resolved into a single-sample copy first.
    RenderSurfaceGLES* temporary = NeedsResolveForRead(target) ? ResolveIntoTemporary(target) : nullptr;
    // ResolveIntoTemporary already asked for this setup, so the cache returns the same
    // framebuffer.
    const uint32_t readFrom = temporary != nullptr ? state.GetOrCreateFramebuffer(MakeRenderTargetSetup(temporary, nullptr)) : bound;
    m_API.BindFramebuffer(kGLESFramebufferRead, readFrom);
    GLF(glPixelStorei)(GL_PACK_ALIGNMENT, 1);
    GLF(glReadPixels)(x, y, width, height, GL_RGBA, asFloat ? GL_FLOAT : GL_UNSIGNED_BYTE, pixels);
    m_API.BindFramebuffer(kGLESFramebufferRead, bound);
    if (temporary != nullptr)
        DestroyTemporary(temporary);
}

bool GfxDeviceGLES::CaptureScreenshot(int32_t left, int32_t bottom, int32_t width, int32_t height, uint8_t* rgba32)
{
    if (rgba32 == nullptr || width <= 0 || height <= 0)
        return false;
    FramebufferStateGLES& state = GetFramebufferState();
    // Pending target changes are applied first, so the picture comes from the targets last
    // requested.
    state.Apply(*this);
    const RenderSurfaceGLES* target = static_cast<const RenderSurfaceGLES*>(state.GetCurrent().color[0]);
    int x = left, y = bottom, w = width, h = height, shiftX = 0, shiftY = 0;
    // A rectangle entirely outside the target fails. One that is partly outside succeeds, and the
    // bytes for the missing part are left as the caller passed them.
    if (target == nullptr || !ClipRect(x, y, w, h, target->width, target->height, &shiftX, &shiftY))
        return false;
    // A float target reads only as floats; the caller's bytes take them converted.
    const bool asFloat = IsFloatFormatGL(target->internalFormat);
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * (asFloat ? 16 : 4));
    ReadTargetPixels(*target, pixels.data(), x, y, w, h, asFloat);
    const ImageView source(w, h, w * (asFloat ? 16 : 4), asFloat ? kTexFormatRGBAFloat : kTexFormatRGBA32, pixels.data());
    const ImageView whole(width, height, width * 4, kTexFormatRGBA32, rgba32);
    // The shift places the clipped pixels where they belong in the full picture: for left = -10
    // they start in column 10.
    BlitImage(MakeSubImageView(whole, shiftX, shiftY, w, h), source, kImageBlitCopy);
    return true;
}

bool GfxDeviceGLES::ReadbackImage(ImageView& image, int32_t left, int32_t bottom, int32_t width, int32_t height,
    int32_t destX, int32_t destY)
{
    if (!image.HasData() || ReadbackBytesPerPixel(image.format) == 0)
        return false;
    FramebufferStateGLES& state = GetFramebufferState();
    state.Apply(*this);
    const RenderSurfaceGLES* target = static_cast<const RenderSurfaceGLES*>(state.GetCurrent().color[0]);
    // A record-only surface has a size but no pixels to read.
    if (target == nullptr || (target->createFlags & kSurfaceRecordOnly))
        return false;
    // Clip to the target, then to the part of the image the rectangle lands on.
    int x = left, y = bottom, w = width, h = height, shiftX = 0, shiftY = 0;
    if (!ClipRect(x, y, w, h, target->width, target->height, &shiftX, &shiftY))
        return false;
    // Clipping against the image can cut the left or bottom edge again. For destX = -20 and a
    // width of 100, the image keeps columns 0 to 79, so the read starts 20 pixels further right
    // and covers 80. Without that shift the picture would slide inside the image.
    int dx = destX + shiftX, dy = destY + shiftY, imageShiftX = 0, imageShiftY = 0;
    if (!ClipRect(dx, dy, w, h, image.width, image.height, &imageShiftX, &imageShiftY))
        return false;
    x += imageShiftX;
    y += imageShiftY;
    // A surface record without an internal format is treated as GL_RGBA8.
    const uint32_t targetFormat = target->internalFormat != 0 ? target->internalFormat : GL_RGBA8;
    // Integer targets read only as integers, which no image format holds.
    if (IsIntegerFormatGL(targetFormat))
        return false;
    const bool asFloat = IsFloatFormatGL(targetFormat);
    const int bytesPerPixel = asFloat ? 16 : 4;
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * size_t(bytesPerPixel));
    ReadTargetPixels(*target, pixels.data(), x, y, w, h, asFloat);
    const ImageView source(w, h, w * bytesPerPixel, asFloat ? kTexFormatRGBAFloat : kTexFormatRGBA32, pixels.data());
    BlitImage(MakeSubImageView(image, dx, dy, w, h), source, kImageBlitCopy);
    return true;
}

// Copies part of the current target into a render texture, starting at the texture's origin. It
// takes the first way that suits both formats: a direct resolve, a texture copy, a blit, or a read
// followed by an upload. The depth handle is not used.
void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle, int32_t x, int32_t y,
    int32_t width, int32_t height)
{
    RenderSurfaceGLES* destination = static_cast<RenderSurfaceGLES*>(colorHandle);
    if (destination == nullptr || destination->isBackBuffer)
        return;
    FramebufferStateGLES& state = GetFramebufferState();
    state.Apply(*this);
    const RenderSurfaceGLES* source = static_cast<const RenderSurfaceGLES*>(state.GetCurrent().color[0]);
    const TextureRecordGLES* record = FindTextureRecord(destination->textureID);
    if (source == nullptr || record == nullptr || record->glName == 0)
        return;
    // The size is cut to the destination first and to the source afterwards, so the copy stays
    // inside both.
    int sx = x, sy = y, w = std::min(width, destination->width), h = std::min(height, destination->height);
    if (!ClipRect(sx, sy, w, h, source->width, source->height, nullptr, nullptr))
        return;
    const uint32_t sourceFormat = source->internalFormat != 0 ? source->internalFormat : GL_RGBA8;
    const uint32_t destinationFormat = destination->internalFormat;
    const bool sourceFloat = IsFloatFormatGL(sourceFormat), destinationFloat = IsFloatFormatGL(destinationFormat);
    // GL does not convert between integer and non-integer colour, so the resolve and blit paths
    // require both sides to be of the same kind.
    const bool sameKind = IsIntegerFormatGL(sourceFormat) == IsIntegerFormatGL(destinationFormat);
    const bool blits = m_Caps->gles.hasFramebufferBlit;
    const uint32_t bound = state.GetCurrentFramebuffer();
    IssueFramebufferBarrierFor(*source);

    // A multisampled source, or a float one going into a fixed-point texture (which only a blit
    // converts), is resolved first; a whole-target grab resolves straight into the destination.
    const bool needsResolve = CanResolveSamples() && SurfaceNeedsResolve(m_API, *source, destination);
    if (needsResolve && sx == 0 && sy == 0 && w == source->width && h == source->height &&
        destination->width == source->width && destination->height == source->height &&
        (sourceFormat == destinationFormat || ChannelCompatible(sourceFormat, destinationFormat)) && sameKind)
    {
        ResolveSamples(bound, state.GetOrCreateFramebuffer(MakeRenderTargetSetup(destination, nullptr)), w, h, w, h);
        return;
    }
    RenderSurfaceGLES* temporary = needsResolve && NeedsResolveForRead(*source) ? ResolveIntoTemporary(*source) : nullptr;
    const uint32_t readFrom = temporary != nullptr ? state.GetOrCreateFramebuffer(MakeRenderTargetSetup(temporary, nullptr)) : bound;
    m_API.BindFramebuffer(kGLESFramebufferRead, readFrom);
    // The direct copy cannot convert float to fixed point or add missing channels. Equal formats
    // pass at once; the rest must be non-float, of one kind and with enough channels, such as
    // GL_RGBA8 into GL_RGB565.
    if (sourceFormat == destinationFormat || (!sourceFloat && !destinationFloat && sameKind && ChannelCompatible(sourceFormat, destinationFormat)))
    {
        // glCopyTexSubImage2D writes to the texture on the active unit, so the destination is
        // bound there first.
        BindTextureUnit(record->glName, 2, 0, 4);
        GLF(glCopyTexSubImage2D)(GL_TEXTURE_2D, 0, 0, 0, sx, sy, w, h);
    }
    else if (blits && sameKind)
    {
        // Reached for pairs the texture copy refuses, such as a float source with a fixed-point
        // destination. Source and destination rectangles have the same size, so nothing is scaled.
        const uint32_t to = state.GetOrCreateFramebuffer(MakeRenderTargetSetup(destination, nullptr));
        m_API.BindFramebuffer(kGLESFramebufferDraw, to);
        GLF(glBlitFramebuffer)(sx, sy, sx + w, sy + h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        m_API.BindFramebuffer(kGLESFramebufferDraw, bound);
    }
    else if (destinationFormat == GL_RGBA8 && !sourceFloat && !IsIntegerFormatGL(sourceFormat))
    {
        // Takes the pixels through CPU memory. This stalls until the GPU has finished drawing
        // them, which is why it comes last.
        std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
        GLF(glPixelStorei)(GL_PACK_ALIGNMENT, 1);
        GLF(glReadPixels)(sx, sy, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        BindTextureUnit(record->glName, 2, 0, 4);
        GLF(glTexSubImage2D)(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    else
        ErrorString(Format("Unsupported render texture format :%d", int(destinationFormat)));
    m_API.BindFramebuffer(kGLESFramebufferRead, bound);
    if (temporary != nullptr)
        DestroyTemporary(temporary);
}

// ---- frames ----

void GfxDeviceGLES::BeginFrame()
{
    SetInsideFrame(true);
    // The true argument marks the old contents as not needed, so the frame must not count on
    // pixels from the previous one.
    GetFramebufferState().SelectTargets(FramebufferStateGLES::kBackBuffer, true);
}

void GfxDeviceGLES::EndFrame()
{
    FramebufferStateGLES& state = GetFramebufferState();
    if (m_Caps->gles.hasInvalidateFramebuffer)
    {
        // Invalidation acts on the bound framebuffer, so the back buffer is selected and applied
        // first. Its depth and stencil are not needed once the frame is over, and giving them up
        // spares tile-based GPUs from writing them to memory.
        state.SelectTargets(FramebufferStateGLES::kBackBuffer, false);
        state.Apply(*this);
        state.InvalidateAttachments(nullptr, 0, true);
    }
    state.SelectTargets(FramebufferStateGLES::kBackBuffer, false);
    // Tells the buffer pool that a frame has ended, so this should run once per frame.
    BufferManagerGLES::Get().AdvanceFrame();
    SetInsideFrame(false);
}

void GfxDeviceGLES::PresentBackBuffer()
{
    PresentFrameGLES();
}

bool GfxDeviceGLES::IsValidState()
{
    return HostMasterContext::IsContextValid();
}

// Resources are rebuilt only if the context was really lost; the state records are reset in either
// case. The result is true in both.
bool GfxDeviceGLES::HandleInvalidState()
{
    bool lost = false;
    HostMasterContext::CheckContextLost(&lost);
    if (lost)
        ReloadResources();
    InvalidateState();
    return true;
}

void GfxDeviceGLES::FinishRendering()
{
    // Blocks the calling thread until the GPU has completed the commands sent so far.
    GLF(glFinish)();
}

void GfxDeviceGLES::AcquireThreadOwnership()
{
    HostMasterContext::MakeMasterContextCurrent();
}

void GfxDeviceGLES::ReleaseThreadOwnership()
{
    HostMasterContext::ClearCurrentContext();
}

int32_t GfxDeviceGLES::GetDefaultHDRRenderTextureFormat()
{
    // Format 2 is taken where the context can render to it, otherwise the ordinary default.
    return m_Caps->supportsRenderTextureFormat[2] ? 2 : GetDefaultRenderTextureFormat();
}

void GfxDeviceGLES::SetStereoTarget(int32_t eye)
{
    // OpenGL ES has no left and right back buffers: only a stereo context may name them.
    if (!m_Caps->hasStereo)
        return;
    // GL_BACK_RIGHT and GL_BACK_LEFT, which the ES headers do not define.
    const uint32_t buffer = eye != 0 ? 0x0403u : 0x0402u;
    m_API.SetDrawBuffers(1, &buffer);
}

// Copies the depth of the current target into the given depth surface. The colour handle is not
// used. Both rectangles take the destination's size, so the copy is one to one and starts at the
// origin.
void GfxDeviceGLES::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle depthHandle)
{
    RenderSurfaceGLES* depth = static_cast<RenderSurfaceGLES*>(depthHandle);
    if (depth == nullptr || depth->isColor || depth->isBackBuffer || (depth->createFlags & kSurfaceRecordOnly) ||
        !m_Caps->gles.hasFramebufferBlit)
        return;
    if (const TextureRecordGLES* record = FindTextureRecord(depth->textureID))
        if (m_Caps->hasComputeShaders)
            IssueBarrierIfNeeded(record->barrierTime, GL_FRAMEBUFFER_BARRIER_BIT);
    FramebufferStateGLES& state = GetFramebufferState();
    state.Apply(*this);
    const uint32_t to = state.GetOrCreateFramebuffer(MakeRenderTargetSetup(nullptr, depth));
    const uint32_t from = state.GetCurrentFramebuffer();
    m_API.BindFramebuffer(kGLESFramebufferRead, from);
    m_API.BindFramebuffer(kGLESFramebufferDraw, to);
    // Depth can be blitted with GL_NEAREST only.
    GLF(glBlitFramebuffer)(0, 0, depth->width, depth->height, 0, 0, depth->width, depth->height, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    m_API.BindFramebuffer(kGLESFramebufferRead, from);
    m_API.BindFramebuffer(kGLESFramebufferDraw, from);
    state.Bind(FramebufferStateGLES::kCurrent);
}

// ---- debug names ----

void GfxDeviceGLES::SetTextureName(TextureID texture, const char* name)
{
    const TextureRecordGLES* record = FindTextureRecord(texture);
    if (record != nullptr && record->glName != 0 && name != nullptr)
        m_API.SetObjectLabel(8, record->glName, int(std::strlen(name)), name);
}

void GfxDeviceGLES::SetRenderSurfaceName(RenderSurfaceHandle handle, const char* name)
{
    const RenderSurfaceGLES* surface = static_cast<const RenderSurfaceGLES*>(handle);
    if (surface == nullptr || name == nullptr || (surface->createFlags & kSurfaceRecordOnly))
        return;
    // The texture gets the label if the surface has one, otherwise the renderbuffer. Record-only
    // surfaces were turned away above, as they have neither.
    const TextureRecordGLES* record = FindTextureRecord(surface->textureID);
    if (record != nullptr && record->glName != 0)
        m_API.SetObjectLabel(8, record->glName, int(std::strlen(name)), name);
    else if (surface->renderbuffer != 0)
        m_API.SetObjectLabel(9, surface->renderbuffer, int(std::strlen(name)), name);
}

void GfxDeviceGLES::SetIndexBufferName(IndexBuffer* buffer, const char* name)
{
    // A buffer without GL storage has no object to carry the label, so the name is dropped and not
    // kept for later.
    const DataBufferGLES* data = buffer != nullptr ? static_cast<IndexBufferGLES*>(buffer)->GetDataBuffer() : nullptr;
    if (data != nullptr && data->GetGLName() != 0 && name != nullptr)
        m_API.SetObjectLabel(0, data->GetGLName(), int(std::strlen(name)), name);
}

void GfxDeviceGLES::SetVertexBufferName(VertexBuffer* buffer, const char* name)
{
    const DataBufferGLES* data = buffer != nullptr ? static_cast<VertexBufferGLES*>(buffer)->GetDataBuffer() : nullptr;
    if (data != nullptr && data->GetGLName() != 0 && name != nullptr)
        m_API.SetObjectLabel(0, data->GetGLName(), int(std::strlen(name)), name);
}

void GfxDeviceGLES::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (program == nullptr || name == nullptr || program->GetKind() != kGpuProgramKindGLSL)
        return;
    const uint32_t glProgram = static_cast<const GlslGpuProgramGLES*>(program)->GetGLProgram();
    if (glProgram != 0)
        m_API.SetObjectLabel(2, glProgram, int(std::strlen(name)), name);
}

// Returns null on levels that are neither ES 3 nor desktop GL. The skinning object is made with
// the first pose buffer, so a device that does not skin on the GPU builds none.
GPUSkinPoseBuffer* GfxDeviceGLES::CreateSkinPoseBuffer()
{
    const int level = m_Caps->gles.level;
    if (!IsGLES3Level(level) && !IsGLESDesktopLevel(level))
        return nullptr;
    if (m_Skinning == nullptr)
        m_Skinning = new GLESTransformFeedbackSkinning(m_API, m_Caps->gles, m_Caps->maxTextureSize);
    return new TransformFeedbackSkinPoseBuffer();
}

void GfxDeviceGLES::DeleteSkinPoseBuffer(GPUSkinPoseBuffer* buffer)
{
    // Queued jobs point at their pose buffers, so they are run before this one goes away.
    if (m_Skinning != nullptr)
        m_Skinning->Flush();
    delete static_cast<TransformFeedbackSkinPoseBuffer*>(buffer);
}

void GfxDeviceGLES::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* poses, int32_t boneCount)
{
    if (buffer == nullptr || m_Skinning == nullptr || poses == nullptr)
        return;
    m_Skinning->UpdatePoses(*static_cast<TransformFeedbackSkinPoseBuffer*>(buffer), poses, boneCount);
}

// Translates the engine's call into a skinning job. skinData is really the vertex buffer with
// weights and indices. The low bits of the flags give the bones per vertex, and the last-in-frame
// bit runs the jobs queued so far.
void GfxDeviceGLES::SkinOnGPU(const VertexStreamSource& source, const VertexChannelsLayout& layout, const void* skinData, GPUSkinPoseBuffer* poses,
    VertexBuffer* destination, int32_t vertexCount, uint32_t flags)
{
    if (poses == nullptr || m_Skinning == nullptr || source.buffer == nullptr || destination == nullptr || skinData == nullptr)
        return;
    // The three bits are the ones GLESSkinning.cpp tests for position, normal and tangent.
    uint32_t channelMask = 0;
    if (layout.channels[kShaderChannelVertex].dimension != 0)
        channelMask |= 1;
    if (layout.channels[kShaderChannelNormal].dimension != 0)
        channelMask |= 2;
    if (layout.channels[kShaderChannelTangent].dimension != 0)
        channelMask |= 0x80;
    m_Skinning->Skin(source.buffer, source.stride, static_cast<VertexBuffer*>(const_cast<void*>(skinData)),
        *static_cast<TransformFeedbackSkinPoseBuffer*>(poses), destination, vertexCount, int32_t(flags & kGPUSkinBonesPerVertexMask),
        channelMask, (flags & kGPUSkinLastInFrame) != 0);
}

// ---- The operations answered in a line ----

int32_t GfxDeviceGLES::GetApiLevel() const
{
    return m_ApiLevel;
}

void GfxDeviceGLES::SetSRGBWrite(bool enable)
{
    m_SRGBWrite = enable;
}

bool GfxDeviceGLES::GetSRGBWrite()
{
    return false;
}

void GfxDeviceGLES::SetWireframe(bool)
{
}

bool GfxDeviceGLES::GetWireframe() const
{
    return false;
}

void GfxDeviceGLES::SetInvertProjectionMatrix(bool)
{
}

const float* GfxDeviceGLES::GetWorldMatrix() const
{
    return m_World.GetPtr();
}

const float* GfxDeviceGLES::GetViewMatrix() const
{
    return m_View.GetPtr();
}

const float* GfxDeviceGLES::GetProjectionMatrix() const
{
    return m_Projection.GetPtr();
}

const float* GfxDeviceGLES::GetDeviceProjectionMatrix() const
{
    // The projection is used as the engine gave it, so this is the same matrix that
    // GetProjectionMatrix returns.
    return m_Projection.GetPtr();
}

RectInt GfxDeviceGLES::GetViewport() const
{
    // The rectangle last requested, which may still be waiting to be sent to GL.
    return m_Viewport;
}

bool GfxDeviceGLES::IsScissorEnabled() const
{
    return m_ScissorEnabled;
}

RectInt GfxDeviceGLES::GetScissorRect() const
{
    return m_Scissor;
}

bool GfxDeviceGLES::IsThreadable() const
{
    return true;
}

int32_t GfxDeviceGLES::GetDefaultRenderTextureFormat()
{
    return 0;
}

bool GfxDeviceGLES::HasRandomWriteTargets()
{
    // -1 stands for no random-write slot in use; BeforeDrawCall then skips the binding step.
    return m_RandomWriteHighest != -1;
}

// GLF reads this file's own entry-point table; files compiled after it in a batch name theirs.
#undef GLF
