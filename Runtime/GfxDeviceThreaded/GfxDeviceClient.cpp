// The client's bookkeeping and the forward-or-serialize step of every operation.
#include "Runtime/GfxDeviceThreaded/GfxDeviceClient.h"

#include <atomic>
#include <cstring>
#include <cstdlib>
#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Simd/MatrixKernels.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDeviceThreaded/GfxDeviceWorker.h"
#include "Runtime/GfxDeviceThreaded/ThreadedDisplayList.h"
#include "Runtime/Player/Graphics/DeviceResourceReload.h"
#include "Runtime/Vertex/VertexData.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

namespace C = GfxCommands;

// Serialize when the client serializes, otherwise call the real device.
#define ORVIX_SEND_OR_FORWARD(flag, forward, Command, ...) \
    do                                                      \
    {                                                       \
        if (flag)                                           \
        {                                                   \
            C::Command command{__VA_ARGS__};                \
            Send(command);                                  \
        }                                                   \
        else if (m_Real != nullptr)                         \
        {                                                   \
            m_Real->forward;                                \
        }                                                   \
    } while (0)

namespace
{
    // Index and vertex buffer records share their shape; these serve both.

    // The record keeps what the update says, and a serialized update carries it with the data.
    template<class Command, class Record, class SendFunction>
    void SendBufferUpdate(Record& record, int32_t usage, int32_t mode, int32_t sizeBytes, const void* data, uint32_t flags, SendFunction&& send)
    {
        Command command;
        // The last field says whether contents came with the update. A resize with null data and
        // 4096 bytes of contents both carry sizeBytes 4096, and only this 1 or 0 tells them apart.
        command.item = C::BufferUpdateItem{&record, usage, mode, sizeBytes, flags, data != nullptr ? 1u : 0u};
        command.data = data;
        send(command);
    }

    // A serialized write goes into staging on the client and travels whole at its end.
    template<class Record>
    uint8_t* BeginStagedWrite(Record& record, int32_t offsetBytes, int32_t sizeBytes)
    {
        // Offset 0 with size 0 asks for the whole buffer, at the size the last update gave the
        // record: after an update to 4096 bytes, a begin with (0, 0) stages 4096. Size 0 at
        // another offset, such as (256, 0), is not widened and yields null, as does a buffer whose
        // size is still 0.
        const int32_t size = offsetBytes == 0 && sizeBytes == 0 ? record.size : sizeBytes;
        if (size <= 0)
            return nullptr;
        // The record has room for one staging block, so a write on a buffer has to be ended before
        // the next one begins. EndStagedWrite later reads the block, its offset and its size from
        // here.
        record.staging = static_cast<uint8_t*>(ORVIX_MALLOC_ALIGNED(kMemGfxDevice, size_t(size), 32));
        record.stagingOffset = offsetBytes;
        record.stagingSize = size;
        return record.staging;
    }

    // Sends the first bytesWritten bytes of the staging block for the offset given at the begin,
    // then drops the block. With 1024 bytes staged at offset 256 and 100 written, the item names
    // offset 256 and 100 bytes. Zero bytes written sends nothing and only releases the block.
    template<class Command, class Record, class SendFunction>
    void EndStagedWrite(Record& record, int32_t bytesWritten, SendFunction&& send)
    {
        if (bytesWritten != 0 && record.staging != nullptr)
        {
            Command command;
            command.item = C::BufferWriteItem{&record, record.stagingOffset, bytesWritten};
            command.data = record.staging;
            send(command);
        }
        // The block is freed as soon as send returns, so send must be finished with the bytes by
        // then. Clearing the pointer makes an end without a matching begin send nothing.
        ORVIX_FREE(kMemGfxDevice, record.staging);
        record.staging = nullptr;
        record.stagingOffset = 0;
        record.stagingSize = 0;
    }

    // Turns a state description into a map key made of its raw bytes. Two descriptions share a key
    // only if their bytes agree, so T has to be a flat type whose content does not sit behind
    // pointers.
    template<class T>
    std::vector<uint8_t> KeyOf(const T& description, size_t size = sizeof(T))
    {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&description);
        return std::vector<uint8_t>(bytes, bytes + size);
    }

    // The casts of these helpers are unchecked: the handle must come from this client, since a
    // surface or buffer of the real device has no record around it. Null passes through as null.
    RenderSurfaceRecord* Record(RenderSurfaceHandle handle)
    {
        return static_cast<RenderSurfaceRecord*>(handle);
    }
    // Gives the real object behind a record, or null. While the client serializes, the real object
    // may not exist yet because its create command is still waiting in the stream. That is why
    // commands carry the record, and only the direct calls go through Real.
    RenderSurfaceBase* Real(RenderSurfaceHandle handle)
    {
        return handle != nullptr ? Record(handle)->realSurface : nullptr;
    }
    ThreadedVertexBuffer* Record(VertexBuffer* buffer)
    {
        return static_cast<ThreadedVertexBuffer*>(buffer);
    }
    ThreadedIndexBuffer* Record(IndexBuffer* buffer)
    {
        return static_cast<ThreadedIndexBuffer*>(buffer);
    }
    VertexBuffer* Real(VertexBuffer* buffer)
    {
        return buffer != nullptr ? Record(buffer)->realBuffer : nullptr;
    }
    IndexBuffer* Real(IndexBuffer* buffer)
    {
        return buffer != nullptr ? Record(buffer)->realBuffer : nullptr;
    }
    VertexDeclaration* Real(VertexDeclaration* declaration)
    {
        return declaration != nullptr ? static_cast<ThreadedVertexDeclaration*>(declaration)->realDeclaration : nullptr;
    }
    GPUSkinPoseBuffer* Real(GPUSkinPoseBuffer* buffer)
    {
        return buffer != nullptr ? static_cast<ThreadedGPUSkinPoseBuffer*>(buffer)->realBuffer : nullptr;
    }
    // Compute programs and constant buffers are handed out as the address of a small heap cell
    // whose first slot holds the real handle. This reads that slot, whether the cell has one slot
    // or two.
    void* Held(void* holder)
    {
        return holder != nullptr ? *static_cast<void**>(holder) : nullptr;
    }

    // Builds the client, starts the real device through the worker and joins the two. It returns
    // null only when the real device does not start. Without a real device the client is returned
    // bare, with no worker and with m_Real unset.
    GfxDevice* CreateClientDevice(int32_t renderer, uint32_t flags)
    {
        const bool threaded = (flags & kGfxCreateThreaded) != 0;
        const bool noRealDevice = (flags & kGfxCreateNoRealDevice) != 0;
        LogString(Format("GfxDevice: creating device client; threaded=%i\n", threaded ? 1 : 0));
        // The mode is set before the client and the real device are built: 1 for threaded, 2 for a
        // client that calls directly. A failed startup puts it back to 0 below.
        SetGfxThreadingMode(threaded ? 1 : 2);
        GfxDeviceClient* client = ORVIX_NEW(GfxDeviceClient, kMemGfxDevice)(threaded, noRealDevice);
        if (noRealDevice)
            return client;
        // A threaded client may still be asked to run its worker without a thread. Commands are
        // serialized in that case too, but CanWait refuses operations that need an answer, because
        // nobody would give it.
        const bool startThread = threaded && (flags & kGfxCreateWorkerWithoutThread) == 0;
        GfxDevice* real = client->GetWorker()->Startup(renderer, startThread, (flags & kGfxCreateFactoryFlag) != 0);
        if (real == nullptr)
        {
            SetGfxThreadingMode(0);
            ORVIX_DELETE(client, kMemGfxDevice);
            return nullptr;
        }
        client->SetRealGfxDevice(real);
        // The call below goes straight to the real device, so the context is first taken from the
        // render thread and given back afterwards. For a client that is not threaded both steps do
        // nothing.
        client->AcquireThreadOwnership();
        if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(real))
            threadable->Reserved198(0);
        client->ReleaseThreadOwnership();
        return client;
    }
}

// CreateClientDevice sits in an unnamed namespace, so this registration is how code elsewhere gets
// to it. It has to run before a client device is asked for.
void RegisterGfxDeviceClient()
{
    SetGfxDeviceClientFactory(&CreateClientDevice);
}

RenderSurfaceRecord* NewRenderSurfaceRecord(bool color)
{
    RenderSurfaceRecord* record = new RenderSurfaceRecord();
    // Only the base part is zeroed here, and it has to happen before the fields are set: clearing
    // afterwards would lose the sample count of 1 and could wipe the color mark.
    std::memset(static_cast<RenderSurfaceBase*>(record), 0, sizeof(RenderSurfaceBase));
    record->samples = 1;
    record->isColor = color;
    return record;
}

// Frees the record alone. The real surface has to be released separately beforehand, and no
// command still waiting in the stream may name the record.
void DeleteRenderSurfaceRecord(RenderSurfaceRecord* record)
{
    delete record;
}

// Sets up two recording contexts: index 0 is the main stream towards the render thread, index 1
// collects display lists. The current context and stream point at the main one except between
// BeginRecording and EndRecording. m_Serializing starts equal to m_Threaded, so a client without
// threading calls the real device from the start.
GfxDeviceClient::GfxDeviceClient(bool threaded, bool noWorker)
    : m_Threaded(threaded), m_Serializing(threaded)
{
    // The main stream gets its memory only for a threaded client. Without threading, commands
    // reach a stream only while a list is recorded, and those go to the growable one below.
    if (threaded)
        m_Contexts[0].stream.Create(StreamCommandBuffer::kModeThreaded, C::kMainStreamSize);
    m_Contexts[1].stream.Create(StreamCommandBuffer::kModeGrowable, 0);
    m_CurrentContext = &m_Contexts[0];
    m_CurrentStream = &m_Contexts[0].stream;
    m_World.SetIdentity();
    m_View.SetIdentity();
    m_Projection.SetIdentity();
    m_DeviceProjection.SetIdentity();
    m_ViewProjection.SetIdentity();
    m_WorldView.SetIdentity();
    // The worker receives the address of the main stream, so that stream is created first and has
    // to outlive the worker.
    if (!noWorker)
        m_Worker = ORVIX_NEW(GfxDeviceWorker, kMemGfxDevice)(GfxDeviceWorker::kMaxDisplayListDepth, &m_Contexts[0].stream);
    // The back buffer records exist before there is a real device, so handles to them can be given
    // out at once. SetRealGfxDevice fills in their real surfaces, and the isBackBuffer mark
    // exempts them from the size check in SetRenderTargets.
    m_BackBufferColor = NewRenderSurfaceRecord(true);
    m_BackBufferColor->isBackBuffer = true;
    m_BackBufferDepth = NewRenderSurfaceRecord(false);
    m_BackBufferDepth->isBackBuffer = true;
}

// Shuts down in a fixed order: device resources first, then the render thread, then the records,
// the worker and the state maps. Freeing a record earlier would leave commands in the stream
// pointing at released memory.
GfxDeviceClient::~GfxDeviceClient()
{
    // The base's buffers go through the client's own operations, so while the worker still reads.
    ReleaseDeviceResources();
    if (m_Threaded && m_Real != nullptr && m_Worker != nullptr && m_Worker->HasThread())
    {
        // A recording may have been left open, with the current stream pointing at the list's
        // buffer. The quit command would then be captured instead of reaching the render thread.
        m_CurrentStream = &m_Contexts[0].stream;
        C::Quit quit;
        Send(quit);
        // A worker that lost the stream has left its loop already and will not answer.
        if (m_Worker->IsStreamValid())
            WaitForCallDone();
    }
    // Records are freed once nothing in the stream can name them any more.
    DeleteRenderSurfaceRecord(m_BackBufferColor);
    DeleteRenderSurfaceRecord(m_BackBufferDepth);
    m_Declarations.Clear();
    ORVIX_DELETE(m_Worker, kMemGfxDevice);
    // State records live until here because the create methods hand the same pointer to each
    // caller that asks for an equal description.
    for (auto& entry : m_BlendStates)
        delete entry.second;
    for (auto& entry : m_DepthStates)
        delete entry.second;
    for (auto& entry : m_StencilStates)
        delete entry.second;
    for (auto& entry : m_RasterStates)
        delete entry.second;
}

// Connects the client to its real device and copies over the answers it gives by itself later:
// renderer, API level, buffered frames and frame cache key. A null device only disconnects and
// resets the key, leaving the other copies as they were.
void GfxDeviceClient::SetRealGfxDevice(GfxDevice* device)
{
    m_Real = device;
    // Null when the real device is not threadable. SetShadersThreadable, SetShadersWithProperties
    // and GetContextHandle test this pointer rather than m_Real.
    m_RealThreadable = dynamic_cast<GfxThreadableDevice*>(device);
    if (device == nullptr)
    {
        m_FrameCacheKey = 0;
        return;
    }
    SetRenderer(device->GetRenderer());
    m_ApiLevel = device->GetApiLevel();
    SetMaxBufferedFrames(device->GetMaxBufferedFrames());
    m_FrameCacheKey = device->GetFrameCacheKey();
    m_BackBufferColor->realSurface = device->GetBackBufferColorSurface();
    m_BackBufferDepth->realSurface = device->GetBackBufferDepthSurface();
    // A width and height of 0 make GetCurrentTargetWidth and GetCurrentTargetHeight read the size
    // from the real surface, so the back buffer's size is not copied into the record, where it
    // could go stale.
    if (m_BackBufferColor->realSurface != nullptr)
    {
        m_BackBufferColor->width = 0;
        m_BackBufferColor->height = 0;
    }
    SetBackBufferSurfaces(m_BackBufferColor, m_BackBufferDepth);
}

