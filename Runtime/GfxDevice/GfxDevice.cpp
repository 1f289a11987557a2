// The base behaviour of the graphics device interface: the state every device keeps and the
// operations whose behaviour is the same for every API.
#include "Runtime/GfxDevice/GfxDevice.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramText.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImmediateMode.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

namespace
{
    // Process-wide counters: engine texture IDs start at 11, compute buffer IDs at 1.
    std::atomic<int32_t> s_TextureIDCounter{ 10 };
    std::atomic<int32_t> s_ComputeBufferIDCounter{ 0 };

    TypedCallbackArray<void(int32_t)> s_PluginRenderEvents;
    // Not owned; null means the VR commands below are dropped.
    const GfxVRModule* s_VRModule = nullptr;
}

bool RegisterNativePluginRenderEvent(PluginRenderEventFunc callback)
{
    return s_PluginRenderEvents.Register(callback);
}

void UnregisterNativePluginRenderEvent(PluginRenderEventFunc callback)
{
    s_PluginRenderEvents.Unregister(callback);
}

bool IsNativePluginRenderEventRegistered(PluginRenderEventFunc callback)
{
    // A null callback fails the loop condition at once, so the answer for it is false.
    for (int32_t i = 0; callback != nullptr && i < s_PluginRenderEvents.GetCount(); ++i)
    {
        if (s_PluginRenderEvents.GetCallback(i) == callback)
            return true;
    }
    return false;
}

// Keeps the pointer and not a copy, so the module must stay alive until another one, or null, is
// set.
void SetGfxVRModule(const GfxVRModule* module)
{
    s_VRModule = module;
}

GfxDevice::GfxDevice()
{
    InitBuiltinShaderParamValues(m_BuiltinParamValues);
    // Every stage starts at the empty list, and BindBuiltinMatrices puts it back for null, so
    // these pointers never become null.
    for (const BuiltinMatrixBinding*& bindings : m_StageMatrixBindings)
        bindings = m_EmptyMatrixBindings;
    // The immediate-mode state receives this device while it is still being constructed, before a
    // derived constructor has run.
    m_Immediate = ORVIX_NEW(ImmediateModeState, kMemGfxDevice)(*this);
    // The two heads are sentinels: they belong to the device, carry no buffer and point at
    // themselves while their list is empty.
    m_IndexBufferList = ORVIX_NEW(GfxBufferListNode, kMemGfxDevice)();
    m_VertexBufferList = ORVIX_NEW(GfxBufferListNode, kMemGfxDevice)();
}

GfxDevice::~GfxDevice()
{
    // Ending jobs, the dynamic VBO and the immediate-mode buffers need the API device, which is
    // gone by now: a concrete device releases them in its own destructor (ReleaseDeviceResources).
    if (m_DynamicVBO != nullptr || (m_Immediate != nullptr && m_Immediate->HasBuffers()) || m_DefaultStreams[0] != nullptr
        || m_DefaultStreams[1] != nullptr)
        AssertString("A graphics device was destroyed without releasing its device resources first");
    DestroyGeometryJobTable();
    DestroyDynamicBatchState();
    ORVIX_DELETE(m_Immediate, kMemGfxDevice);
    // Buffers that are still alive leave the lists before the heads go.
    while (m_IndexBufferList->IsInList())
        m_IndexBufferList->next->RemoveFromList();
    // A removed node points at itself again. A buffer deleted after the device then unlinks only
    // itself instead of writing to a freed head.
    while (m_VertexBufferList->IsInList())
        m_VertexBufferList->next->RemoveFromList();
    ORVIX_DELETE(m_IndexBufferList, kMemGfxDevice);
    ORVIX_DELETE(m_VertexBufferList, kMemGfxDevice);
}

// Must be called while the concrete device still works. Jobs end first because that unmaps buffers
// and returns the pending chunk to the dynamic VBO; if the VBO went first, GetDynamicVBO would
// create a new one.
void GfxDevice::ReleaseDeviceResources()
{
    EndGeometryJobFrame();
    ReleaseDynamicVBO();
    ReleaseImmediateModeResources();
}

// Drops cached state that code outside the device may have changed. The plugin event functions
// call it both before and after foreign code runs.
void GfxDevice::InvalidateState()
{
    m_UserBackface = false;
    m_ForceCullMode = -1;
    if (m_Immediate != nullptr)
        m_Immediate->ResetCurrentVertex();
}

