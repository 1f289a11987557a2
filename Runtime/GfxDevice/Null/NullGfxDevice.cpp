// The device of batch mode: keeps in system memory what callers write and read back.
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
    // Implements a graphics device that draws nothing but keeps what callers set, so that buffers,
    // matrices, viewport, scissor and render targets can be read back. Buffers hold their bytes in
    // system memory, filled whole by UpdateStorage or written through a pointer from MapRange. The
    // view and projection setters also write the shared built-in shader parameters and keep the
    // combined matrices in step. Draws, texture uploads and resolves are empty, and screen
    // captures and readbacks report failure.
    template<class Buffer>
    void* MapRange(Buffer* buffer, int32_t offsetBytes, int32_t sizeBytes)
    {
        // The sum is taken in 64 bits, so a large offset plus size cannot wrap past the check. A
        // size of zero is accepted: the immediate mode asks for offset 0 and size 0 and gets the
        // start of the storage. A buffer without storage has nothing to point to and is refused.
        if (buffer == nullptr || buffer->mapped || offsetBytes < 0 || sizeBytes < 0
            || int64_t(offsetBytes) + sizeBytes > int64_t(buffer->storage.size()) || buffer->storage.empty())
            return nullptr;
        // Stays set until the matching end call, so a buffer has at most one mapping at a time.
        buffer->mapped = true;
        return buffer->storage.data() + offsetBytes;
    }

    // Replaces the whole contents and size of the buffer, not a part of it. Pointers from an
    // earlier mapping must not be used afterwards, as the storage may move.
    template<class Buffer>
    void UpdateStorage(Buffer* buffer, int32_t sizeBytes, const void* data)
    {
        if (buffer == nullptr || sizeBytes < 0)
        {
            ErrorString("Buffer update with a negative size is ignored");
            return;
        }
        // Filled with zeros first, so null data gives a cleared buffer of the requested size. The
        // immediate mode creates its vertex buffer this way.
        buffer->storage.assign(size_t(sizeBytes), 0);
        if (data != nullptr && sizeBytes > 0)
            std::memcpy(buffer->storage.data(), data, size_t(sizeBytes));
        buffer->SetBufferSize(sizeBytes);
    }

    Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
    {
        Matrix4x4f result = a;
        result.MultiplyInto(b);
        return result;
    }

    RenderSurfaceBase* NewSurface(bool color)
    {
        RenderSurfaceBase* surface = ORVIX_NEW(RenderSurfaceBase, kMemGfxDevice)();
        // Fields that a caller does not set are zero, including isBackBuffer, which lets
        // DestroyRenderSurface delete the surface. Zeroing the bytes after construction requires
        // the record to stay plain data, without virtual methods or owning members.
        std::memset(surface, 0, sizeof(*surface));
        surface->isColor = color;
        return surface;
    }
}

NullGfxDevice::NullGfxDevice()
{
    SetRenderer(kGfxRendererNull);
    std::memset(&m_ActiveTargets, 0, sizeof(m_ActiveTargets));
    m_ActiveTargets.cubeFace = -1;
    std::memset(&m_BackBufferColorRecord, 0, sizeof(m_BackBufferColorRecord));
    std::memset(&m_BackBufferDepthRecord, 0, sizeof(m_BackBufferDepthRecord));
    // The two back buffer records are members of the device, not allocations. The isBackBuffer
    // mark makes DestroyRenderSurface leave them alone.
    m_BackBufferColorRecord.isColor = true;
    m_BackBufferColorRecord.isBackBuffer = true;
    m_BackBufferDepthRecord.isBackBuffer = true;
    SetBackBufferSurfaces(&m_BackBufferColorRecord, &m_BackBufferDepthRecord);
    // The back buffer is active from the start, so the getters return valid surfaces before the
    // first SetRenderTargets.
    m_ActiveTargets.color[0] = &m_BackBufferColorRecord;
    m_ActiveTargets.depth = &m_BackBufferDepthRecord;
    m_ActiveTargets.colorCount = 1;
}

NullGfxDevice::~NullGfxDevice()
{
    // Runs while the object is still a NullGfxDevice, so virtual calls made from it reach the
    // overrides here.
    ReleaseDeviceResources();
    m_Declarations.Clear();
    // The lists own the state objects, so pointers returned by the Create...State methods end
    // here.
    for (DeviceBlendState* state : m_BlendStates)
        ORVIX_DELETE(state, kMemGfxDevice);
    for (DeviceDepthState* state : m_DepthStates)
        ORVIX_DELETE(state, kMemGfxDevice);
    for (DeviceStencilState* state : m_StencilStates)
        ORVIX_DELETE(state, kMemGfxDevice);
    for (DeviceRasterState* state : m_RasterStates)
        ORVIX_DELETE(state, kMemGfxDevice);
}