// Guards operations that block for the render thread's answer. A recording has no reader, a worker
// without a thread answers nothing and a lost stream no longer delivers, so waiting in those cases
// would hang. The first two log an error with the operation's name; the lost stream returns false
// silently.
bool GfxDeviceClient::CanWait(const char* operation)
{
    if (m_RecordingDepth > 0)
    {
        ErrorString(Format("%s cannot be called while a display list is recorded: nothing would answer it", operation));
        return false;
    }
    if (m_Worker == nullptr || !m_Worker->HasThread())
    {
        ErrorString(Format("%s needs a running render thread to answer it", operation));
        return false;
    }
    if (!m_Worker->IsStreamValid())
        return false;
    return true;
}

// Counts bytes written since the last submission and hands them to the reader once a quarter of
// the stream's capacity has gathered. With a capacity of 4 MiB that happens at 1 MiB, so the
// render thread can start before the client sends something that submits explicitly.
void GfxDeviceClient::NoteUnpublished(size_t bytes)
{
    m_UnpublishedBytes += bytes;
    // Nothing is submitted while a list is recorded, since no one reads that stream. The count
    // still grows, so the first bytes noted after the recording may trigger a submission straight
    // away.
    if (m_RecordingDepth == 0 && m_UnpublishedBytes >= m_CurrentStream->GetCapacity() / 4)
    {
        m_CurrentStream->WriteSubmitData();
        m_UnpublishedBytes = 0;
    }
}

// Blocks until the worker reports a call as done. Each waiting command is paired with one wait.
// Several of them carry addresses of the caller's locals, and the wait is what keeps those locals
// alive while the render thread writes to them.
void GfxDeviceClient::WaitForCallDone()
{
    m_Worker->WaitForCallDone();
}

// Writes one data block into the current stream. A negative size is treated as 0, because the cast
// to unsigned would otherwise turn -1 into a block of about 4 GiB.
void GfxDeviceClient::WriteBufferData(const void* data, int32_t size, bool pointerOnly)
{
    GfxCommandWriter writer(*m_CurrentStream, m_RecordingDepth > 0);
    writer.Block(data, size > 0 ? uint32_t(size) : 0u, pointerOnly);
}

// Notes what has happened to the bound surfaces. The values used here are 0 for contents that no
// longer matter, 1 after a clear, 2 after a draw, and 3 for a surface that had contents when it
// was unbound.
void GfxDeviceClient::MarkActiveSurfaces(uint8_t loadState, bool color, bool depth)
{
    // The stored count comes unclipped from the render target setup, so the loop is also bounded
    // by the size of the array.
    if (color)
        for (int32_t i = 0; i < m_ActiveColorCount && i < kMaxSupportedRenderTargets; ++i)
            if (m_ActiveColor[i] != nullptr)
                m_ActiveColor[i]->loadState = loadState;
    if (depth && m_ActiveDepth != nullptr)
        m_ActiveDepth->loadState = loadState;
}

// ---- The listed operations' send-or-call steps ----

// While condition holds the arguments go into the stream as the row's command; otherwise the real
// device is called at once with them as the row's codecs forward them.
#define ORVIX_GFX_CLIENT_SEND_OR_CALL(Name, Arguments, Condition)                                                  \
    if (Condition)                                                                                                  \
    {                                                                                                               \
        C::Name command = C::Name::Make Arguments;                                                                  \
        Send(command);                                                                                              \
    }                                                                                                               \
    else if (m_Real != nullptr)                                                                                     \
    {                                                                                                               \
        C::Name::Forward([this](const auto&... arguments) { m_Real->Name(arguments...); } ORVIX_GFX_TAIL Arguments); \
    }
// SEND rows get their whole public method from the table. The body has no return statement, so
// such a row has to return void; an operation with an answer needs a method written by hand.
#define ORVIX_GFX_CLIENT_DEFINE_SEND(Return, Name, Parameters, Arguments, Qualifier, Id, Flags, Condition, Codecs) \
    Return GfxDeviceClient::Name Parameters Qualifier { ORVIX_GFX_CLIENT_SEND_OR_CALL(Name, Arguments, Condition) }
// NOTE rows get only a ForwardName helper. The public method is written by hand below: it first
// updates the client's own copy of the state and then calls the helper, so getters can answer
// without waiting for the render thread.
#define ORVIX_GFX_CLIENT_DEFINE_NOTE(Return, Name, Parameters, Arguments, Qualifier, Id, Flags, Condition, Codecs) \
    void GfxDeviceClient::Forward##Name Parameters { ORVIX_GFX_CLIENT_SEND_OR_CALL(Name, Arguments, Condition) }
// HAND and BASE rows generate nothing here. A HAND operation therefore needs its own definition,
// or the link fails.
#define ORVIX_GFX_CLIENT_DEFINE_HAND(Return, Name, Parameters, Arguments, Qualifier, Id, Flags, Condition, Codecs)
#define ORVIX_GFX_CLIENT_DEFINE_BASE(Return, Name, Parameters, Arguments, Qualifier, Id, Flags, Condition, Codecs)
// Pastes the row's kind onto the macro name to choose one of the four definitions above, so a new
// kind in the table needs a macro of that name here.
#define ORVIX_GFX_CLIENT_DEFINE(Return, Name, Parameters, Arguments, Qualifier, Kind, Id, Flags, Condition, Codecs) \
    ORVIX_GFX_CLIENT_DEFINE_##Kind(Return, Name, Parameters, Arguments, Qualifier, Id, Flags, Condition, Codecs)
// Uses only the signature columns and the threaded description of a row. The other columns are
// accepted because the table passes them to each macro it is expanded with.
#define ORVIX_GFX_DEFINE_CLIENT_OPERATION(ctx, Return, Name, Parameters, Arguments, Qualifier, Base, Null, Record, Threaded) \
    ORVIX_GFX_APPLY(ORVIX_GFX_CLIENT_DEFINE, Return, Name, Parameters, Arguments, Qualifier, ORVIX_GFX_THREADED_##Threaded)

// Expands the table once. Adding a SEND row defines the client's method without further code in
// this file, while a NOTE row also needs the public method that calls its helper.
ORVIX_GFX_DEVICE_OPERATIONS(ORVIX_GFX_DEFINE_CLIENT_OPERATION, )

// ---- State ----

void GfxDeviceClient::InvalidateState()
{
    m_World.SetIdentity();
    m_View.SetIdentity();
    m_Projection.SetIdentity();
    m_DeviceProjection.SetIdentity();
    m_ViewProjection.SetIdentity();
    m_WorldView.SetIdentity();
    // Bit 1 stands for the world matrix, 2 for the view and 4 for the projection, so 7 marks the
    // three as changed. GetWorldViewMatrix then multiplies afresh instead of returning its stored
    // product.
    m_DirtyMatrices = 7;
    ForwardInvalidateState();
}

// The base keeps the number for the client's own getter and the helper passes it on.
// SetRealGfxDevice also comes through here with the real device's own value, so that value is sent
// back to the device once.
void GfxDeviceClient::SetMaxBufferedFrames(int32_t count)
{
    GfxDevice::SetMaxBufferedFrames(count);
    ForwardSetMaxBufferedFrames(count);
}

void GfxDeviceClient::Clear(uint32_t clearFlags, const float color[4], float depth, int32_t stencil)
{
    // Surface contents are tracked only between BeginFrameStats and EndFrameStats. Clearing the
    // stencil alone counts as touching the depth surface, because both live in the same bound
    // surface; clearing only color leaves the depth surface's state as it was.
    if (m_StatsClockRunning)
    {
        if ((clearFlags & kClearColor) != 0)
            MarkActiveSurfaces(1, true, false);
        if ((clearFlags & (kClearDepth | kClearStencil)) != 0)
            MarkActiveSurfaces(1, false, true);
    }
    if (m_Serializing)
    {
        C::Clear command;
        command.a.clearFlags = clearFlags;
        // The color is copied because the caller's array may be gone when the command is replayed.
        // The pointer has to be valid even when the flags do not ask for a color clear.
        std::memcpy(command.a.color, color, sizeof(command.a.color));
        command.a.depth = depth;
        command.a.stencil = stencil;
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        m_Real->Clear(clearFlags, color, depth, stencil);
    }
}

void GfxDeviceClient::SetInvertProjectionMatrix(bool invert)
{
    // An unchanged value is dropped, which saves a command. SetProjectionMatrix reads the cached
    // flag when it derives the device projection, so a new value shows in that matrix from the
    // next projection set onwards.
    if (invert == m_InvertProjectionCached)
        return;
    m_InvertProjectionCached = invert;
    ForwardSetInvertProjectionMatrix(invert);
}

// Defines one state creator. Equal descriptions get the same record, so callers may compare states
// by pointer. The record is entered and returned at once; when serializing, realState is filled
// only after the render thread has replayed the command. Entries are not removed before the
// destructor, since callers and recorded lists may keep the pointer.
#define ORVIX_CREATE_STATE(Kind, Map, Description, DescriptionSize)                        \
    const Device##Kind##State* GfxDeviceClient::Create##Kind##State(const Description& state) \
    {                                                                                       \
        std::vector<uint8_t> key = KeyOf(state, DescriptionSize);                           \
        auto found = Map.find(key);                                                         \
        if (found != Map.end())                                                             \
            return found->second;                                                           \
        Kind##StateRecord* record = new Kind##StateRecord();                                \
        record->sourceState = state;                                                        \
        Map.emplace(std::move(key), record);                                                \
        if (m_Serializing)                                                                  \
        {                                                                                   \
            C::Create##Kind##State command{record};                                         \
            Send(command);                                                                  \
        }                                                                                   \
        else if (m_Real != nullptr)                                                         \
        {                                                                                   \
            record->realState = m_Real->Create##Kind##State(state);                         \
        }                                                                                   \
        return record;                                                                      \
    }

// Each kind has its own map, because the key is only bytes and carries no type: two descriptions
// of different kinds could otherwise match and return a record of the wrong kind.
ORVIX_CREATE_STATE(Blend, m_BlendStates, GfxBlendState, sizeof(GfxBlendState))
ORVIX_CREATE_STATE(Depth, m_DepthStates, GfxDepthState, sizeof(GfxDepthState))
ORVIX_CREATE_STATE(Stencil, m_StencilStates, GfxStencilState, sizeof(GfxStencilState))
ORVIX_CREATE_STATE(Raster, m_RasterStates, GfxRasterState, sizeof(GfxRasterState))
#undef ORVIX_CREATE_STATE

void GfxDeviceClient::SetDeviceFlag(int32_t flag)
{
    GfxDevice::SetDeviceFlag(flag);
    // The flag is also kept in the current context. EndRecording stores it in the finished list,
    // and CallDisplayList sets it again, so a list leaves the client with the same flag that
    // recording it did.
    m_CurrentContext->deviceFlag = flag;
}

void GfxDeviceClient::SetSRGBWrite(bool enable)
{
    // Kept on the client because the render thread may be several commands behind. GetSRGBWrite
    // answers with the value last asked for, not the one the real device has reached.
    m_SRGBWrite = enable;
    ForwardSetSRGBWrite(enable);
}

void GfxDeviceClient::SetUserBackfaceMode(bool flip)
{
    StoreUserBackfaceMode(flip);
    ForwardSetUserBackfaceMode(flip);
}

void GfxDeviceClient::SetForceCullMode(int32_t cullMode)
{
    StoreForceCullMode(cullMode);
    ForwardSetForceCullMode(cullMode);
}

void GfxDeviceClient::SetWireframe(bool wireframe)
{
    m_Wireframe = wireframe;
    ForwardSetWireframe(wireframe);
}

// ---- Transforms ----

void GfxDeviceClient::SetWorldMatrix(const float matrix[16])
{
    // The 64 bytes are 16 floats of 4 bytes each. The copy lets the getters return a pointer into
    // the client that does not depend on the caller's array.
    std::memcpy(m_World.GetPtr(), matrix, 64);
    m_DirtyMatrices |= 1;
    ForwardSetWorldMatrix(matrix);
}

// Setting the view also resets the world matrix to identity, so a world matrix has to be set after
// the view, not before it.
void GfxDeviceClient::SetViewMatrix(const float matrix[16])
{
    std::memcpy(m_View.GetPtr(), matrix, 64);
    // 3 marks world and view together, since both change here. Either bit alone is enough to make
    // GetWorldViewMatrix multiply again.
    m_DirtyMatrices |= 3;
    // Combines the view with the device projection as it stands at this moment, so the projection
    // belonging to this view has to be set first.
    MultiplyMatrices4x4(&m_DeviceProjection, &m_View, &m_ViewProjection);
    m_World.SetIdentity();
    ForwardSetViewMatrix(matrix);
}

// Keeps two versions: m_Projection exactly as given, and m_DeviceProjection as the real device
// adjusts it for its clip space conventions and the inversion flag. Without a real device both
// stay equal.
void GfxDeviceClient::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_DirtyMatrices |= 4;
    m_Projection = matrix;
    m_DeviceProjection = matrix;
    // This goes to the real device directly even when the client serializes, because the result is
    // needed now. It may run while the render thread owns the context, so that calculation must
    // not depend on the context.
    if (m_Real != nullptr)
        m_Real->CalculateDeviceProjectionMatrix(m_DeviceProjection, GetGraphicsCaps().usesOpenGLConventions, m_InvertProjectionCached);
    ForwardSetProjectionMatrix(matrix);
}