void GfxDevice::BeginPluginEvent()
{
    InvalidateState();
}

void GfxDevice::EndPluginEvent()
{
    InvalidateState();
}

int32_t GfxDevice::GetApiLevel() const
{
    return 0;
}

void GfxDevice::SetMaxBufferedFrames(int32_t count)
{
    m_MaxBufferedFrames = count;
}

void GfxDevice::SetInvertProjectionMatrix(bool invert)
{
    // The negations below are toggles, so repeating the current value must return here or it would
    // undo the flip.
    if (invert == m_InvertProjection)
        return;
    m_InvertProjection = invert;
    m_BuiltinParamValues.vectors[kBuiltinVecProjectionParams].x = invert ? -1.0f : 1.0f;
    // Flips the cached device projection's Y without recomputing it.
    Matrix4x4f& projection = m_BuiltinParamValues.matrices[kBuiltinMatProj];
    projection.Get(1, 1) = -projection.Get(1, 1);
    projection.Get(1, 3) = -projection.Get(1, 3);
}

void GfxDevice::BlendBarrier()
{
}

void GfxDevice::SetDeviceFlag(int32_t flag)
{
    m_DeviceFlag = flag;
}

// Example: type 5 is binary 101, so bit 2 is set and the backface mode is on; type 3 is 011 and
// leaves it off.
void GfxDevice::SetWorldMatrixAndType(const float matrix[16], uint32_t transformType)
{
    SetWorldMatrix(matrix);
    // Bit 2 marks an odd negative scale.
    SetBackfaceMode(((transformType >> 2) & 1) != 0);
}

// Converts the matrix in place, so it must be applied once to a fresh projection. With OpenGL
// conventions it is left as it is, and invertY has no effect.
void GfxDevice::CalculateDeviceProjectionMatrix(Matrix4x4f& m, bool usesOpenGLConventions, bool invertY) const
{
    if (usesOpenGLConventions)
        return;
    if (invertY)
    {
        for (int32_t c = 0; c < 4; ++c)
            m.Get(1, c) = -m.Get(1, c);
    }
    // Clip depth from [-1, 1] to [0, 1].
    for (int32_t c = 0; c < 4; ++c)
        m.Get(2, c) = 0.5f * m.Get(2, c) + 0.5f * m.Get(3, c);
}

void GfxDevice::SetLODFadeValue(float fade)
{
    // The second component is the fade in steps of 1/16: 0.53 gives step 8 and 0.5. A fade of 1
    // would give step 16 and is held at 15/16, which is 0.9375.
    const int32_t q = int32_t(std::floor(fade * 16.0f));
    m_BuiltinParamValues.vectors[kBuiltinVecLODFade] = Vector4f(fade, q > 15 ? 0.9375f : float(q) * 0.0625f, 0.0f, 0.0f);
}

GpuProgram* GfxDevice::CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output)
{
    return CreateGpuProgramFromText(source, output, GetRenderer(), GetApiLevel(), GetGraphicsCaps());
}

namespace
{
    // Deletion goes through this function pointer, so it must be set before the first
    // DeleteSubProgram call that is meant to have an effect.
    SubProgramDeleter s_SubProgramDeleter = nullptr;
}

void SetSubProgramDeleter(SubProgramDeleter deleter)
{
    s_SubProgramDeleter = deleter;
}

void DeleteSubProgram(PassForge::SubProgram* subProgram)
{
    if (s_SubProgramDeleter != nullptr && subProgram != nullptr)
        s_SubProgramDeleter(subProgram);
}

void GfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    // Programs are made with plain new by their creators.
    delete program;
}

void GfxDevice::RegisterConstantBuffer(int32_t, int32_t)
{
}

void GfxDevice::AddBatchingStats(int32_t primitives, int32_t vertices, int32_t batchedObjects)
{
    m_Stats.AddBatch(primitives, vertices, batchedObjects);
}

void GfxDevice::AddDrawCallStats(int32_t primitives, int32_t vertices, int32_t objects)
{
    m_Stats.AddDrawCall(primitives, vertices, objects);
}

void GfxDevice::AddSetPassCall()
{
    m_Stats.AddSetPass();
}