// Fields not set here keep the value they had. With the construction defaults hasNativeQuads is
// false, so immediate-mode quads go through the index buffer on this device too.
void NullGfxDevice::FillCaps(GraphicsCaps& caps)
{
    caps.rendererString = "Null Device";
    caps.vendorString = "Orvix";
    caps.versionString = "NULL 1.0";
    caps.fixedVersionString = "NULL 1.0";
    caps.driverVersionString = "NULL 1.0";
    caps.driverMajorVersion = 1;
    caps.driverMinorVersion = 0;
    caps.gles.level = kGLESLevelNone;
    // Every shader variant counts as supported; nothing is ever drawn with it.
    caps.shaderLevel = 30;
    caps.videoMemoryMB = 0.0f;
    caps.maxTextureSize = 4096;
    caps.maxCubeMapSize = 4096;
    caps.maxRenderTextureSize = 4096;
    // SetProjectionMatrix hands this flag to the conversion of every projection.
    caps.usesOpenGLConventions = true;
}

void NullGfxDevice::Clear(uint32_t, const float*, float, int32_t)
{
}

// Equal descriptions give the same object, so a caller may ask repeatedly without adding new ones.
// The objects live until the device is destroyed, and a growing list moves only the pointers, so
// results handed out earlier stay valid. The search is linear in the number of distinct states.
template<class Object, class Description>
const Object* NullGfxDevice::FindOrCreateState(std::vector<Object*, LabelAllocator<Object*, kMemGfxDevice>>& states, const Description& description)
{
    for (Object* state : states)
    {
        if (state->sourceState == description)
            return state;
    }
    Object* created = ORVIX_NEW(Object, kMemGfxDevice)();
    created->sourceState = description;
    states.push_back(created);
    return created;
}

const DeviceBlendState* NullGfxDevice::CreateBlendState(const GfxBlendState& state)
{
    return FindOrCreateState(m_BlendStates, state);
}

const DeviceDepthState* NullGfxDevice::CreateDepthState(const GfxDepthState& state)
{
    return FindOrCreateState(m_DepthStates, state);
}

const DeviceStencilState* NullGfxDevice::CreateStencilState(const GfxStencilState& state)
{
    return FindOrCreateState(m_StencilStates, state);
}

const DeviceRasterState* NullGfxDevice::CreateRasterState(const GfxRasterState& state)
{
    return FindOrCreateState(m_RasterStates, state);
}

// The bound state objects are not remembered, as no draw here would read them.
void NullGfxDevice::SetBlendState(const DeviceBlendState*)
{
}

void NullGfxDevice::SetRasterState(const DeviceRasterState*)
{
}

void NullGfxDevice::SetDepthState(const DeviceDepthState*)
{
}

void NullGfxDevice::SetStencilState(const DeviceStencilState*, int32_t)
{
}

void NullGfxDevice::SetSRGBWrite(bool enable)
{
    m_SRGBWrite = enable;
}

bool NullGfxDevice::GetSRGBWrite()
{
    return m_SRGBWrite;
}

void NullGfxDevice::SetUserBackfaceMode(bool flip)
{
    StoreUserBackfaceMode(flip);
}

void NullGfxDevice::SetForceCullMode(int32_t cullMode)
{
    StoreForceCullMode(cullMode);
}

void NullGfxDevice::SetWireframe(bool wireframe)
{
    m_Wireframe = wireframe;
}

bool NullGfxDevice::GetWireframe() const
{
    return m_Wireframe;
}

// Has to run after every change to m_World or m_View, because GetWorldViewMatrix returns the
// stored product without computing it.
void NullGfxDevice::UpdateWorldView()
{
    m_WorldView = Multiply(m_View, m_World);
}

void NullGfxDevice::SetWorldMatrix(const float matrix[16])
{
    std::memcpy(m_World.m_Data, matrix, sizeof(m_World.m_Data));
    UpdateWorldView();
}

void NullGfxDevice::SetViewMatrix(const float matrix[16])
{
    std::memcpy(m_View.m_Data, matrix, sizeof(m_View.m_Data));
    // Setting the view resets the world matrix, so callers set the view first and the world matrix
    // after it. Until then world-view equals the view.
    m_World.SetIdentity();
    BuiltinShaderParamValues& values = GetBuiltinParamValues();
    values.matrices[kBuiltinMatView] = m_View;
    // Uses the device form of the projection, which SetProjectionMatrix has stored there. That
    // method does the same with m_View, so the product is up to date whichever of the two is set
    // last.
    values.matrices[kBuiltinMatViewProj] = Multiply(values.matrices[kBuiltinMatProj], m_View);
    UpdateWorldView();
}

void NullGfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    // The caller's matrix is kept unconverted for GetProjectionMatrix; the converted one goes to
    // the built-in parameters and GetDeviceProjectionMatrix.
    m_Projection = matrix;
    // The conversion changes its argument in place, so it works on a copy.
    Matrix4x4f device = matrix;
    // The invert flag is read at this moment; this conversion does not follow a later change of it
    // until a projection is set again.
    CalculateDeviceProjectionMatrix(device, GetGraphicsCaps().usesOpenGLConventions, GetInvertProjectionMatrix());
    BuiltinShaderParamValues& values = GetBuiltinParamValues();
    values.matrices[kBuiltinMatProj] = device;
    values.matrices[kBuiltinMatViewProj] = Multiply(device, m_View);
}

const float* NullGfxDevice::GetWorldViewMatrix() const
{
    return m_WorldView.m_Data;
}

const float* NullGfxDevice::GetWorldMatrix() const
{
    return m_World.m_Data;
}

// Reads the shared built-in parameters and not m_View. SetViewMatrix writes the same matrix to
// both.
const float* NullGfxDevice::GetViewMatrix() const
{
    return GetBuiltinParamValues().matrices[kBuiltinMatView].m_Data;
}

const float* NullGfxDevice::GetProjectionMatrix() const
{
    return m_Projection.m_Data;
}

const float* NullGfxDevice::GetDeviceProjectionMatrix() const
{
    return GetBuiltinParamValues().matrices[kBuiltinMatProj].m_Data;
}

void NullGfxDevice::SetBackfaceMode(bool mirrored)
{
    m_Mirrored = mirrored;
}

void NullGfxDevice::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
}

RectInt NullGfxDevice::GetViewport() const
{
    return m_Viewport;
}

void NullGfxDevice::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    // Setting a rectangle also switches the scissor on; there is no separate enable call here.
    m_ScissorEnabled = true;
}

void NullGfxDevice::DisableScissor()
{
    // The rectangle is kept, so GetScissorRect still returns the last one. Ask IsScissorEnabled
    // whether it applies.
    m_ScissorEnabled = false;
}

bool NullGfxDevice::IsScissorEnabled() const
{
    return m_ScissorEnabled;
}

RectInt NullGfxDevice::GetScissorRect() const
{
    return m_Scissor;
}

void NullGfxDevice::SetTextures(int32_t, int32_t, const GfxTextureParam*)
{
}

void NullGfxDevice::SetTextureParams(TextureID texture, int32_t dimension, int32_t filterMode, int32_t wrapMode, int32_t anisoLevel,
    float mipBias, bool hasMipMaps, int32_t colorSpace)
{
    // Only the most recent call is kept, whichever texture it was for. The flag below tells a
    // recorded call from none at all.
    m_LastTextureParams = NullTextureParams{ texture, dimension, filterMode, wrapMode, anisoLevel, mipBias, hasMipMaps, colorSpace };
    m_HasTextureParams = true;
}

void NullGfxDevice::ApplyShaderPropertyBlock(const ShaderPropertyBlock&)
{
}

void NullGfxDevice::SetShadersMainThread(const PassProgramSlots&, const ShaderPropertySheet*, const ShaderPropertySheet*)
{
}

bool NullGfxDevice::IsShaderStageActive(int32_t) const
{
    return false;
}

void NullGfxDevice::DestroySubProgram(PassForge::SubProgram* subProgram)
{
    DeleteSubProgram(subProgram);
}

IndexBuffer* NullGfxDevice::CreateIndexBuffer()
{
    NullIndexBuffer* buffer = ORVIX_NEW(NullIndexBuffer, kMemGfxDevice)();
    // Registers the buffer with the base device; DeleteIndexBuffer undoes this before it frees the
    // buffer.
    LinkIndexBuffer(buffer);
    return buffer;
}

void NullGfxDevice::UpdateIndexBuffer(IndexBuffer* buffer, int32_t, int32_t, int32_t sizeBytes, const void* data, uint32_t)
{
    // The cast relies on the buffer coming from CreateIndexBuffer of this device. The unnamed
    // arguments have no effect on the stored bytes.
    UpdateStorage(static_cast<NullIndexBuffer*>(buffer), sizeBytes, data);
}