// Multiplies only when needed. After SetWorldMatrix bit 1 is set, so the first call multiplies and
// clears bits 1 and 2; a second call returns the stored product. Bit 4 is left alone, since the
// projection has no part in it. The pointer leads into the client, and its contents change with a
// later recalculation.
const float* GfxDeviceClient::GetWorldViewMatrix() const
{
    if ((m_DirtyMatrices & 3) != 0)
    {
        MultiplyMatrices4x4(&m_View, &m_World, &m_WorldView);
        m_DirtyMatrices &= ~3u;
    }
    return m_WorldView.GetPtr();
}

void GfxDeviceClient::SetLODFadeValue(float fade)
{
    GfxDevice::SetLODFadeValue(fade);
    ForwardSetLODFadeValue(fade);
}

void GfxDeviceClient::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    ForwardSetViewport(rect);
}

void GfxDeviceClient::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    m_ScissorEnabled = 1;
    ForwardSetScissorRect(rect);
}

// Only the switch is cleared. The rectangle stays, so GetScissorRect still returns the last one
// that was set.
void GfxDeviceClient::DisableScissor()
{
    m_ScissorEnabled = 0;
    ForwardDisableScissor();
}

// ---- Textures and programs ----

void GfxDeviceClient::SetTextures(int32_t shaderStage, int32_t count, const GfxTextureParam* textures)
{
    if (m_Serializing)
    {
        // The command holds the caller's pointer, and the count in the header tells how many
        // entries belong to it. Send has to take them over before it returns.
        C::SetTextures command;
        command.header = {shaderStage, count};
        command.textures = textures;
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        m_Real->SetTextures(shaderStage, count, textures);
    }
}

void GfxDeviceClient::ApplyShaderPropertyBlock(const ShaderPropertyBlock& block)
{
    if (m_Serializing)
    {
        C::ApplyPropertyBlock command;
        // Both counts travel ahead of the arrays, as the block itself may have been changed or
        // destroyed by the time the command is replayed.
        command.header = {int32_t(block.GetEntryCount()), int32_t(block.GetValueCount())};
        command.entries = reinterpret_cast<const uint8_t*>(block.GetEntries());
        command.values = block.GetValues();
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        m_Real->ApplyShaderPropertyBlock(block);
    }
}

// Compiles through the render thread and waits for the result. A client that holds the context, or
// is not threaded, calls the real device directly. The answer is null if no thread runs, the
// stream is lost or there is no real device.
GpuProgram* GfxDeviceClient::CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output)
{
    // Always on the main stream, which the render thread answers also while a list is recorded.
    if (m_Threaded && m_OwnershipDepth == 0)
    {
        // CanWait is not used here because it refuses during a recording. This request bypasses
        // the recording's stream, so only the other two conditions matter.
        if (m_Worker == nullptr || !m_Worker->HasThread())
        {
            ErrorString("CreateGpuProgram needs a running render thread to answer it");
            return nullptr;
        }
        if (!m_Worker->IsStreamValid())
            return nullptr;
        // The render thread writes to this local and to output, and reads the source text, all by
        // address. That works only because the function does not return before the wait is over.
        GpuProgram* result = nullptr;
        C::CreateGpuProgram command{C::CreateGpuProgramItem{source.c_str(), &output, &result}};
        GfxCommandWriter writer(m_Contexts[0].stream, false);
        writer.Write(command);
        WaitForCallDone();
        return result;
    }
    return m_Real != nullptr ? m_Real->CreateGpuProgram(source, output) : nullptr;
}

void GfxDeviceClient::SetShadersMainThread(const PassProgramSlots& programs, const ShaderPropertySheet* props, const ShaderPropertySheet* globals)
{
    // The old marks are cleared first, so a stage used by the previous pass but missing from this
    // one does not stay active.
    for (bool& active : m_CurrentContext->stageActive)
        active = false;
    for (int32_t stage = 0; stage < kShaderStageCount; ++stage)
    {
        const GpuProgram* program = programs.programs[stage];
        if (program == nullptr)
            continue;
        const int32_t type = program->GetKind();
        // A program counts for a stage only if its own kind matches the slot it sits in. Kind 6 is
        // the exception: one such program marks stages 1 and 2 as active, whichever slot holds it.
        if (type == stage)
            m_CurrentContext->stageActive[stage] = true;
        if (type == 6)
            m_CurrentContext->stageActive[1] = m_CurrentContext->stageActive[2] = true;
    }
    // Tells EndRecording that the list sets shaders. CallDisplayList copies the list's active
    // stages only if this mark was set.
    m_CurrentContext->shadersSet = true;
    // The pass code binds through SetShadersThreadable whenever this device is threadable, so only a
    // non-threaded client's forward reaches here.
    if (m_Real != nullptr && !m_Serializing)
        m_Real->SetShadersMainThread(programs, props, globals);
}

void GfxDeviceClient::SetShadersThreadable(const GpuProgram* const programs[kShaderStageCount],
    const GpuProgramParameters* const params[kShaderStageCount], const uint8_t* const paramValues[kShaderStageCount])
{
    for (int32_t stage = 0; stage < kShaderStageCount; ++stage)
    {
        // Here a filled slot is enough to make a stage active; the kind of the program is not
        // compared with the slot as in SetShadersMainThread.
        m_CurrentContext->stageActive[stage] = programs[stage] != nullptr;
    }
    m_CurrentContext->shadersSet = true;
    if (m_Serializing)
    {
        C::SetShaders command;
        for (int32_t stage = 0; stage < kShaderStageCount; ++stage)
        {
            command.item.programs[stage] = programs[stage];
            command.item.params[stage] = params[stage];
            // A stage without parameters or without values gets size 0, which keeps a null value
            // pointer from being read when the command is written.
            command.item.sizes[stage] = params[stage] != nullptr && paramValues[stage] != nullptr ? params[stage]->GetValueBufferSize() : 0;
            command.values[stage] = paramValues[stage];
        }
        Send(command);
    }
    else if (m_RealThreadable != nullptr)
    {
        m_RealThreadable->SetShadersThreadable(programs, params, paramValues);
    }
}

bool GfxDeviceClient::IsShaderStageActive(int32_t shaderStage) const
{
    // The answer comes from the current context: during a recording it reflects the shaders
    // recorded so far, not those the render thread is using. An index outside the range gives
    // false.
    return shaderStage >= 0 && shaderStage < kShaderStageCount && m_CurrentContext->stageActive[shaderStage];
}

void GfxDeviceClient::DestroySubProgram(PassForge::SubProgram* subProgram)
{
    // Marks the recording as unfit to be kept. EndRecording still plays it once, but then drops
    // the list and returns false, because a second replay would destroy the same subprogram again.
    // Outside a recording the mark lands in the main context, where EndRecording does not read it.
    if (m_Serializing)
        m_CurrentContext->valid = false;
    ForwardDestroySubProgram(subProgram);
}

void GfxDeviceClient::DestroyGpuProgram(GpuProgram* program)
{
    // While the render thread owns the context the program's GL objects cannot be deleted here.
    // Taking the context back waits until the worker has replayed everything sent before, so no
    // command still in the stream uses the program when it goes.
    // The render thread itself reaches here when a replayed DestroySubProgram frees its variant.
    const bool renderThreadOwns = m_Threaded && m_OwnershipDepth == 0 && m_Worker != nullptr && m_Worker->HasThread()
        && !IsRealGfxDeviceThread();
    if (renderThreadOwns)
        AcquireThreadOwnership();
    // At this point the calling thread may use the context: it is the render thread itself, it has
    // just taken the context over, or there is no render thread to share it with.
    if (m_Real != nullptr)
        m_Real->DestroyGpuProgram(program);
    if (renderThreadOwns)
        ReleaseThreadOwnership();
}

// ---- Buffers ----

namespace
{
    // Index and vertex buffers go through the same steps; only their commands and the real
    // device's operations differ.
    struct IndexBufferKind
    {
        using Buffer = IndexBuffer;
        using Record = ThreadedIndexBuffer;
        using Create = C::CreateIndexBuffer;
        using Update = C::UpdateIndexBuffer;
        using EndWrite = C::EndIndexBufferWrite;
        using Delete = C::DeleteIndexBuffer;
        // The record is linked into the client's own list, not the real device's:
        // CreateBufferRecord passes the client here. DeleteBufferRecord takes it out again.
        static void Link(GfxDevice& device, Record* record) { device.LinkIndexBuffer(record); }
        static Buffer* CreateReal(GfxDevice& real) { return real.CreateIndexBuffer(); }
        static void UpdateReal(GfxDevice& real, Buffer* buffer, int32_t usage, int32_t mode, int32_t sizeBytes, const void* data, uint32_t flags)
        {
            real.UpdateIndexBuffer(buffer, usage, mode, sizeBytes, data, flags);
        }
        static void* BeginWriteReal(GfxDevice& real, Buffer* buffer, int32_t offsetBytes, int32_t sizeBytes)
        {
            return real.BeginIndexBufferWrite(buffer, offsetBytes, sizeBytes);
        }
        static void EndWriteReal(GfxDevice& real, Buffer* buffer, int32_t bytesWritten) { real.EndIndexBufferWrite(buffer, bytesWritten); }
        // Deletes the real buffer only. The record around it is freed separately by
        // DeleteBufferRecord.
        static void DeleteReal(GfxDevice& real, Buffer* buffer) { real.DeleteIndexBuffer(buffer); }
    };

    struct VertexBufferKind
    {
        using Buffer = VertexBuffer;
        using Record = ThreadedVertexBuffer;
        using Create = C::CreateVertexBuffer;
        using Update = C::UpdateVertexBuffer;
        using EndWrite = C::EndVertexBufferWrite;
        using Delete = C::DeleteVertexBuffer;
        static void Link(GfxDevice& device, Record* record) { device.LinkVertexBuffer(record); }
        static Buffer* CreateReal(GfxDevice& real) { return real.CreateVertexBuffer(); }
        static void UpdateReal(GfxDevice& real, Buffer* buffer, int32_t usage, int32_t mode, int32_t sizeBytes, const void* data, uint32_t flags)
        {
            real.UpdateVertexBuffer(buffer, usage, mode, sizeBytes, data, flags);
        }
        static void* BeginWriteReal(GfxDevice& real, Buffer* buffer, int32_t offsetBytes, int32_t sizeBytes)
        {
            return real.BeginVertexBufferWrite(buffer, offsetBytes, sizeBytes);
        }
        static void EndWriteReal(GfxDevice& real, Buffer* buffer, int32_t bytesWritten) { real.EndVertexBufferWrite(buffer, bytesWritten); }
        static void DeleteReal(GfxDevice& real, Buffer* buffer) { real.DeleteVertexBuffer(buffer); }
    };

    // Gives the caller a usable buffer at once. When serializing, realBuffer is filled later by
    // the render thread; commands sent in between are still correct because they name the record
    // and are replayed after the create.
    template<class Kind>
    typename Kind::Buffer* CreateBufferRecord(GfxDeviceClient& client)
    {
        typename Kind::Record* record = ORVIX_NEW(typename Kind::Record, kMemGfxDevice)();
        Kind::Link(client, record);
        if (client.IsSerializing())
        {
            typename Kind::Create command{record};
            client.Send(command);
        }
        else if (GfxDevice* real = client.GetRealDevice())
        {
            record->realBuffer = Kind::CreateReal(*real);
        }
        return record;
    }

    template<class Kind>
    void UpdateBufferRecord(GfxDeviceClient& client, typename Kind::Buffer* buffer, int32_t usage, int32_t mode, int32_t sizeBytes, const void* data,
        uint32_t flags)
    {
        typename Kind::Record* record = Record(buffer);
        // The record is updated on the client in both modes. BeginStagedWrite takes the size of a
        // whole-buffer write from here and cannot ask the real buffer, which may lag behind. The
        // buffer must not be null.
        record->usage = usage;
        record->mode = mode;
        record->size = sizeBytes;
        if (client.IsSerializing())
            SendBufferUpdate<typename Kind::Update>(*record, usage, mode, sizeBytes, data, flags, [&client](auto& command) { client.Send(command); });
        else if (GfxDevice* real = client.GetRealDevice())
            Kind::UpdateReal(*real, record->realBuffer, usage, mode, sizeBytes, data, flags);
    }

    // When calling directly, the pointer is what the real device returns for its buffer. When
    // serializing, it is a staging block owned by the record. The matching end has to run in the
    // same mode, so thread ownership and recording must not change between the two.
    template<class Kind>
    void* BeginBufferRecordWrite(GfxDeviceClient& client, typename Kind::Buffer* buffer, int32_t offsetBytes, int32_t sizeBytes)
    {
        typename Kind::Record* record = Record(buffer);
        if (!client.IsSerializing())
        {
            GfxDevice* real = client.GetRealDevice();
            return real != nullptr ? Kind::BeginWriteReal(*real, record->realBuffer, offsetBytes, sizeBytes) : nullptr;
        }
        return BeginStagedWrite(*record, offsetBytes, sizeBytes);
    }