// This and the next two functions differ only in the memory label they pass to Release, so the
// caller has to choose the one that fits the data.
void GfxDevice::ReleaseSharedMeshData(ThreadSharedObject* data)
{
    if (data != nullptr)
        data->Release(kMemVertexData);
}

void GfxDevice::ReleaseSharedTextureData(ThreadSharedObject* data)
{
    if (data != nullptr)
        data->Release(kMemTexture);
}

void GfxDevice::ReleaseAsyncCommandHeader(ThreadSharedObject* header)
{
    if (header != nullptr)
        header->Release(kMemGfxDevice);
}

void GfxDevice::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle)
{
}

void GfxDevice::ForgetActiveSurfaceContents()
{
}

void GfxDevice::ForgetSurfaceContents(RenderSurfaceHandle)
{
}

// Measures color surface 0 of the active target. With no such surface the result is 0, which
// callers must expect before dividing by it.
int32_t GfxDevice::GetCurrentTargetWidth() const
{
    RenderSurfaceHandle surface = GetActiveRenderColorSurface(0);
    return surface != nullptr ? surface->width : 0;
}

int32_t GfxDevice::GetCurrentTargetHeight() const
{
    RenderSurfaceHandle surface = GetActiveRenderColorSurface(0);
    return surface != nullptr ? surface->height : 0;
}

RenderSurfaceHandle GfxDevice::GetBackBufferColorSurface()
{
    return m_BackBufferColor;
}

RenderSurfaceHandle GfxDevice::GetBackBufferDepthSurface()
{
    return m_BackBufferDepth;
}

// Copies into the existing surface object, so handles already given out stay the same.
// SetBackBufferSurfaces replaces the pointers themselves.
void GfxDevice::SetBackBufferColorSurface(RenderSurfaceBase* source)
{
    if (m_BackBufferColor != nullptr && source != nullptr)
        CopyRenderSurface(m_BackBufferColor, source);
}

void GfxDevice::SetBackBufferDepthSurface(RenderSurfaceBase* source)
{
    if (m_BackBufferDepth != nullptr && source != nullptr)
        CopyRenderSurface(m_BackBufferDepth, source);
}

void GfxDevice::SetBackBufferSurfaces(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    m_BackBufferColor = color;
    m_BackBufferDepth = depth;
}

// The limit is inclusive and applies to each side separately: with a maximum of 4096, 4096 x 4096
// fits and 4097 x 1 does not.
bool GfxDevice::IsRenderTargetSizeSupported(int32_t width, int32_t height) const
{
    const int32_t maxSize = GetGraphicsCaps().maxRenderTextureSize;
    return maxSize >= width && maxSize >= height;
}

void GfxDevice::SetSurfaceFlags(RenderSurfaceHandle, uint32_t, uint32_t)
{
}

TextureID GfxDevice::CreateTextureID()
{
    // fetch_add returns the old value, so adding 1 yields the new one: the first call turns 10
    // into 11. Relaxed order is enough because only uniqueness matters, not the order of other
    // memory.
    return s_TextureIDCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

// The base does not reuse IDs: a freed one is simply never returned by the counter's next steps.
void GfxDevice::FreeTextureID(TextureID)
{
}

void GfxDevice::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, int32_t)
{
    TextureIdMap::Update(texture, nativeTexture);
}

void GfxDevice::UnregisterNativeTexture(TextureID texture)
{
    TextureIdMap::Remove(texture);
}

SparseTextureInfo GfxDevice::CreateSparseTexture(TextureID, int32_t, int32_t, int32_t, int32_t, int32_t)
{
    return SparseTextureInfo{ 1, 1 };
}

void GfxDevice::UploadSparseTextureTile(TextureID, int32_t, int32_t, int32_t, const uint8_t*, int32_t, int32_t)
{
}

void GfxDevice::Present(const void*)
{
    PresentBackBuffer();
}

// Goes through GetDynamicVBO, so the VBO is created here if nothing has used it yet.
void GfxDevice::RecycleDynamicVBO()
{
    GetDynamicVBO().RecycleFrame();
}

bool GfxDevice::HandleInvalidState()
{
    return true;
}

void GfxDevice::Reserved125()
{
}

// The base keeps no CPU fences: both query functions return 0, and WaitOnCPUFence returns at once
// for whatever value it gets.
uint32_t GfxDevice::InsertCPUFence()
{
    return 0;
}