void* NullGfxDevice::BeginIndexBufferWrite(IndexBuffer* buffer, int32_t offsetBytes, int32_t sizeBytes)
{
    return MapRange(static_cast<NullIndexBuffer*>(buffer), offsetBytes, sizeBytes);
}

// The number of bytes written is ignored, since the caller wrote straight into the storage. Only
// the mapping ends, which allows the next one.
void NullGfxDevice::EndIndexBufferWrite(IndexBuffer* buffer, int32_t)
{
    if (buffer != nullptr)
        static_cast<NullIndexBuffer*>(buffer)->mapped = false;
}

void NullGfxDevice::DeleteIndexBuffer(IndexBuffer* buffer)
{
    // Unlinked first, so that the base device does not keep a pointer to freed memory.
    UnlinkBuffer(buffer);
    ORVIX_DELETE(static_cast<NullIndexBuffer*>(buffer), kMemGfxDevice);
}

VertexBuffer* NullGfxDevice::CreateVertexBuffer()
{
    NullVertexBuffer* buffer = ORVIX_NEW(NullVertexBuffer, kMemGfxDevice)();
    LinkVertexBuffer(buffer);
    return buffer;
}

void NullGfxDevice::UpdateVertexBuffer(VertexBuffer* buffer, int32_t, int32_t, int32_t sizeBytes, const void* data, uint32_t)
{
    UpdateStorage(static_cast<NullVertexBuffer*>(buffer), sizeBytes, data);
}

void* NullGfxDevice::BeginVertexBufferWrite(VertexBuffer* buffer, int32_t offsetBytes, int32_t sizeBytes)
{
    return MapRange(static_cast<NullVertexBuffer*>(buffer), offsetBytes, sizeBytes);
}

void NullGfxDevice::EndVertexBufferWrite(VertexBuffer* buffer, int32_t)
{
    // Without this the buffer would count as mapped for good, and each later
    // BeginVertexBufferWrite would return null.
    if (buffer != nullptr)
        static_cast<NullVertexBuffer*>(buffer)->mapped = false;
}

void NullGfxDevice::DeleteVertexBuffer(VertexBuffer* buffer)
{
    UnlinkBuffer(buffer);
    ORVIX_DELETE(static_cast<NullVertexBuffer*>(buffer), kMemGfxDevice);
}

NullGfxDevice::DeclarationCache::~DeclarationCache()
{
    // Done in this class because DestroyVertexDeclaration below must still be reachable; a virtual
    // call from a base destructor would no longer get here.
    Clear();
}

VertexDeclaration* NullGfxDevice::DeclarationCache::CreateVertexDeclaration(const VertexChannelsLayout& layout)
{
    VertexDeclaration* declaration = ORVIX_NEW(VertexDeclaration, kMemGfxDevice)();
    declaration->layout = layout;
    return declaration;
}

void NullGfxDevice::DeclarationCache::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    ORVIX_DELETE(declaration, kMemGfxDevice);
}

// The cache owns the declarations, so callers must not delete what they get.
VertexDeclaration* NullGfxDevice::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    return m_Declarations.GetVertexDeclaration(layout);
}

void NullGfxDevice::DrawBuffers(IndexBuffer*, const VertexStreamSource*, int32_t, const DrawBuffersRange*, int32_t, VertexDeclaration*,
    const VertexChannelBindings&)
{
}

GPUSkinPoseBuffer* NullGfxDevice::CreateSkinPoseBuffer()
{
    // There are no pose buffers on this device, so callers get null, and the skinning methods
    // below ignore their arguments.
    return nullptr;
}

void NullGfxDevice::DeleteSkinPoseBuffer(GPUSkinPoseBuffer*)
{
}

void NullGfxDevice::UpdateSkinPoseBuffer(GPUSkinPoseBuffer*, const Matrix4x4f*, int32_t)
{
}

void NullGfxDevice::SkinOnGPU(const VertexStreamSource&, const VertexChannelsLayout&, const void*, GPUSkinPoseBuffer*, VertexBuffer*,
    int32_t, uint32_t)
{
}

void NullGfxDevice::SetRenderTargets(const RenderTargetSetup& setup)
{
    // Setting the targets that are already active returns early, so the statistics count only real
    // switches.
    if (setup == m_ActiveTargets)
        return;
    m_ActiveTargets = setup;
    m_Stats.AddRenderTargetSwitch();
}

RenderSurfaceHandle NullGfxDevice::CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height, int32_t samples,
    int32_t depth, int32_t, int32_t, uint32_t createFlags)
{
    // Only the description of the surface is recorded; no pixel memory is allocated. The caller
    // gives the handle back through DestroyRenderSurface.
    RenderSurfaceBase* surface = NewSurface(true);
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->samples = samples;
    surface->depth = depth;
    surface->createFlags = createFlags;
    return surface;
}