    template<class Kind>
    void EndBufferRecordWrite(GfxDeviceClient& client, typename Kind::Buffer* buffer, int32_t bytesWritten)
    {
        typename Kind::Record* record = Record(buffer);
        if (!client.IsSerializing())
        {
            if (GfxDevice* real = client.GetRealDevice())
                Kind::EndWriteReal(*real, record->realBuffer, bytesWritten);
            return;
        }
        EndStagedWrite<typename Kind::EndWrite>(*record, bytesWritten, [&client](auto& command) { client.Send(command); });
    }

    template<class Kind>
    void DeleteBufferRecord(GfxDeviceClient& client, typename Kind::Buffer* buffer)
    {
        if (buffer == nullptr)
            return;
        typename Kind::Record* record = Record(buffer);
        // Unlinking comes first in either mode, so the client's list of buffers no longer leads to
        // a record that is about to go.
        GfxDevice::UnlinkBuffer(record);
        if (client.IsSerializing())
        {
            // The record is not freed here: commands sent earlier still hold its address, and so
            // does this one. From now on it belongs to the stream, and the caller may not use the
            // pointer again.
            typename Kind::Delete command{record};
            client.Send(command);
            return;
        }
        GfxDevice* real = client.GetRealDevice();
        if (real != nullptr && record->realBuffer != nullptr)
            Kind::DeleteReal(*real, record->realBuffer);
        ORVIX_DELETE(record, kMemGfxDevice);
    }
}

IndexBuffer* GfxDeviceClient::CreateIndexBuffer()
{
    return CreateBufferRecord<IndexBufferKind>(*this);
}

void GfxDeviceClient::UpdateIndexBuffer(IndexBuffer* buffer, int32_t usage, int32_t mode, int32_t sizeBytes, const void* data, uint32_t flags)
{
    UpdateBufferRecord<IndexBufferKind>(*this, buffer, usage, mode, sizeBytes, data, flags);
}

void* GfxDeviceClient::BeginIndexBufferWrite(IndexBuffer* buffer, int32_t offsetBytes, int32_t sizeBytes)
{
    return BeginBufferRecordWrite<IndexBufferKind>(*this, buffer, offsetBytes, sizeBytes);
}

void GfxDeviceClient::EndIndexBufferWrite(IndexBuffer* buffer, int32_t bytesWritten)
{
    EndBufferRecordWrite<IndexBufferKind>(*this, buffer, bytesWritten);
}

void GfxDeviceClient::DeleteIndexBuffer(IndexBuffer* buffer)
{
    DeleteBufferRecord<IndexBufferKind>(*this, buffer);
}

VertexBuffer* GfxDeviceClient::CreateVertexBuffer()
{
    return CreateBufferRecord<VertexBufferKind>(*this);
}

void GfxDeviceClient::UpdateVertexBuffer(VertexBuffer* buffer, int32_t usage, int32_t mode, int32_t sizeBytes, const void* data, uint32_t flags)
{
    UpdateBufferRecord<VertexBufferKind>(*this, buffer, usage, mode, sizeBytes, data, flags);
}

void* GfxDeviceClient::BeginVertexBufferWrite(VertexBuffer* buffer, int32_t offsetBytes, int32_t sizeBytes)
{
    return BeginBufferRecordWrite<VertexBufferKind>(*this, buffer, offsetBytes, sizeBytes);
}

void GfxDeviceClient::EndVertexBufferWrite(VertexBuffer* buffer, int32_t bytesWritten)
{
    EndBufferRecordWrite<VertexBufferKind>(*this, buffer, bytesWritten);
}

void GfxDeviceClient::DeleteVertexBuffer(VertexBuffer* buffer)
{
    DeleteBufferRecord<VertexBufferKind>(*this, buffer);
}

VertexDeclaration* GfxDeviceClient::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    ThreadedVertexDeclaration* record = static_cast<ThreadedVertexDeclaration*>(m_Declarations.GetVertexDeclaration(layout));
    // The lookup returns the same record for equal layouts, so this flag makes the real
    // declaration get requested only on the first use. Later calls just return the record.
    if (!record->created)
    {
        record->created = true;
        if (m_Threaded)
        {
            C::GetVertexDeclaration command{record, layout};
            Send(command);
        }
        else if (m_Real != nullptr)
        {
            record->realDeclaration = m_Real->GetVertexDeclaration(layout);
        }
    }
    return record;
}

void GfxDeviceClient::DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int32_t streamCount,
    const DrawBuffersRange* ranges, int32_t rangeCount, VertexDeclaration* declaration, const VertexChannelBindings& channels)
{
    BeforeDrawCall();
    // 8 is the length of the local stream arrays in both branches below. The draw is refused with
    // an error rather than cut to the first 8 streams.
    if (streamCount > 8)
    {
        ErrorString("DrawBuffers takes at most 8 vertex streams");
        return;
    }
    if (m_Threaded)
    {
        // The table is local, so Send has to copy its entries before the function returns. The
        // entries name records, since a real buffer created moments ago may not exist yet on the
        // render thread.
        C::StreamEntry entries[8] = {};
        for (int32_t i = 0; i < streamCount; ++i)
            entries[i] = C::StreamEntry{Record(streams[i].buffer), streams[i].stride};
        C::DrawBuffers command;
        command.header.indexBuffer = Record(indexBuffer);
        command.header.streamCount = streamCount;
        command.header.rangeCount = rangeCount;
        command.header.declaration = static_cast<ThreadedVertexDeclaration*>(declaration);
        command.header.channels = channels;
        command.streams = entries;
        command.ranges = ranges;
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        // A direct draw needs the real objects, so the streams, the index buffer and the
        // declaration are each exchanged for what their record holds. A null index buffer or
        // declaration stays null.
        VertexStreamSource real[8] = {};
        for (int32_t i = 0; i < streamCount; ++i)
            real[i] = VertexStreamSource{Real(streams[i].buffer), streams[i].stride};
        m_Real->DrawBuffers(Real(indexBuffer), real, streamCount, ranges, rangeCount, Real(declaration), channels);
    }
}

void GfxDeviceClient::ScheduleGeometryJobs(GeometryJobFunc function, const GeometryJobInstruction* instructions, int32_t count)
{
    if (m_Threaded)
    {
        C::ScheduleGeometryJobs command{function, count, instructions};
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        m_Real->ScheduleGeometryJobs(function, instructions, count);
    }
}

void GfxDeviceClient::ScheduleDynamicVBOGeometryJobs(GeometryJobFunc function, const GeometryJobInstruction* instructions, int32_t count,
    int32_t topology, DynamicVBOChunkHandle* chunk)
{
    if (m_Threaded)
    {
        // The caller needs the chunk handle as soon as this returns, so it is allocated now on the
        // client's thread and a copy travels with the command. The jobs and the caller then refer
        // to the same chunk.
        if (m_Real != nullptr)
            chunk->chunk = m_Real->GetDynamicVBO().AllocateChunkHandle();
        C::DynamicVBOGeometryJobs command{function, count, instructions, topology, *chunk};
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        m_Real->ScheduleDynamicVBOGeometryJobs(function, instructions, count, topology, chunk);
    }
}

bool GfxDeviceClient::BeginDynamicBatching(const VertexChannelBindings& channels, uint32_t channelMask, int32_t stride,
    VertexDeclaration* declaration, int32_t maxVertices, int32_t maxIndices, int32_t topology)
{
    if (m_Threaded)
    {
        C::BeginDynamicBatching command{C::BatchBeginItem{channels, channelMask, stride, static_cast<ThreadedVertexDeclaration*>(declaration),
            maxVertices, maxIndices, topology}};
        Send(command);
        // The real device's answer is not waited for, so a threaded client reports success in
        // advance. Only a direct call can tell the caller that batching did not start.
        return true;
    }
    return m_Real != nullptr && m_Real->BeginDynamicBatching(channels, channelMask, stride, Real(declaration), maxVertices, maxIndices, topology);
}

void GfxDeviceClient::DynamicBatchMeshPart(const ::DynamicBatchMeshPart& part)
{
    if (m_Threaded)
    {
        C::BatchMeshPart command;
        // The item starts out zeroed, so a part without a matrix or layout has defined contents.
        // hasLayout tells an absent layout from one whose channels are empty.
        command.item = C::BatchMeshPart::Item{};
        if (part.matrix != nullptr)
            command.item.matrix = *part.matrix;
        if (part.layout != nullptr)
        {
            command.item.layout = *part.layout;
            command.item.hasLayout = 1;
        }
        // The stride is the furthest end of a used channel, not the sum of sizes. With 4-byte
        // components, 3 at offset 0 end at 12 and 2 at offset 12 end at 20, so the stride is 20
        // and 100 vertices make 2000 bytes. Without a layout it is 0, and no vertex bytes are
        // counted.
        uint32_t stride = 0;
        if (part.layout != nullptr)
            for (const ChannelInfo& channel : part.layout->channels)
                if (channel.dimension != 0)
                    stride = std::max<uint32_t>(stride, channel.offset + GetChannelFormatSize(channel.format) * channel.dimension);
        command.item.vertexBytes = part.vertexCount * stride;
        command.item.vertexCount = part.vertexCount;
        command.item.indexCount = part.indexCount;
        command.item.firstVertex = part.firstVertex;
        command.vertices = part.vertices;
        command.indices = part.indices;
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        m_Real->DynamicBatchMeshPart(part);
    }
}

void GfxDeviceClient::DynamicBatchBillboards(const DynamicBatchBillboardInstances& billboards)
{
    if (m_Threaded)
    {
        C::BatchBillboards command;
        // The counts go into the header so that the lengths of the two arrays are known without
        // the caller's structure, which may be gone at replay.
        command.header = {0u, billboards.vertexCount, billboards.indexCount, billboards.billboardCount};
        command.vertices = billboards.vertices;
        command.indices = billboards.indices;
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        m_Real->DynamicBatchBillboards(billboards);
    }
}

int32_t GfxDeviceClient::DynamicBatchSpritePart(const DynamicBatchSprite& sprite)
{
    if (m_Threaded)
    {
        C::BatchSpritePart command;
        // A sprite without a matrix is sent with the identity, so the replay can apply a matrix in
        // either case.
        command.item.matrix = sprite.matrix != nullptr ? *sprite.matrix : Matrix4x4f().SetIdentity();
        command.item.vertexCount = sprite.vertexCount;
        command.item.indexCount = sprite.indexCount;
        command.item.color = sprite.color;
        command.vertices = sprite.vertices;
        command.indices = sprite.indices;
        Send(command);
        // The real device's return value is known only after the replay, so a threaded client
        // answers 0 without waiting for it.
        return 0;
    }
    return m_Real != nullptr ? m_Real->DynamicBatchSpritePart(sprite) : 0;
}

void GfxDeviceClient::ReleaseAsyncCommandHeader(ThreadSharedObject* header)
{
    // Going through the stream keeps the release behind commands sent earlier, which may still use
    // the header.
    ORVIX_SEND_OR_FORWARD(m_Threaded, ReleaseAsyncCommandHeader(header), ReleaseAsyncCommandHeader, header);
}

GPUSkinPoseBuffer* GfxDeviceClient::CreateSkinPoseBuffer()
{
    ThreadedGPUSkinPoseBuffer* record = ORVIX_NEW(ThreadedGPUSkinPoseBuffer, kMemGfxDevice)();
    if (m_Threaded)
    {
        C::CreateSkinPoseBuffer command{record};
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        record->realBuffer = m_Real->CreateSkinPoseBuffer();
    }
    return record;
}

void GfxDeviceClient::DeleteSkinPoseBuffer(GPUSkinPoseBuffer* buffer)
{
    ThreadedGPUSkinPoseBuffer* record = static_cast<ThreadedGPUSkinPoseBuffer*>(buffer);
    if (record == nullptr)
        return;
    if (m_Threaded)
    {
        // As with the other buffers, the record is left alive for the stream, because pose updates
        // sent earlier may still name it.
        C::DeleteSkinPoseBuffer command{record};
        Send(command);
        return;
    }
    if (m_Real != nullptr && record->realBuffer != nullptr)
        m_Real->DeleteSkinPoseBuffer(record->realBuffer);
    ORVIX_DELETE(record, kMemGfxDevice);
}

void GfxDeviceClient::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* poses, int32_t boneCount)
{
    ThreadedGPUSkinPoseBuffer* record = static_cast<ThreadedGPUSkinPoseBuffer*>(buffer);
    // The count is stored on the client at once, so it can run ahead of the poses the real buffer
    // holds. The buffer must not be null here.
    record->boneCount = boneCount;
    if (m_Threaded)
    {
        C::UpdateSkinPoses command{record, boneCount, poses};
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        m_Real->UpdateSkinPoseBuffer(record->realBuffer, poses, boneCount);
    }
}