uint32_t GfxDevice::GetNextCPUFence()
{
    return 0;
}

void GfxDevice::WaitOnCPUFence(uint32_t)
{
}

void GfxDevice::AcquireThreadOwnership()
{
}

void GfxDevice::ReleaseThreadOwnership()
{
}

void GfxDevice::Reserved144(int32_t)
{
}

void GfxDevice::SetActiveContext(void*)
{
}

void GfxDevice::ResetFrameStats()
{
    m_Stats.Reset();
}

void GfxDevice::BeginFrameStats()
{
    m_Stats.BeginFrameStats();
}

void GfxDevice::EndFrameStats()
{
    m_Stats.EndFrameStats();
}

// There is a single saved copy, so save and restore pairs cannot be nested: a second save replaces
// the first.
void GfxDevice::SaveStats()
{
    m_SavedStats.CopyFrom(m_Stats);
}

void GfxDevice::RestoreStats()
{
    m_Stats.CopyFrom(m_SavedStats);
}

void GfxDevice::SynchronizeStats()
{
}

void GfxDevice::SetGlobalDepthBias(float bias, float slopeBias)
{
    m_GlobalDepthBias = bias;
    m_GlobalSlopeDepthBias = slopeBias;
}

void GfxDevice::SetTextureName(TextureID, const char*)
{
}

void GfxDevice::SetRenderSurfaceName(RenderSurfaceHandle, const char*)
{
}

void GfxDevice::SetIndexBufferName(IndexBuffer*, const char*)
{
}

void GfxDevice::SetVertexBufferName(VertexBuffer*, const char*)
{
}

void GfxDevice::SetGpuProgramName(GpuProgram*, const char*)
{
}

void GfxDevice::SignalRenderThread()
{
}

int32_t GfxDevice::GetDefaultRenderTextureFormat()
{
    return 0;
}

int32_t GfxDevice::GetDefaultHDRRenderTextureFormat()
{
    return 2;
}

void* GfxDevice::GetNativeGfxDevice()
{
    return nullptr;
}

intptr_t GfxDevice::GetNativeTexturePointer(TextureID)
{
    return 0;
}

// Calls every registered callback on the real device, which may be a different object from this
// one. Without a created device the event is dropped.
void GfxDevice::IssuePluginEvent(int32_t eventID)
{
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetRealGfxDevice();
    for (int32_t i = 0; i < s_PluginRenderEvents.GetCount(); ++i)
    {
        PluginRenderEventFunc callback = s_PluginRenderEvents.GetCallback(i);
        if (callback == nullptr)
            continue;
        // Begin and end surround each callback separately, so state changed by one plugin is
        // invalidated before the next one runs.
        device.BeginPluginEvent();
        callback(eventID);
        device.EndPluginEvent();
    }
}

// Unlike IssuePluginEvent, this runs a single given callback and does its state handling on this
// object.
void GfxDevice::IssuePluginEventAndCallback(void (*callback)(int32_t), int32_t eventID)
{
    if (callback == nullptr)
        return;
    BeginPluginEvent();
    callback(eventID);
    EndPluginEvent();
}