RenderSurfaceHandle NullGfxDevice::CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height, int32_t samples,
    int32_t, int32_t, uint32_t createFlags)
{
    // The depth field is not set for these surfaces and stays 0 from NewSurface.
    RenderSurfaceBase* surface = NewSurface(false);
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->samples = samples;
    surface->createFlags = createFlags;
    return surface;
}

void NullGfxDevice::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    // Back buffer handles are left unchanged, as their records belong to the device itself.
    if (surface == nullptr || surface->isBackBuffer)
        return;
    // A surface that is still bound is taken out of the active targets before it is freed;
    // otherwise the getters would return a dangling pointer. The colour count is not lowered, so
    // such a slot reads as null.
    for (RenderSurfaceHandle& active : m_ActiveTargets.color)
    {
        if (active == surface)
            active = nullptr;
    }
    if (m_ActiveTargets.depth == surface)
        m_ActiveTargets.depth = nullptr;
    ORVIX_DELETE(surface, kMemGfxDevice);
    // Clears the caller's own handle; other copies of it must not be used any more.
    surface = nullptr;
}

void NullGfxDevice::ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle)
{
}

void NullGfxDevice::DiscardContents(RenderSurfaceHandle&)
{
}

RenderSurfaceHandle NullGfxDevice::GetActiveRenderColorSurface(int32_t index) const
{
    // An index outside the array gives null. Slots at or above colorCount return whatever the last
    // setup held there.
    return index >= 0 && index < kMaxSupportedRenderTargets ? m_ActiveTargets.color[index] : nullptr;
}

RenderSurfaceHandle NullGfxDevice::GetActiveRenderDepthSurface() const
{
    return m_ActiveTargets.depth;
}

int32_t NullGfxDevice::GetActiveRenderTargetCount() const
{
    return m_ActiveTargets.colorCount;
}

RenderSurfaceBase* NullGfxDevice::AllocRenderSurface(bool colorSurface)
{
    return NewSurface(colorSurface);
}

void NullGfxDevice::CopyRenderSurface(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    // Copies every field, isBackBuffer included. If either pointer is null, nothing happens.
    if (destination != nullptr && source != nullptr)
        *destination = *source;
}

// Unlike DestroyRenderSurface it checks neither for the back buffer nor for active targets, so it
// is meant for records from AllocRenderSurface. A copy of a back buffer record can be freed only
// this way.
void NullGfxDevice::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    ORVIX_DELETE(surface, kMemGfxDevice);
}

// Pixel data is dropped by this and the other upload methods, so textures cannot be read back
// later.
void NullGfxDevice::UploadTexture2D(TextureID, int32_t, const uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t, int32_t, int32_t)
{
}

void NullGfxDevice::UploadTextureSubData2D(TextureID, const uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)
{
}

void NullGfxDevice::UploadTextureCube(TextureID, const uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t, int32_t)
{
}

void NullGfxDevice::UploadTexture3D(TextureID, const uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t)
{
}

void NullGfxDevice::DeleteTexture(TextureID)
{
}

bool NullGfxDevice::IsThreadable() const
{
    return false;
}

void NullGfxDevice::BeginFrame()
{
    // A frame consists only of this flag, which EndFrame clears; nothing is started or submitted.
    SetInsideFrame(true);
}

void NullGfxDevice::EndFrame()
{
    SetInsideFrame(false);
}

void NullGfxDevice::PresentBackBuffer()
{
}

bool NullGfxDevice::IsValidState()
{
    // There is no API device that could be lost, so the state is always valid.
    return true;
}

void NullGfxDevice::FinishRendering()
{
}

bool NullGfxDevice::CaptureScreenshot(int32_t, int32_t, int32_t, int32_t, uint8_t*)
{
    // Reports failure and leaves the output memory unwritten, so callers must check the result
    // before they use the pixels.
    return false;
}

bool NullGfxDevice::ReadbackImage(ImageView&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)
{
    return false;
}

void NullGfxDevice::GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int32_t, int32_t, int32_t, int32_t)
{
}

void NullGfxDevice::BeforeDrawCall()
{
}

void NullGfxDevice::ReloadResources()
{
}

DynamicVBO* NullGfxDevice::CreateDynamicVBO()
{
    // Append mode: chunks share a buffer until it is full, which keeps the buffer count small.
    return ORVIX_NEW(GenericDynamicVBO, kMemGfxDevice)(*this, 2, 0, 0);
}