void GfxDeviceClient::SkinOnGPU(const VertexStreamSource& source, const VertexChannelsLayout& layout, const void* skinData,
    GPUSkinPoseBuffer* poses, VertexBuffer* destination, int32_t vertexCount, uint32_t flags)
{
    if (m_Threaded)
    {
        // The influences come as a buffer of the client's, the only form the render thread can read
        // later.
        C::SkinOnGPU command;
        // Clearing the structure first gives the fields not assigned below a defined value.
        std::memset(&command.a, 0, sizeof(command.a));
        command.a.sourceBuffer = Record(source.buffer);
        command.a.sourceStride = source.stride;
        command.a.skinBuffer = static_cast<ThreadedVertexBuffer*>(const_cast<void*>(skinData));
        command.a.poses = static_cast<ThreadedGPUSkinPoseBuffer*>(poses);
        command.a.destination = Record(destination);
        command.a.vertexCount = vertexCount;
        command.a.flags = flags;
        command.b = layout;
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        const VertexStreamSource real{Real(source.buffer), source.stride};
        m_Real->SkinOnGPU(real, layout, Real(static_cast<VertexBuffer*>(const_cast<void*>(skinData))), Real(poses), Real(destination),
            vertexCount, flags);
    }
}

// ---- Surfaces ----

void GfxDeviceClient::SetRenderTargets(const RenderTargetSetup& setup)
{
    // This has to run before the active slots are overwritten. A surface that leaves its slot and
    // had contents moves to state 3. With A and B bound and only A in the new setup, A is left
    // alone and B goes from 2 to 3. A surface that merely changes slot counts as leaving.
    if (m_StatsClockRunning)
    {
        for (int32_t i = 0; i < m_ActiveColorCount && i < kMaxSupportedRenderTargets; ++i)
        {
            RenderSurfaceRecord* old = m_ActiveColor[i];
            const bool kept = i < setup.colorCount && setup.color[i] == old;
            if (old != nullptr && !kept && old->loadState != 0)
                old->loadState = 3;
        }
        if (m_ActiveDepth != nullptr && setup.depth != m_ActiveDepth && m_ActiveDepth->loadState != 0)
            m_ActiveDepth->loadState = 3;
    }
    // Slots beyond the new count are set to null, so nothing of the previous binding remains. With
    // one color in the setup, the slots from 1 up become null.
    for (int32_t i = 0; i < kMaxSupportedRenderTargets; ++i)
        m_ActiveColor[i] = i < setup.colorCount ? Record(setup.color[i]) : nullptr;
    m_ActiveDepth = Record(setup.depth);
    m_ActiveColorCount = setup.colorCount;
    m_ActiveCubeFace = setup.cubeFace;
    RenderSurfaceRecord* color0 = m_ActiveColor[0];
    // Back buffers are left out because their records may carry width 0 while the real surface has
    // the true size. A mismatch is only logged; the targets are bound all the same.
    if (color0 != nullptr && !color0->isBackBuffer && m_ActiveDepth != nullptr && !m_ActiveDepth->isBackBuffer
        && (color0->width != m_ActiveDepth->width || color0->height != m_ActiveDepth->height))
        ErrorString("Dimensions of color surface does not match dimensions of depth surface");
    if (m_Serializing)
    {
        // The setup travels with the client's records in it. They cannot be exchanged for real
        // surfaces yet, since those may still be waiting to be created.
        C::SetRenderTargets command{setup};
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        RenderTargetSetup real = setup;
        for (int32_t i = 0; i < real.colorCount && i < kMaxSupportedRenderTargets; ++i)
        {
            // A null color or depth is replaced by the real device's back buffer surface, so a
            // setup may leave a slot empty to mean the back buffer. A record whose real surface is
            // missing ends up there too.
            RenderSurfaceBase* surface = Real(real.color[i]);
            real.color[i] = surface != nullptr ? surface : m_Real->GetBackBufferColorSurface();
        }
        RenderSurfaceBase* depth = Real(real.depth);
        real.depth = depth != nullptr ? depth : m_Real->GetBackBufferDepthSurface();
        m_Real->SetRenderTargets(real);
    }
}

RenderSurfaceHandle GfxDeviceClient::CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height, int32_t samples, int32_t depth,
    int32_t dimension, int32_t format, uint32_t createFlags)
{
    RenderSurfaceRecord* record = NewRenderSurfaceRecord(true);
    // The client keeps the size because it answers size queries and checks color against depth
    // before the real surface exists.
    record->textureID = texture;
    record->width = width;
    record->height = height;
    record->samples = samples;
    record->createFlags = createFlags;
    record->dimension = dimension;
    if (m_Serializing)
    {
        C::CreateColorSurface command{record, C::ColorSurfaceItem{texture, width, height, samples, depth, dimension, format, createFlags}};
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        record->realSurface = m_Real->CreateRenderColorSurface(texture, width, height, samples, depth, dimension, format, createFlags);
    }
    return record;
}

RenderSurfaceHandle GfxDeviceClient::CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height, int32_t samples,
    int32_t dimension, int32_t depthFormat, uint32_t createFlags)
{
    RenderSurfaceRecord* record = NewRenderSurfaceRecord(false);
    record->textureID = texture;
    record->width = width;
    record->height = height;
    record->samples = samples;
    record->createFlags = createFlags;
    record->dimension = dimension;
    record->depthFormat = depthFormat;
    if (m_Serializing)
    {
        C::CreateDepthSurface command{record, C::DepthSurfaceItem{texture, width, height, samples, dimension, depthFormat, createFlags}};
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        record->realSurface = m_Real->CreateRenderDepthSurface(texture, width, height, samples, dimension, depthFormat, createFlags);
    }
    return record;
}

void GfxDeviceClient::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    if (surface == nullptr)
        return;
    RenderSurfaceRecord* record = Record(surface);
    // The surface may still be bound. Without this the active slots would point at a freed record,
    // and the next size query or state mark would touch it.
    for (RenderSurfaceRecord*& active : m_ActiveColor)
        if (active == record)
            active = nullptr;
    if (m_ActiveDepth == record)
        m_ActiveDepth = nullptr;
    if (m_Serializing)
    {
        // The record stays alive for the replay, because earlier commands name it too. Only the
        // direct branch below frees it here.
        C::DestroyRenderSurface command{record};
        Send(command);
    }
    else
    {
        // The real device takes the handle by reference and may reset it, so it gets a local copy
        // instead of the record's field.
        RenderSurfaceHandle real = record->realSurface;
        if (m_Real != nullptr && real != nullptr)
            m_Real->DestroyRenderSurface(real);
        DeleteRenderSurfaceRecord(record);
    }
    // The caller's variable is reset in both branches, so destroying the same variable twice does
    // nothing the second time.
    surface = nullptr;
}

void GfxDeviceClient::DiscardContents(RenderSurfaceHandle& surface)
{
    if (surface == nullptr)
        return;
    // The client's note is changed at once in both modes. State 0 also keeps SetRenderTargets from
    // marking the surface as 3 when it is unbound.
    surface->loadState = 0;
    if (m_Serializing)
    {
        C::DiscardContents command{Record(surface)};
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        RenderSurfaceHandle real = Real(surface);
        m_Real->DiscardContents(real);
    }
}

void GfxDeviceClient::ForgetActiveSurfaceContents()
{
    MarkActiveSurfaces(0, true, true);
}

// Unlike DiscardContents this changes only the client's note; the real device is not told.
void GfxDeviceClient::ForgetSurfaceContents(RenderSurfaceHandle surface)
{
    if (surface != nullptr)
        surface->loadState = 0;
}

RenderSurfaceHandle GfxDeviceClient::GetActiveRenderColorSurface(int32_t index) const
{
    return index >= 0 && index < kMaxSupportedRenderTargets ? m_ActiveColor[index] : nullptr;
}

int32_t GfxDeviceClient::GetCurrentTargetWidth() const
{
    const RenderSurfaceRecord* color = m_ActiveColor[0];
    if (color == nullptr)
        return 0;
    // A width of 0 means the record does not know its size, as for the back buffer. A record of
    // 256 answers 256, while one of 0 over a real surface of 1920 answers 1920. If there is no
    // real surface either, the answer is 0.
    return color->width != 0 || color->realSurface == nullptr ? color->width : color->realSurface->width;
}

int32_t GfxDeviceClient::GetCurrentTargetHeight() const
{
    const RenderSurfaceRecord* color = m_ActiveColor[0];
    if (color == nullptr)
        return 0;
    return color->height != 0 || color->realSurface == nullptr ? color->height : color->realSurface->height;
}

RenderSurfaceBase* GfxDeviceClient::AllocRenderSurface(bool colorSurface)
{
    RenderSurfaceRecord* record = NewRenderSurfaceRecord(colorSurface);
    if (m_Serializing)
    {
        C::AllocRenderSurface command{record, colorSurface ? 1u : 0u};
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        record->realSurface = m_Real->AllocRenderSurface(colorSurface);
    }
    return record;
}

void GfxDeviceClient::CopyRenderSurface(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    RenderSurfaceRecord* target = Record(destination);
    const RenderSurfaceRecord* from = static_cast<const RenderSurfaceRecord*>(source);
    // Copying the record also copies its realSurface, which would leave two records sharing one
    // real surface and the target's own lost. The pointer is therefore saved first and put back
    // afterwards; the contents behind it are copied by the command or the direct call.
    RenderSurfaceBase* keep = target->realSurface;
    *target = *from;
    target->realSurface = keep;
    ORVIX_SEND_OR_FORWARD(m_Serializing, CopyRenderSurface(target->realSurface, from->realSurface), CopyRenderSurface, target,
        const_cast<RenderSurfaceRecord*>(from));
}

void GfxDeviceClient::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    RenderSurfaceRecord* record = Record(surface);
    if (record == nullptr)
        return;
    if (m_Serializing)
    {
        C::DeallocRenderSurface command{record};
        Send(command);
        // Returning here leaves the record to the stream. In the direct case below, the real
        // surface goes first and the record after it.
        return;
    }
    if (m_Real != nullptr && record->realSurface != nullptr)
        m_Real->DeallocRenderSurface(record->realSurface);
    DeleteRenderSurfaceRecord(record);
}

bool GfxDeviceClient::IsRenderTargetSizeSupported(int32_t width, int32_t height) const
{
    // Asked of the real device directly, also while the render thread is running, and false as
    // long as there is no real device.
    return m_Real != nullptr && m_Real->IsRenderTargetSizeSupported(width, height);
}

// ---- Textures ----

void GfxDeviceClient::UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data, int32_t dataSize, int32_t width,
    int32_t height, int32_t format, int32_t mipCount, uint32_t uploadFlags, int32_t usage, int32_t colorSpace)
{
    // A threaded client sends uploads even while it holds the context itself, when m_Serializing
    // is false. The direct call is left to clients without threading that are not recording.
    if (m_Serializing || m_Threaded)
    {
        // A recording that contains an upload is not kept as a list, since each replay would
        // upload the same data again.
        if (m_Serializing)
            m_CurrentContext->valid = false;
        C::UploadTexture2D command{C::UploadTexture2DItem{texture, dimension, dataSize, width, height, format, mipCount, uploadFlags, usage,
            colorSpace}, data};
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        m_Real->UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount, uploadFlags, usage, colorSpace);
    }
}

void GfxDeviceClient::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t mipLevel, int32_t x, int32_t y,
    int32_t width, int32_t height, int32_t format, int32_t colorSpace)
{
    if (m_Serializing || m_Threaded)
    {
        if (m_Serializing)
            m_CurrentContext->valid = false;
        // The byte count travels inside the item, so the length of the data is known without
        // working it out from the size and format.
        C::UploadSubData2D command{C::UploadSubData2DItem{texture, dataSize, mipLevel, x, y, width, height, format, colorSpace}, data};
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        m_Real->UploadTextureSubData2D(texture, data, dataSize, mipLevel, x, y, width, height, format, colorSpace);
    }
}

void GfxDeviceClient::UploadTextureCube(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t faceDataSize, int32_t size,
    int32_t format, int32_t mipCount, uint32_t uploadFlags, int32_t colorSpace)
{
    if (m_Serializing || m_Threaded)
    {
        if (m_Serializing)
            m_CurrentContext->valid = false;
        // Both the total size and the size of one face are sent, because the data is one block for
        // the whole cube.
        C::UploadCube command{C::UploadCubeItem{texture, dataSize, faceDataSize, size, format, mipCount, uploadFlags, colorSpace}, data};
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        m_Real->UploadTextureCube(texture, data, dataSize, faceDataSize, size, format, mipCount, uploadFlags, colorSpace);
    }
}

void GfxDeviceClient::UploadTexture3D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t width, int32_t height, int32_t depth,
    int32_t format, int32_t mipCount, uint32_t uploadFlags)
{
    if (m_Serializing || m_Threaded)
    {
        if (m_Serializing)
            m_CurrentContext->valid = false;
        C::Upload3D command{C::Upload3DItem{texture, dataSize, width, height, depth, format, mipCount, uploadFlags}, data};
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        m_Real->UploadTexture3D(texture, data, dataSize, width, height, depth, format, mipCount, uploadFlags);
    }
}