ComputeBufferID GfxDevice::CreateComputeBufferID()
{
    // The first ID is 1, which keeps 0 free as the default of the compute binding structs.
    return s_ComputeBufferIDCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

void GfxDevice::FreeComputeBufferID(ComputeBufferID)
{
}

void GfxDevice::SetComputeBufferData(ComputeBufferID, const void*, int32_t)
{
}

// Leaves the destination untouched, so a caller cannot count on it being filled.
void GfxDevice::GetComputeBufferData(ComputeBufferID, void*, int32_t)
{
}

void GfxDevice::CopyComputeBufferCount(ComputeBufferID, ComputeBufferID, int32_t)
{
}

void GfxDevice::SetRandomWriteTargetTexture(int32_t, TextureID)
{
}

void GfxDevice::SetRandomWriteTargetBuffer(int32_t, ComputeBufferID)
{
}

void GfxDevice::ClearRandomWriteTargets()
{
}

bool GfxDevice::HasRandomWriteTargets()
{
    return false;
}

// Compute has no base implementation: creation yields null, and the other compute functions here
// ignore their arguments.
ComputeProgramHandle GfxDevice::CreateComputeProgram(const uint8_t*, int32_t)
{
    return nullptr;
}

void GfxDevice::DestroyComputeProgram(ComputeProgramHandle&)
{
}

// The resource lists stay as the caller passed them, whether or not merge is set.
void GfxDevice::ResolveComputeProgramResources(ComputeProgramHandle, ComputeKernelResources&)
{
}

// No handle is written to the output array, so the caller has to initialise it beforehand.
void GfxDevice::CreateComputeConstantBuffers(int32_t, const uint32_t*, ConstantBufferHandle*)
{
}

void GfxDevice::DestroyComputeConstantBuffers(int32_t, ConstantBufferHandle*)
{
}

void GfxDevice::CreateComputeBuffer(ComputeBufferID, int32_t, int32_t, uint32_t)
{
}

void GfxDevice::DestroyComputeBuffer(ComputeBufferID)
{
}

void GfxDevice::SetComputeUniforms(ComputeProgramHandle, const ComputeUniformValues&)
{
}

void GfxDevice::UploadComputeConstantBuffers(int32_t, ConstantBufferHandle*, uint32_t, const uint8_t*, const int32_t*,
    const int32_t*, const int32_t*)
{
}

void GfxDevice::BindComputeResources(const ComputeResourceBindings&)
{
}

void GfxDevice::Reserved185(ComputeProgramHandle*)
{
}

void GfxDevice::DispatchComputeProgram(ComputeProgramHandle*, int32_t, int32_t, int32_t)
{
}

void GfxDevice::DrawNullGeometry(int32_t, int32_t, int32_t)
{
}

void GfxDevice::DrawNullGeometryIndirect(int32_t, ComputeBufferID, int32_t)
{
}

void GfxDevice::SetStereoTarget(int32_t)
{
}

void GfxDevice::ForwardVRCommand10(int32_t value)
{
    // The module and each of its functions are optional; a command with no receiver is silently
    // ignored.
    if (s_VRModule != nullptr && s_VRModule->command10 != nullptr)
        s_VRModule->command10(value);
}

void GfxDevice::ForwardVRCommand12(int32_t value)
{
    if (s_VRModule != nullptr && s_VRModule->command12 != nullptr)
        s_VRModule->command12(value);
}

void GfxDevice::ForwardVRCommand11(int32_t value)
{
    if (s_VRModule != nullptr && s_VRModule->command11 != nullptr)
        s_VRModule->command11(value);
}

bool GfxDevice::Reserved193()
{
    return true;
}

int32_t GfxDevice::GetFrameCacheKey()
{
    return 0;
}

int32_t GfxDevice::Reserved195()
{
    return 0;
}

bool GfxDevice::Reserved196(int32_t)
{
    return false;
}

// Creates the VBO on first use, so CreateDynamicVBO must return a valid object. The reference
// holds until ReleaseDynamicVBO.
DynamicVBO& GfxDevice::GetDynamicVBO()
{
    if (m_DynamicVBO == nullptr)
        m_DynamicVBO = CreateDynamicVBO();
    return *m_DynamicVBO;
}

void GfxDevice::ReleaseDynamicVBO()
{
    ORVIX_DELETE(m_DynamicVBO, kMemGfxDevice);
    // Cleared so that a later GetDynamicVBO builds a new one and the destructor's check sees the
    // VBO as released.
    m_DynamicVBO = nullptr;
}

void GfxDevice::ReleaseImmediateModeResources()
{
    if (m_Immediate != nullptr)
        m_Immediate->ReleaseBuffers();
    for (VertexBuffer*& stream : m_DefaultStreams)
    {
        if (stream != nullptr)
            DeleteVertexBuffer(stream);
        // The slots are emptied because the destructor tests them, and because
        // GetDefaultVertexStream creates a buffer again when it finds null.
        stream = nullptr;
    }
}

// Supplies a stream that repeats one constant 8-byte value for at least the requested vertices.
// Kind 1 has its own buffer, and all other kinds share slot 0.
VertexStreamSource GfxDevice::GetDefaultVertexStream(int32_t kind, uint32_t vertexCount)
{
    const int32_t slot = kind == 1 ? 1 : 0;
    VertexBuffer*& buffer = m_DefaultStreams[slot];
    if (buffer == nullptr)
        buffer = CreateVertexBuffer();
    // The stride is filled in even without a buffer, so callers must test the buffer pointer.
    if (buffer == nullptr)
        return VertexStreamSource{ nullptr, 8 };
    uint32_t n = vertexCount > 1 ? vertexCount : 1;
    // The buffer is kept between calls and only refilled when too small; the product is taken in
    // 64 bits so that a large count cannot wrap.
    if (uint64_t(buffer->GetBufferSize()) < uint64_t(n) * 8)
    {
        uint32_t rounded = 1;
        // Growing to a power of two avoids frequent refills: 300 vertices become 512, or 4096
        // bytes, which then also serves a request for 500. The cap of 2^27 keeps n * 8 at 2^30,
        // within int32_t.
        while (rounded < n && rounded < (1u << 27))
            rounded <<= 1;
        n = rounded;
        const uint32_t first = slot == 1 ? 0x00FF0000u : 0xFFFFFFFFu;
        const uint32_t second = slot == 1 ? 0x000000FFu : 0u;
        uint32_t* data = static_cast<uint32_t*>(AllocateLabeled(size_t(n) * 8, 16, kMemTempAlloc,
            kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        if (data == nullptr)
            return VertexStreamSource{ buffer, 8 };
        for (uint32_t i = 0; i < n; ++i)
        {
            data[i * 2] = first;
            data[i * 2 + 1] = second;
        }
        UpdateVertexBuffer(buffer, 0, 1, int32_t(n * 8), data, 0);
        FreeLabeled(data, kMemTempAlloc);
    }
    return VertexStreamSource{ buffer, 8 };
}

void GfxDevice::LinkIndexBuffer(IndexBuffer* buffer)
{
    // InsertAfter first takes the node out of its current list, so linking a buffer twice just
    // moves it to the front.
    if (buffer != nullptr)
        buffer->GetListNode().InsertAfter(*m_IndexBufferList);
}

void GfxDevice::LinkVertexBuffer(VertexBuffer* buffer)
{
    if (buffer != nullptr)
        buffer->GetListNode().InsertAfter(*m_VertexBufferList);
}

void GfxDevice::UnlinkBuffer(GfxBuffer* buffer)
{
    // Needs no list head, so it serves both lists. Removing a buffer that is in no list changes
    // nothing, because a lone node points at itself.
    if (buffer != nullptr)
        buffer->GetListNode().RemoveFromList();
}

namespace
{
    size_t CountList(const GfxBufferListNode* head)
    {
        size_t count = 0;
        // Starts after the head and stops on reaching it again, so the head is not counted and an
        // empty list gives 0. The cost grows with the number of buffers.
        for (const GfxBufferListNode* node = head->next; node != head; node = node->next)
            ++count;
        return count;
    }
}

size_t GfxDevice::GetIndexBufferCount() const
{
    return CountList(m_IndexBufferList);
}

size_t GfxDevice::GetVertexBufferCount() const
{
    return CountList(m_VertexBufferList);
}

// Measures the rectangle from the opposite edge: in a target 100 high, y 10 and height 30 become y
// 60 and height 30.
void GfxDevice::FlipRectY(RectInt& rect, int32_t targetHeight)
{
    const int32_t y = rect.y;
    int32_t flippedY = targetHeight - y - rect.height;
    if (flippedY < 0)
        flippedY = 0;
    // Recomputed because clamping moved the edge: y 80 and height 40 in a target of 100 give -20,
    // clamped to 0, and the height shrinks to 20. A start beyond the target ends with height 0.
    int32_t height = targetHeight - y - flippedY;
    if (height < 0)
        height = 0;
    rect.y = flippedY;
    rect.height = height;
}

void GfxDevice::BindBuiltinMatrices(int32_t stage, const BuiltinMatrixBinding* bindings)
{
    // Stores the caller's pointer, so the binding array must outlive its use. Stages out of range
    // are ignored.
    if (stage >= 0 && stage < kShaderStageCount)
        m_StageMatrixBindings[stage] = bindings != nullptr ? bindings : m_EmptyMatrixBindings;
}

void GfxThreadableDevice::SetShadersMainThread(const PassProgramSlots&, const ShaderPropertySheet*, const ShaderPropertySheet*)
{
    // Only reports the misuse; none of the passed programs or properties are applied.
    ErrorString("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}

void GfxThreadableDevice::Reserved198(int32_t)
{
}