SparseTextureInfo GfxDeviceClient::CreateSparseTexture(TextureID texture, int32_t width, int32_t height, int32_t format, int32_t mipCount,
    int32_t colorSpace)
{
    // This default is returned whenever the real device cannot be asked, so the caller gets 1 by 1
    // rather than zeros it might divide by.
    SparseTextureInfo info{1, 1};
    if (m_Serializing)
    {
        // The mark is set before the check: during a recording CanWait refuses, and the list that
        // lacks this creation must not be kept.
        m_CurrentContext->valid = false;
        if (!CanWait("CreateSparseTexture"))
            return info;
        // The command carries the address of the local info, which the render thread fills in
        // before the wait ends.
        C::CreateSparseTexture command{C::SparseTextureItem{texture, width, height, format, mipCount, colorSpace, &info}};
        Send(command);
        WaitForCallDone();
        return info;
    }
    return m_Real != nullptr ? m_Real->CreateSparseTexture(texture, width, height, format, mipCount, colorSpace) : info;
}

void GfxDeviceClient::UploadSparseTextureTile(TextureID texture, int32_t tileX, int32_t tileY, int32_t mip, const uint8_t* data,
    int32_t dataSize, int32_t pitch)
{
    if (m_Serializing)
    {
        m_CurrentContext->valid = false;
        C::UploadSparseTile command{C::SparseTileItem{texture, tileX, tileY, mip, dataSize, pitch}, data};
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        m_Real->UploadSparseTextureTile(texture, tileX, tileY, mip, data, dataSize, pitch);
    }
}

// ---- Frames and threads ----

bool GfxDeviceClient::IsThreadable() const
{
    return m_Threaded || (m_Real != nullptr && m_Real->IsThreadable());
}

void GfxDeviceClient::BeginFrame()
{
    m_InFrame = true;
    SetInsideFrame(true);
    if (m_Serializing)
    {
        // A new frame waits for the previous present, so the client does not get more than one
        // presented frame ahead of the render thread. Without a running thread or with a lost
        // stream the wait would not end, so it is skipped.
        if (m_PresentPending && m_Worker != nullptr && m_Worker->HasThread() && m_Worker->IsStreamValid())
        {
            m_Worker->WaitForPresent();
            m_PresentPending = false;
        }
        C::BeginFrame command;
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        m_Real->BeginFrame();
    }
    // Only a client that calls directly refreshes the key each frame. A serializing one keeps the
    // value it had before, as the real device has not begun this frame yet.
    if (m_Real != nullptr && !m_Serializing)
        m_FrameCacheKey = m_Real->GetFrameCacheKey();
}

void GfxDeviceClient::EndFrame()
{
    // An end without a begin is ignored. HandleInvalidState relies on the flag as well, to know
    // whether it has a frame to close and reopen.
    if (!m_InFrame)
        return;
    m_InFrame = false;
    SetInsideFrame(false);
    ForwardEndFrame();
}

void GfxDeviceClient::Present(const void* param)
{
    // Once presented, the back buffer's contents no longer count, in either mode, so its surfaces
    // start the next frame at 0.
    m_BackBufferColor->loadState = 0;
    m_BackBufferDepth->loadState = 0;
    if (!m_Serializing)
    {
        if (m_Real != nullptr)
        {
            if (param != nullptr)
                m_Real->Present(param);
            else
                m_Real->PresentBackBuffer();
        }
        return;
    }
    const bool wasPending = m_PresentPending;
    m_PresentPending = true;
    ++m_PresentNumber;
    C::Present command;
    // Bit 0 is set when no earlier present was still pending, and 0x100 says that the parameter
    // bytes are filled. A first present without a parameter gives 1, with one 0x101; a second
    // present before BeginFrame has waited gives 0 or 0x100.
    command.header.flags = (wasPending ? 0u : 1u) | (param != nullptr ? 0x100u : 0u);
    command.header.presentNumber = m_PresentNumber;
    // The parameter is copied by value, because the render thread presents later. It has to point
    // at no fewer bytes than the command's array holds.
    if (param != nullptr)
        std::memcpy(command.param.bytes, param, sizeof(command.param.bytes));
    Send(command);
}

// A lost stream makes the state invalid even if the real device is fine, since its commands would
// no longer arrive. Without a real device there is nothing that could be invalid.
bool GfxDeviceClient::IsValidState()
{
    if (m_Worker != nullptr && !m_Worker->IsStreamValid())
        return false;
    return m_Real == nullptr || m_Real->IsValidState();
}

bool GfxDeviceClient::HandleInvalidState()
{
    if (IsValidState())
        return true;
    // A lost command stream cannot be recovered: every later frame is skipped.
    if (m_Worker != nullptr && !m_Worker->IsStreamValid())
        return false;
    ReloadDeviceResources(1);
    // An open frame is closed before the context changes hands and reopened only if the recovery
    // worked. After a failure the client stays outside a frame, so the caller's own EndFrame does
    // nothing.
    const bool wasInFrame = m_InFrame;
    if (wasInFrame)
        EndFrame();
    AcquireThreadOwnership();
    // m_Real needs no null check here: without a real device IsValidState fails only for a lost
    // stream, and that case has returned above.
    const bool answer = m_Real->HandleInvalidState();
    ReleaseThreadOwnership();
    if (wasInFrame && answer)
        BeginFrame();
    return answer;
}

void GfxDeviceClient::Reserved125()
{
    GetRealGfxDevice().Reserved125();
}

void GfxDeviceClient::FinishRendering()
{
    if (m_Serializing)
    {
        if (!CanWait("FinishRendering"))
            return;
        C::FinishRendering command;
        Send(command);
        WaitForCallDone();
    }
    else if (m_Real != nullptr)
    {
        m_Real->FinishRendering();
    }
}

// Puts a fence into the stream and returns its number, which is simply the count of fences sent so
// far. The command itself carries no number, so both sides have to count in step.
uint32_t GfxDeviceClient::InsertCPUFence()
{
    if (!m_Threaded)
        return 0;
    C::InsertCPUFence command;
    Send(command);
    return ++m_LastCPUFence;
}

uint32_t GfxDeviceClient::GetNextCPUFence()
{
    // The number the next InsertCPUFence will return, which lets a caller note a fence before it
    // is sent. Without threading the answer is 0, as there.
    return m_Threaded ? m_LastCPUFence + 1 : 0;
}

void GfxDeviceClient::WaitOnCPUFence(uint32_t fence)
{
    if (!m_Threaded || m_Worker == nullptr)
        return;
    // The signed difference keeps the comparison right when the counter wraps. With the last fence
    // at 2, fence 0xFFFFFFFF gives -3 and counts as older, so it is waited for. Fence 5 with the
    // last at 3 gives 2, a fence not sent yet; waiting for it could block for good, so it is
    // refused.
    if (int32_t(fence - m_LastCPUFence) > 0)
    {
        ErrorString("CPU fence is invalid or very old!");
        return;
    }
    if (!m_Worker->HasThread())
        return;
    m_Worker->WaitOnCPUFence(fence);
}

// Moves the context from the render thread to the caller, after which operations call the real
// device at once. Calls nest, and only the outermost one does the work. Each needs its own
// ReleaseThreadOwnership.
void GfxDeviceClient::AcquireThreadOwnership()
{
    if (!m_Threaded)
        return;
    if (m_OwnershipDepth++ > 0)
        return;
    if (m_Worker != nullptr && m_Worker->HasThread())
    {
        // Always on the main stream: a recording in progress has nobody replaying it.
        C::WorkerGivesContext command;
        GfxCommandWriter writer(m_Contexts[0].stream, false);
        writer.Write(command);
        // The wait ends after the worker has replayed what was sent before, so direct calls made
        // from here on do not overtake commands in the stream.
        if (m_Worker->IsStreamValid())
            WaitForCallDone();
    }
    // The real device may take the context only now: before the wait above, the render thread
    // could still be using it.
    if (m_Real != nullptr)
        m_Real->AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwnership();
    // During a recording operations have to keep going into the list, so owning the context does
    // not switch serializing off then.
    m_Serializing = m_RecordingDepth > 0;
}

// Undoes the acquire in reverse: the real device lets go of the context before the worker is told
// to take it, so the two threads do not hold it together.
void GfxDeviceClient::ReleaseThreadOwnership()
{
    if (!m_Threaded)
        return;
    if (--m_OwnershipDepth > 0)
        return;
    if (m_Real != nullptr)
        m_Real->ReleaseThreadOwnership();
    // From here commands go through the stream again. The wait below then makes sure that the
    // worker has taken the context before the caller goes on.
    m_Serializing = true;
    if (m_Worker != nullptr && m_Worker->HasThread())
    {
        C::WorkerTakesContext command;
        GfxCommandWriter writer(m_Contexts[0].stream, false);
        writer.Write(command);
        if (m_Worker->IsStreamValid())
            WaitForCallDone();
    }
}

// ---- Immediate mode ----

void GfxDeviceClient::ImmediateBegin(int32_t primitiveType, const VertexChannelBindings* channels)
{
    if (m_Serializing)
    {
        C::ImmediateBegin command;
        // Channels are optional. The second field tells the replay whether the copy below was
        // filled in, since a pointer to the caller's bindings would not last.
        command.item = {primitiveType, channels != nullptr ? 1u : 0u};
        if (channels != nullptr)
            command.channels = *channels;
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        m_Real->ImmediateBegin(primitiveType, channels);
    }
}

void GfxDeviceClient::ImmediateEnd()
{
    // The vertices gathered since ImmediateBegin are drawn at this point, so the bound surfaces
    // are marked as drawn to here and not at the begin.
    BeforeDrawCall();
    ForwardImmediateEnd();
}

// ---- Read-back and context ----

bool GfxDeviceClient::CaptureScreenshot(int32_t left, int32_t bottom, int32_t width, int32_t height, uint8_t* rgba32)
{
    if (!m_Serializing)
        return m_Real != nullptr && m_Real->CaptureScreenshot(left, bottom, width, height, rgba32);
    if (!CanWait("CaptureScreenshot"))
        return false;
    // Stays 0 if the render thread does not write an answer, so the caller sees a failure. The
    // render thread also writes the pixels straight into the caller's memory, which is sound
    // because of the wait.
    uint8_t result = 0;
    C::CaptureScreenshot command{C::ScreenshotItem{left, bottom, width, height, rgba32, &result}};
    Send(command);
    WaitForCallDone();
    return result != 0;
}

bool GfxDeviceClient::ReadbackImage(ImageView& image, int32_t left, int32_t bottom, int32_t width, int32_t height, int32_t destX, int32_t destY)
{
    if (!m_Serializing)
        return m_Real != nullptr && m_Real->ReadbackImage(image, left, bottom, width, height, destX, destY);
    if (!CanWait("ReadbackImage"))
        return false;
    uint8_t result = 0;
    // The image is passed by address and filled by the render thread, so it must not be used by
    // another thread until this returns.
    C::ReadbackImage command{C::ReadbackItem{&image, left, bottom, width, height, destX, destY, &result}};
    Send(command);
    WaitForCallDone();
    return result != 0;
}

// Draw operations call this first. State 2 overwrites the 1 of an earlier clear, so a surface
// cleared and then drawn to counts as drawn to.
void GfxDeviceClient::BeforeDrawCall()
{
    if (m_StatsClockRunning)
        MarkActiveSurfaces(2, true, true);
}

void GfxDeviceClient::SetActiveContext(void* context)
{
    if (!m_Serializing)
    {
        if (m_Real != nullptr)
            m_Real->SetActiveContext(context);
        return;
    }
    // The switch is waited for, so that when this returns without an error the context has been
    // changed and the caller may rely on it.
    if (!CanWait("SetActiveContext"))
        return;
    C::SetActiveContext command{context};
    Send(command);
    WaitForCallDone();
}

// ---- Statistics ----

void GfxDeviceClient::ResetFrameStats()
{
    GfxDevice::ResetFrameStats();
    ForwardResetFrameStats();
}

void GfxDeviceClient::BeginFrameStats()
{
    // Tracking starts with the back buffer's contents unknown. From here until EndFrameStats,
    // clears, draws and target changes update the load states.
    m_BackBufferColor->loadState = 0;
    m_BackBufferDepth->loadState = 0;
    m_StatsClockRunning = true;
    GfxDevice::BeginFrameStats();
    ForwardBeginFrameStats();
}

void GfxDeviceClient::EndFrameStats()
{
    // After this the load states stop following clears and draws. Discards, forgets and presents
    // still reset them, as they do not look at the clock.
    m_StatsClockRunning = false;
    GfxDevice::EndFrameStats();
    ForwardEndFrameStats();
}

void GfxDeviceClient::SaveStats()
{
    GfxDevice::SaveStats();
    ForwardSaveStats();
}

void GfxDeviceClient::RestoreStats()
{
    GfxDevice::RestoreStats();
    ForwardRestoreStats();
}

void GfxDeviceClient::SynchronizeStats()
{
    if (m_Threaded)
    {
        // Takes the numbers the worker has published so far and only then sends the command,
        // without waiting. The statistics seen here are therefore from earlier, and what this
        // command brings can show at a later call.
        if (m_Worker != nullptr)
            m_Worker->GetPublishedStats(m_Stats);
        C::SynchronizeStats command;
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        m_Stats = m_Real->GetFrameStats();
    }
}

void GfxDeviceClient::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    ForwardSetGlobalDepthBias(bias, slopeBias);
}

// ---- Names ----

void GfxDeviceClient::SetTextureName(TextureID texture, const char* name)
{
    ORVIX_SEND_OR_FORWARD(m_Serializing, SetTextureName(texture, name), SetTextureName, texture, name);
}

void GfxDeviceClient::SetRenderSurfaceName(RenderSurfaceHandle surface, const char* name)
{
    // The command names the record and the direct call the real surface. The two arguments differ
    // because the real surface may not exist when the command is written.
    ORVIX_SEND_OR_FORWARD(m_Serializing, SetRenderSurfaceName(Real(surface), name), SetRenderSurfaceName, Record(surface), name);
}

void GfxDeviceClient::SetIndexBufferName(IndexBuffer* buffer, const char* name)
{
    ORVIX_SEND_OR_FORWARD(m_Serializing, SetIndexBufferName(Real(buffer), name), SetIndexBufferName, Record(buffer), name);
}

void GfxDeviceClient::SetVertexBufferName(VertexBuffer* buffer, const char* name)
{
    ORVIX_SEND_OR_FORWARD(m_Serializing, SetVertexBufferName(Real(buffer), name), SetVertexBufferName, Record(buffer), name);
}

void GfxDeviceClient::SetGpuProgramName(GpuProgram* program, const char* name)
{
    ORVIX_SEND_OR_FORWARD(m_Serializing, SetGpuProgramName(program, name), SetGpuProgramName, program, name);
}

// ---- Defaults, native handles, plugins ----

void GfxDeviceClient::SignalRenderThread()
{
    // Hands what has been written to the reader at once, without waiting for a quarter of the
    // stream to fill as NoteUnpublished does.
    m_CurrentStream->WriteSubmitData();
}

int32_t GfxDeviceClient::GetDefaultRenderTextureFormat()
{
    return m_Real != nullptr ? m_Real->GetDefaultRenderTextureFormat() : 0;
}

int32_t GfxDeviceClient::GetDefaultHDRRenderTextureFormat()
{
    return m_Real != nullptr ? m_Real->GetDefaultHDRRenderTextureFormat() : 0;
}

void* GfxDeviceClient::GetNativeGfxDevice()
{
    // The native handle is asked for with the context in hand. With a render thread running, this
    // costs two round trips, one to take the context and one to give it back, so it is not meant
    // for each draw.
    AcquireThreadOwnership();
    void* answer = m_Real != nullptr ? m_Real->GetNativeGfxDevice() : nullptr;
    ReleaseThreadOwnership();
    return answer;
}

intptr_t GfxDeviceClient::GetNativeTexturePointer(TextureID texture)
{
    AcquireThreadOwnership();
    const intptr_t answer = m_Real != nullptr ? m_Real->GetNativeTexturePointer(texture) : 0;
    ReleaseThreadOwnership();
    return answer;
}

void* GfxDeviceClient::GetContextHandle()
{
    // Read directly, without taking the context. Null means the real device is not threadable or
    // not there.
    return m_RealThreadable != nullptr ? m_RealThreadable->GetContextHandle() : nullptr;
}

// ---- Compute ----

void GfxDeviceClient::SetComputeBufferData(ComputeBufferID id, const void* data, int32_t size)
{
    if (m_Serializing)
    {
        // Writing buffer data is treated like a texture upload: the recording that contains it is
        // played once and then not kept.
        m_CurrentContext->valid = false;
        C::SetComputeBufferData command{C::ComputeBufferDataItem{id, size}, data};
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        m_Real->SetComputeBufferData(id, data, size);
    }
}

void GfxDeviceClient::GetComputeBufferData(ComputeBufferID id, void* destination, int32_t size)
{
    if (!m_Serializing)
    {
        if (m_Real != nullptr)
            m_Real->GetComputeBufferData(id, destination, size);
        return;
    }
    if (!CanWait("GetComputeBufferData"))
        return;
    // The render thread writes into the caller's destination, so it must have room for size bytes
    // and stay valid until the wait is over.
    C::GetComputeBufferData command{C::GetComputeDataItem{id, size, destination}};
    Send(command);
    WaitForCallDone();
}

void GfxDeviceClient::SetRandomWriteTargetTexture(int32_t index, TextureID texture)
{
    // Lets HasRandomWriteTargets answer on the client. Setting a texture or a buffer both raise
    // the flag, and only ClearRandomWriteTargets lowers it.
    m_RandomWriteTargets = true;
    ForwardSetRandomWriteTargetTexture(index, texture);
}

void GfxDeviceClient::SetRandomWriteTargetBuffer(int32_t index, ComputeBufferID buffer)
{
    m_RandomWriteTargets = true;
    ForwardSetRandomWriteTargetBuffer(index, buffer);
}

void GfxDeviceClient::ClearRandomWriteTargets()
{
    m_RandomWriteTargets = false;
    ForwardClearRandomWriteTargets();
}

ComputeProgramHandle GfxDeviceClient::CreateComputeProgram(const uint8_t* code, int32_t size)
{
    // The handle given out is the address of this cell, not the real program. That lets it be
    // returned before the program exists; whoever creates the program, here or on the render
    // thread, writes it into the cell.
    void** holder = new void*(nullptr);
    if (m_Serializing)
    {
        m_CurrentContext->valid = false;
        C::CreateComputeProgram command{holder, size, code};
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        *holder = m_Real->CreateComputeProgram(code, size);
    }
    return holder;
}

void GfxDeviceClient::DestroyComputeProgram(ComputeProgramHandle& program)
{
    if (program == nullptr)
        return;
    void** holder = static_cast<void**>(program);
    if (m_Serializing)
    {
        C::DestroyComputeProgram command{holder};
        Send(command);
    }
    else
    {
        // The real device gets a copy, since it takes the handle by reference. In the serialized
        // branch the cell is not deleted here, because dispatches sent earlier still read it.
        ComputeProgramHandle real = *holder;
        if (m_Real != nullptr)
            m_Real->DestroyComputeProgram(real);
        delete holder;
    }
    program = nullptr;
}

void GfxDeviceClient::ResolveComputeProgramResources(ComputeProgramHandle program, ComputeKernelResources& resources)
{
    if (program == nullptr)
        return;
    if (!m_Serializing)
    {
        if (m_Real != nullptr)
            m_Real->ResolveComputeProgramResources(Held(program), resources);
        return;
    }
    // The results go into the caller's structure, so the call has to wait. When waiting is
    // impossible, resources is left as it was.
    if (!CanWait("ResolveComputeProgramResources"))
        return;
    C::ResolveComputeProgramResources command{C::ComputeResolveItem{static_cast<void**>(program), &resources}};
    Send(command);
    WaitForCallDone();
}

void GfxDeviceClient::CreateComputeConstantBuffers(int32_t count, const uint32_t* sizes, ConstantBufferHandle* out)
{
    // The fixed arrays below have kMaxTableEntries elements, so a larger or negative count is
    // refused before anything is allocated. The out array is not written in that case.
    if (count > C::kMaxTableEntries || count < 0)
    {
        ErrorString(Format("CreateComputeConstantBuffers: %d buffers asked for, at most %d are made at once", int(count), int(C::kMaxTableEntries)));
        return;
    }
    void** holders[C::kMaxTableEntries] = {};
    for (int32_t i = 0; i < count; ++i)
    {
        // Each cell has two slots: the real handle, null for now, and the buffer's size stored as
        // a plain number in a pointer. For a buffer of 256 bytes, slot 1 holds the value 256, not
        // an address. The serialized command carries only the cells, so this is how the sizes
        // reach the render thread.
        holders[i] = new void*[2];
        holders[i][0] = nullptr;
        holders[i][1] = reinterpret_cast<void*>(uintptr_t(sizes[i]));
        out[i] = holders[i];
    }
    if (m_Serializing)
    {
        C::CreateComputeConstantBuffers command{count, holders};
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        ConstantBufferHandle handles[C::kMaxTableEntries] = {};
        m_Real->CreateComputeConstantBuffers(count, sizes, handles);
        for (int32_t i = 0; i < count; ++i)
            holders[i][0] = handles[i];
    }
}

void GfxDeviceClient::DestroyComputeConstantBuffers(int32_t count, ConstantBufferHandle* buffers)
{
    if (count > C::kMaxTableEntries || count < 0)
    {
        ErrorString(Format("DestroyComputeConstantBuffers: %d buffers given, at most %d are destroyed at once", int(count), int(C::kMaxTableEntries)));
        return;
    }
    void** holders[C::kMaxTableEntries] = {};
    for (int32_t i = 0; i < count; ++i)
        holders[i] = static_cast<void**>(buffers[i]);
    if (m_Serializing)
    {
        C::DestroyComputeConstantBuffers command{count, holders};
        Send(command);
    }
    else
    {
        ConstantBufferHandle handles[C::kMaxTableEntries] = {};
        for (int32_t i = 0; i < count; ++i)
        {
            // The real handle has to be read before its cell is deleted. A null entry is allowed
            // and is passed on as a null handle. The cells were made with new[], hence delete[].
            handles[i] = holders[i] != nullptr ? holders[i][0] : nullptr;
            delete[] holders[i];
        }
        if (m_Real != nullptr)
            m_Real->DestroyComputeConstantBuffers(count, handles);
    }
    // The caller's handles are reset in both modes, because their cells are freed or already
    // promised to the stream.
    for (int32_t i = 0; i < count; ++i)
        buffers[i] = nullptr;
}

void GfxDeviceClient::DestroyComputeBuffer(ComputeBufferID id)
{
    // An id of 0 names no buffer, so no command is spent on it.
    if (id == 0)
        return;
    ForwardDestroyComputeBuffer(id);
}

void GfxDeviceClient::UploadComputeConstantBuffers(int32_t count, ConstantBufferHandle* buffers, uint32_t dirtyMask, const uint8_t* data,
    const int32_t* sizes, const int32_t* offsets, const int32_t* bindPoints)
{
    if (count == 0)
        return;
    if (count > C::kMaxTableEntries || count < 0)
    {
        ErrorString(Format("UploadComputeConstantBuffers: %d buffers given, at most %d are uploaded at once", int(count), int(C::kMaxTableEntries)));
        return;
    }
    if (m_Serializing)
    {
        C::ComputeConstantEntry entries[C::kMaxTableEntries] = {};
        int32_t dataSize = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            entries[i] = C::ComputeConstantEntry{static_cast<void**>(buffers[i]), sizes[i], offsets[i], bindPoints[i]};
            // The buffers share one data block, so its length is the furthest end among them. With
            // 64 bytes at offset 0 and 32 at offset 64 it is 96. The maximum is right even if the
            // ranges leave gaps or are out of order.
            dataSize = std::max(dataSize, offsets[i] + sizes[i]);
        }
        C::UploadComputeConstants command{count, dirtyMask, entries, dataSize, data};
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        // For a direct call the cells are exchanged for the real handles. Null entries stay null
        // and keep their place, so the sizes, offsets and bind points still line up.
        ConstantBufferHandle handles[C::kMaxTableEntries] = {};
        for (int32_t i = 0; i < count; ++i)
            handles[i] = Held(buffers[i]);
        m_Real->UploadComputeConstantBuffers(count, handles, dirtyMask, data, sizes, offsets, bindPoints);
    }
}

void GfxDeviceClient::BindComputeResources(const ComputeResourceBindings& bindings)
{
    // Each of the three tables is checked on its own. If one is too long nothing is bound, rather
    // than a part of the request.
    if (bindings.textures.size() > C::kMaxTableEntries || bindings.buffers.size() > C::kMaxTableEntries
        || bindings.randomWrites.size() > C::kMaxTableEntries)
    {
        ErrorString(Format("BindComputeResources: at most %d textures, buffers and random-write targets each are bound at once",
            int(C::kMaxTableEntries)));
        return;
    }
    if (m_Serializing)
    {
        C::BindComputeResources command{int32_t(bindings.textures.size()), int32_t(bindings.buffers.size()),
            int32_t(bindings.randomWrites.size()), bindings.textures.data(), bindings.buffers.data(), bindings.randomWrites.data()};
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        m_Real->BindComputeResources(bindings);
    }
}

void GfxDeviceClient::Reserved185(ComputeProgramHandle* program)
{
    if (program == nullptr || *program == nullptr)
        return;
    void** holder = static_cast<void**>(*program);
    if (m_Serializing)
    {
        C::Reserved185 command{holder};
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        // The real handle is passed through a local, so whatever the real device does to the
        // variable does not reach the client's cell.
        ComputeProgramHandle real = *holder;
        m_Real->Reserved185(&real);
    }
}

void GfxDeviceClient::DispatchComputeProgram(ComputeProgramHandle* program, int32_t x, int32_t y, int32_t z)
{
    // Both the pointer and the handle behind it may be null, for instance after
    // DestroyComputeProgram has reset it; the dispatch is then dropped silently.
    if (program == nullptr || *program == nullptr)
        return;
    void** holder = static_cast<void**>(*program);
    if (m_Serializing)
    {
        C::DispatchComputeProgram command{C::ComputeDispatchItem{holder, x, y, z}};
        Send(command);
    }
    else if (m_Real != nullptr)
    {
        ComputeProgramHandle real = *holder;
        m_Real->DispatchComputeProgram(&real, x, y, z);
    }
}

bool GfxDeviceClient::Reserved193()
{
    return m_Real != nullptr && m_Real->Reserved193();
}

bool GfxDeviceClient::Reserved196(int32_t value)
{
    // The answer is true in advance, since the helper brings no result back from the render
    // thread.
    ForwardReserved196(value);
    return true;
}

DynamicVBO* GfxDeviceClient::CreateDynamicVBO()
{
    // The buffer is given this client rather than the real device, so what it does passes through
    // the same send-or-call steps.
    return ORVIX_NEW(ThreadedDynamicVBO, kMemGfxDevice)(*this);
}

// ---- Display lists ----

void GfxDeviceClient::BeginRecording()
{
    if (m_RecordingDepth > 0)
    {
        // An inner begin is refused but still counted, so that its EndRecording does not close the
        // outer recording. After begin, begin, end the depth is 1 and recording goes on; the next
        // end finishes it.
        ErrorString("Display list recordings do not nest");
        ++m_RecordingDepth;
        return;
    }
    ++m_RecordingDepth;
    RecordingContext& context = m_Contexts[1];
    // The recording context is reused for each list, so what the previous recording left has to be
    // cleared before the first command arrives.
    context.stream.Reset();
    context.valid = true;
    context.shadersSet = false;
    context.deviceFlag = 0;
    // The recording starts with the stages active before it, so IsShaderStageActive does not
    // change merely because a recording began. This reads the old context and therefore has to
    // come before the switch below.
    for (int32_t stage = 0; stage < kShaderStageCount; ++stage)
        context.stageActive[stage] = m_CurrentContext->stageActive[stage];
    ClearPatchTables(context.patches);
    m_CurrentContext = &context;
    m_CurrentStream = &context.stream;
    // Set even for a client without threading or one that holds the context, since commands have
    // to be captured instead of reaching the real device.
    m_Serializing = true;
}

// Closes the recording, packs it into a list and plays it once. It returns true only if the list
// may be replayed later; outList then receives the list together with a reference the caller has
// to release. Otherwise outList is null.
bool GfxDeviceClient::EndRecording(ThreadedDisplayList** outList, const PassForge::PropertySheet* props)
{
    if (outList != nullptr)
        *outList = nullptr;
    if (m_RecordingDepth == 0)
        return false;
    if (--m_RecordingDepth > 0)
        return false;
    RecordingContext& context = m_Contexts[1];
    C::EndDisplayList end;
    // The recording depth is already 0 here, so the writer is told explicitly that it writes to a
    // recording.
    GfxCommandWriter writer(context.stream, true);
    writer.Write(end);
    // The list is built from the stream, the patch tables and the context's marks, so this has to
    // come before they are reset below. The references to lists called inside the recording move
    // over to the new list.
    ThreadedDisplayList* list = ORVIX_NEW(ThreadedDisplayList, kMemGfxDevice)(context.stream.GetBuffer(), context.stream.GetCurrentSize(),
        context.patches, context.shadersSet, context.stageActive, context.deviceFlag, std::move(context.referencedLists));
    context.referencedLists.clear();
    // Saved now, because the play below already runs in the main context while the decision to
    // keep the list comes after it.
    const bool valid = context.valid;
    context.stream.Reset();
    context.shadersSet = false;
    context.deviceFlag = 0;
    ClearPatchTables(context.patches);
    // The main context is restored before the list is called. Otherwise the call would be written
    // into the buffer that was just reset. Serializing goes back to what threading and ownership
    // ask for.
    m_CurrentContext = &m_Contexts[0];
    m_CurrentStream = &m_Contexts[0].stream;
    m_Serializing = m_Threaded && m_OwnershipDepth == 0;
    // What was recorded was only captured: it takes effect once now.
    CallDisplayList(list, props);
    if (!valid)
    {
        // Drops the recording's own reference. In the serialized case the call took another one,
        // so the list survives until its replay.
        list->Release(kMemGfxDevice);
        return false;
    }
    if (outList != nullptr)
        *outList = list;
    else
        list->Release(kMemGfxDevice);
    return true;
}

// Plays a list with property values taken from props now. Serialized, it becomes one command;
// otherwise the worker replays it directly on this thread. In both cases the client's own state is
// brought in line with the list afterwards.
void GfxDeviceClient::CallDisplayList(ThreadedDisplayList* list, const PassForge::PropertySheet* props)
{
    if (list == nullptr)
        return;
    // The values are fetched on the client at the time of the call, so later changes to props do
    // not affect a replay still waiting in the stream.
    std::vector<uint8_t> values[kPatchKindCount];
    list->FetchValues(props, values);
    if (m_Serializing)
    {
        // The command's reference: a call in the main stream gives it to its replay; a call
        // recorded into another list belongs to that list for as long as it lives.
        list->AddRef();
        if (m_RecordingDepth > 0)
            m_CurrentContext->referencedLists.push_back(list);
        C::CallDisplayList command;
        command.header.list = list;
        for (int32_t kind = 0; kind < kPatchKindCount; ++kind)
        {
            // The counts let the value arrays be read without the vectors, which are gone once
            // this returns. A kind without patches has count 0, and its pointer is not meant to be
            // read.
            command.header.counts[kind] = list->GetPatchCount(kind);
            command.values[kind] = values[kind].data();
        }
        Send(command);
    }
    else if (m_Worker != nullptr)
    {
        const void* pointers[kPatchKindCount] = {};
        for (int32_t kind = 0; kind < kPatchKindCount; ++kind)
            pointers[kind] = values[kind].data();
        m_Worker->CallDisplayListDirect(list, pointers);
    }
    // The list's shaders are now the current ones. A list that set none leaves the marks alone,
    // because the shaders bound before it remain in force.
    if (list->GetShadersSet())
        for (int32_t stage = 0; stage < kShaderStageCount; ++stage)
            m_CurrentContext->stageActive[stage] = list->IsStageActive(stage);
    SetDeviceFlag(list->GetDeviceFlag());
}

// Binds shaders with their parameter values prepared on the client. Called directly, the values go
// through temporary buffers; serialized, they are written straight into the stream, and a
// recording also notes where they lie so that later calls of the list can replace them.
void GfxDeviceClient::SetShadersWithProperties(const GpuProgram* const programs[kShaderStageCount], GpuProgramParameters* const params[kShaderStageCount],
    const PassForge::PropertySheet* props, const ShaderPassContext& context)
{
    for (int32_t stage = 0; stage < kShaderStageCount; ++stage)
    {
        m_CurrentContext->stageActive[stage] = false;
        // Parameters have to be ready before their value size is asked for below, since that size
        // decides how much room each stage gets.
        if (params[stage] != nullptr && params[stage]->GetStatus() != kParametersReady)
            params[stage]->MakeReady();
    }
    for (int32_t stage = 0; stage < kShaderStageCount; ++stage)
    {
        if (programs[stage] == nullptr)
            continue;
        if (programs[stage]->GetKind() == stage)
            m_CurrentContext->stageActive[stage] = true;
        if (programs[stage]->GetKind() == kGpuProgramKindGLSL)
            m_CurrentContext->stageActive[1] = m_CurrentContext->stageActive[2] = true;
    }
    m_CurrentContext->shadersSet = true;
    int32_t sizes[kShaderStageCount] = {};
    // A stage needs both a program and parameters to get values. Size 0 is the mark for skipping
    // it in both branches that follow.
    for (int32_t stage = 0; stage < kShaderStageCount; ++stage)
        sizes[stage] = programs[stage] != nullptr && params[stage] != nullptr ? params[stage]->GetValueBufferSize() : 0;

    if (!m_Serializing)
    {
        if (m_RealThreadable == nullptr)
            return;
        // These buffers own the bytes that the values array points at, so they have to live until
        // SetShadersThreadable has returned.
        std::vector<uint8_t> buffers[kShaderStageCount];
        const uint8_t* values[kShaderStageCount] = {};
        for (int32_t stage = 0; stage < kShaderStageCount; ++stage)
        {
            if (sizes[stage] <= 0)
                continue;
            buffers[stage].assign(size_t(sizes[stage]), 0);
            // Without a recording the target itself serves as the base and no patch table is
            // given, so the values are final and no positions are noted.
            params[stage]->PrepareValues(props, context, buffers[stage].data(), buffers[stage].data(), nullptr, nullptr);
            values[stage] = buffers[stage].data();
        }
        m_RealThreadable->SetShadersThreadable(programs, params, values);
        return;
    }

    // The values are written in place; a recording notes where each fetched value lies, counted
    // from the start of the recording's buffer, which the list's bytes copy exactly.
    StreamCommandBuffer& stream = *m_CurrentStream;
    const bool recording = m_RecordingDepth > 0;
    C::SetShaders command;
    for (int32_t stage = 0; stage < kShaderStageCount; ++stage)
    {
        command.item.programs[stage] = programs[stage];
        command.item.params[stage] = params[stage];
        command.item.sizes[stage] = sizes[stage];
    }
    const uint32_t id = C::SetShaders::kId;
    // The command is written by hand here instead of through Send. The order of id, item and then
    // the value blocks by rising stage has to stay the same as for C::SetShaders in
    // SetShadersThreadable, because the replay sees the same id for both.
    GfxCommandWriter writer(stream, recording);
    writer.Item(id);
    writer.Item(command.item);
    for (int32_t stage = 0; stage < kShaderStageCount; ++stage)
    {
        if (sizes[stage] <= 0)
            continue;
        // The room is rounded up to 4 bytes so that what follows stays aligned: 10 bytes of values
        // take 12. The item keeps the unrounded size.
        uint8_t* target = static_cast<uint8_t*>(stream.GetWriteDataPointer(C::RoundUp4(size_t(sizes[stage])), 4));
        if (target == nullptr)
            continue;
        bool textureMissing = false;
        // The start of the buffer is read after the room has been reserved, since growing may move
        // the stream's memory. A value 200 bytes after that start is noted as position 200, which
        // also holds in the list's own copy.
        params[stage]->PrepareValues(props, context, target, recording ? reinterpret_cast<const uint8_t*>(stream.GetBuffer()) : target,
            recording ? &m_CurrentContext->patches : nullptr, recording ? &textureMissing : nullptr);
        // The flag can only be raised during a recording, as a null pointer is passed otherwise. A
        // list recorded without one of its textures is played once but not kept.
        if (textureMissing)
            m_CurrentContext->valid = false;
    }
}

// ---- Answers the client keeps itself ----

// The real device's level: program texts are chosen by it, and the base's 0 would refuse them all.
int32_t GfxDeviceClient::GetApiLevel() const
{
    return m_ApiLevel;
}

void GfxDeviceClient::BeginPluginEvent()
{
}

void GfxDeviceClient::EndPluginEvent()
{
}

bool GfxDeviceClient::GetSRGBWrite()
{
    return m_SRGBWrite;
}

bool GfxDeviceClient::GetWireframe() const
{
    return m_Wireframe;
}

const float* GfxDeviceClient::GetWorldMatrix() const
{
    return m_World.GetPtr();
}

const float* GfxDeviceClient::GetViewMatrix() const
{
    return m_View.GetPtr();
}

const float* GfxDeviceClient::GetProjectionMatrix() const
{
    // The projection as the caller set it; GetDeviceProjectionMatrix returns the version adjusted
    // for the real device.
    return m_Projection.GetPtr();
}

const float* GfxDeviceClient::GetDeviceProjectionMatrix() const
{
    return m_DeviceProjection.GetPtr();
}

RectInt GfxDeviceClient::GetViewport() const
{
    return m_Viewport;
}

bool GfxDeviceClient::IsScissorEnabled() const
{
    // Only the value 1, set by SetScissorRect, counts as enabled.
    return m_ScissorEnabled == 1;
}

RectInt GfxDeviceClient::GetScissorRect() const
{
    return m_Scissor;
}

RenderSurfaceHandle GfxDeviceClient::GetActiveRenderDepthSurface() const
{
    return m_ActiveDepth;
}

int32_t GfxDeviceClient::GetActiveRenderTargetCount() const
{
    // The count is the one given in the last setup and is not lowered when DestroyRenderSurface
    // empties a slot, so a surface below this count may still be null.
    return m_ActiveColorCount;
}

RenderSurfaceHandle GfxDeviceClient::GetBackBufferColorSurface()
{
    return m_BackBufferColor;
}

RenderSurfaceHandle GfxDeviceClient::GetBackBufferDepthSurface()
{
    return m_BackBufferDepth;
}

void GfxDeviceClient::PresentBackBuffer()
{
    // Present handles the null parameter for both modes: directly it calls the real device's
    // PresentBackBuffer, serialized it leaves out the 0x100 flag.
    Present(nullptr);
}

void GfxDeviceClient::ReloadResources()
{
}

bool GfxDeviceClient::HasRandomWriteTargets()
{
    return m_RandomWriteTargets;
}

int32_t GfxDeviceClient::GetFrameCacheKey()
{
    // Answers from the stored copy, so no round trip is needed. It is taken in SetRealGfxDevice
    // and, for direct calls, renewed in BeginFrame.
    return m_FrameCacheKey;
}

bool GfxDeviceClient::Init(int32_t)
{
    // Nothing is left to do here: the real device was already started by the worker in
    // CreateClientDevice, before the client was returned.
    return true;
}

// The request is dropped: it is neither stored nor passed on to the real device.
void GfxDeviceClient::SetLineSmoothing(bool)
{
}
