// The replay loop: each command's payload read by its Transfer, then the operation on the real
// device with real objects taken out of the client's records.
#include "Runtime/GfxDeviceThreaded/GfxDeviceWorker.h"

#include <atomic>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDeviceThreaded/GfxCommands.h"
#include "Runtime/GfxDeviceThreaded/ThreadedDisplayList.h"
#include "Runtime/GfxDeviceThreaded/ThreadedResources.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

namespace
{
    // One value for the whole process, shared by every worker. It is atomic because the replaying
    // thread writes it while another thread may ask for it.
    std::atomic<uint32_t> s_LastCommand{0};

    // The Real helpers turn a client record into the object the real device knows. They give null
    // both for a null record and for one whose real object was never made, so callers need only
    // one null test. The record's field is read at replay time, when earlier create commands in
    // the stream have already filled it.
    RenderSurfaceBase* RealSurface(const RenderSurfaceRecord* record)
    {
        return record != nullptr ? record->realSurface : nullptr;
    }
    VertexBuffer* RealBuffer(const ThreadedVertexBuffer* record)
    {
        return record != nullptr ? record->realBuffer : nullptr;
    }
    IndexBuffer* RealBuffer(const ThreadedIndexBuffer* record)
    {
        return record != nullptr ? record->realBuffer : nullptr;
    }
    VertexDeclaration* RealDeclaration(const ThreadedVertexDeclaration* record)
    {
        return record != nullptr ? record->realDeclaration : nullptr;
    }
    GPUSkinPoseBuffer* RealPoses(const ThreadedGPUSkinPoseBuffer* record)
    {
        return record != nullptr ? record->realBuffer : nullptr;
    }
    // A holder is a slot whose address the client can put into commands before the handle exists.
    // The create command stores the handle there, and later commands read it through this
    // function, so only stream order matters.
    void* HeldHandle(void** holder)
    {
        return holder != nullptr ? *holder : nullptr;
    }

    // The byte-range check of a buffer write replayed from the stream: the real buffer's size is
    // the limit.
    bool WriteRangeFits(int32_t bufferSize, int32_t offset, int32_t count)
    {
        // The first four tests bound both values by the buffer size, and the sum is taken in 64
        // bits because two such values can overflow int32_t. With a 1024-byte buffer, offset 1000
        // and count 24 fit (1024), while count 25 does not (1025). A zero count at offset 1024
        // fits.
        return offset >= 0 && count >= 0 && offset <= bufferSize && count <= bufferSize
            && int64_t(offset) + int64_t(count) <= int64_t(bufferSize);
    }
}

uint32_t GfxDeviceWorker::GetLastCommand()
{
    // Relaxed order is enough because the id stands alone: no other data is read on the strength
    // of it.
    return s_LastCommand.load(std::memory_order_relaxed);
}

// The level count is cut down to kMaxDisplayListDepth. Both callers of EnterDisplayList compare
// m_Depth with it first, which keeps the per-depth arrays from being indexed past m_LevelCount -
// 1. The signals are created here, before Startup can run a thread that raises them.
GfxDeviceWorker::GfxDeviceWorker(int32_t levelCount, StreamCommandBuffer* mainStream)
    : m_CurrentStream(mainStream), m_MainStream(mainStream),
      m_LevelCount(levelCount < kMaxDisplayListDepth ? levelCount : int32_t(kMaxDisplayListDepth))
{
    m_PresentDone.Create();
    m_FenceDone.Create();
    m_CallDone.Create();
}

// The thread must be gone before anything else is torn down, because RunThread still uses the real
// device after its loop ends. That loop ends only on a Quit command or a lost stream, so Quit has
// to be sent before the worker is destroyed.
GfxDeviceWorker::~GfxDeviceWorker()
{
    if (m_Thread != nullptr)
    {
        m_Thread->WaitForExit(true);
        ORVIX_DELETE(m_Thread, kMemGfxThread);
    }
    // Replay can stop in the middle of a display list. Leaving the open levels drops the
    // references they hold while the real device still exists.
    while (m_Depth > 0)
        LeaveDisplayList();
    if (m_RealDevice != nullptr)
    {
        SetRealGfxDeviceThreadOwnership();
        // The context came back with the client's last acquire or the thread's end; make it
        // current for the device's own clean-up.
        m_RealDevice->AcquireThreadOwnership();
        ORVIX_DELETE(m_RealDevice, kMemGfxDevice);
        // Cleared after the delete, so the device stays registered while its own destructor runs.
        SetRealGfxDevice(nullptr);
    }
    m_PresentDone.Destroy();
    m_FenceDone.Destroy();
    m_CallDone.Destroy();
}

GfxDevice* GfxDeviceWorker::Startup(int32_t renderer, bool startThread, bool deviceFlag)
{
    return StartupWithDevice(CreateRealGfxDevice(renderer, deviceFlag), startThread);
}

// Takes over the device: the destructor deletes it. With a null device nothing is stored and no
// thread starts, so the destructor has nothing to undo beyond the signals. Without a thread the
// device stays with the caller, and the context is not released.
GfxDevice* GfxDeviceWorker::StartupWithDevice(GfxDevice* device, bool startThread)
{
    if (device == nullptr)
        return nullptr;
    m_RealDevice = device;
    SetRealGfxDevice(device);
    if (startThread)
    {
        m_Thread = ORVIX_NEW(Thread, kMemGfxThread)();
        m_Thread->SetName("OrvixGfxDeviceWorker");
        // EGL contexts move between threads only once released by the one holding them.
        m_RealDevice->ReleaseThreadOwnership();
        // The context has to be released before this line, since the new thread's first step is to
        // acquire it.
        m_Thread->Run(&GfxDeviceWorker::RunThread, this, 0, GetThreadProcessor());
        m_Thread->SetPriority(GetThreadPriority());
    }
    return device;
}

void* GfxDeviceWorker::RunThread(void* data)
{
    GfxDeviceWorker* worker = static_cast<GfxDeviceWorker*>(data);
    worker->m_RealDevice->AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwnership();
    // Runs once, on the worker thread, after the context is current and before the first command
    // is replayed. A device that is not threadable skips it.
    if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(worker->m_RealDevice))
        threadable->Reserved198(1);
    worker->Run();
    // The context goes back with the thread, so the destroying thread can make it current.
    worker->m_RealDevice->ReleaseThreadOwnership();
    return nullptr;
}

// m_CurrentStream is looked up anew for each command because a CallDisplayList or EndDisplayList
// command switches it. m_Quit is tested only between commands, so the Quit command itself is
// finished, including its signal, before the loop ends.
void GfxDeviceWorker::Run()
{
    while (!m_Quit)
    {
        if (!RunGfxCommand(*m_CurrentStream))
        {
            // Nothing after a lost command can be trusted, and quit can no longer be found in the
            // stream: the loop ends here. One signal of each kind releases a client that waits
            // for an answer now; later waits see the lost stream and do not start.
            m_CallDone.Signal();
            m_PresentDone.Signal();
            m_FenceDone.Signal();
            break;
        }
    }
}

// Fences are compared by signed difference, so the order survives the counter wrapping past its
// maximum. With fence 1 and a passed count of 0xFFFFFFFF the difference is 2, and the caller waits
// for two more fences. The loop tests again after each signal because a signal may belong to an
// earlier fence, and a lost stream ends the wait although the fence was never reached.
void GfxDeviceWorker::WaitOnCPUFence(uint32_t fence)
{
    while (int32_t(fence - m_PassedFences.load(std::memory_order_acquire)) > 0 && IsStreamValid())
        m_FenceDone.WaitForSignal();
}

// Gives the copy stored by the latest SynchronizeStats command, not the device's running figures.
// The lock keeps a reader from seeing a half-written structure.
void GfxDeviceWorker::GetPublishedStats(GfxDeviceStats& destination)
{
    m_StatsLock.Lock();
    destination = m_PublishedStats;
    m_StatsLock.Unlock();
}

void GfxDeviceWorker::ReportUnhandledCommand(uint32_t lastCommand, uint32_t command)
{
    ErrorString(Format("Gfx command not handled: %d (Last command: %d)", int(command), int(lastCommand)));
}

// Replay does not resume after this: RunGfxCommand refuses each later call, and WaitOnCPUFence
// stops waiting.
void GfxDeviceWorker::MarkStreamLost()
{
    m_StreamValid.store(false, std::memory_order_release);
}

// Replays exactly one command and answers whether the caller may go on. A false answer means that
// the stream is lost, because commands carry no marker from which reading could pick up again. The
// caller then has to leave its loop.
bool GfxDeviceWorker::RunGfxCommand(StreamCommandBuffer& stream)
{
    if (!IsStreamValid())
        return false;
    uint32_t id = 0;
    if (!stream.ReadValueType<uint32_t>(id))
    {
        MarkStreamLost();
        return false;
    }
    if (!IsKnownGfxCommand(id))
    {
        // The bytes after an unknown id belong to a command nobody can size: stop here.
        if (!m_LostLogged)
            ReportUnhandledCommand(GetLastCommand(), id);
        m_LostLogged = true;
        s_LastCommand.store(id, std::memory_order_relaxed);
        MarkStreamLost();
        stream.ReadReleaseData();
        return false;
    }
    // The stream is passed by reference, so when the command enters a display list, the release
    // below still goes to the stream the command came from and not to the new m_CurrentStream.
    const bool replayed = Replay(id, stream);
    // Stored after the replay, so while a command runs, GetLastCommand still names the one before
    // it. A command that failed is recorded too.
    s_LastCommand.store(id, std::memory_order_relaxed);
    if (!replayed)
    {
        if (!m_LostLogged)
            ErrorString(Format("Gfx command %d could not be read; the command stream is out of step", int(id)));
        m_LostLogged = true;
        MarkStreamLost();
    }
    // Everything the command used in place is done with.
    stream.ReadReleaseData();
    return replayed;
}

// Declares the command and fills it from the stream. A failed read returns false from Replay
// before the device is touched, and RunGfxCommand then marks the stream lost. It relies on a local
// named reader, and because it declares a variable each case needs its own braces.
#define ORVIX_READ(Type, var)   \
    GfxCommands::Type var;      \
    if (!reader.Read(var))      \
        return false

// The command type, its id and the device method all share the row's name, so one name yields the
// whole case. The command's Replay hands its stored items to the lambda, which passes them on as
// the arguments of the device call.
#define ORVIX_GFX_REPLAY_SEND(Name)                                                 \
    case C::Name::kId:                                                              \
    {                                                                               \
        ORVIX_READ(Name, c);                                                        \
        c.Replay([&device](const auto&... arguments) { device.Name(arguments...); }); \
        break;                                                                      \
    }
// A NOTE row differs from a SEND row only on the client, which does its bookkeeping before
// sending. The replay is the same.
#define ORVIX_GFX_REPLAY_NOTE(Name) ORVIX_GFX_REPLAY_SEND(Name)
// HAND rows produce no case here, so each one that is sent needs a written case in the switch
// below. Without it the id reaches the default branch and the stream counts as lost.
#define ORVIX_GFX_REPLAY_HAND(Name)
#define ORVIX_GFX_REPLAY_BASE(Name)
// The extra step lets the row's kind expand to SEND, NOTE, HAND or BASE before ## joins it to the
// macro name. Pasting directly would join the unexpanded token.
#define ORVIX_GFX_REPLAY_LISTED(Name, Kind, ...) ORVIX_GFX_REPLAY_##Kind(Name)
#define ORVIX_GFX_REPLAY_LISTED_OPERATION(ctx, Return, Name, Parameters, Arguments, Qualifier, Base, Null, Record, Threaded) \
    ORVIX_GFX_APPLY(ORVIX_GFX_REPLAY_LISTED, Name, ORVIX_GFX_THREADED_##Threaded)

// Returns false only when the stream can no longer be followed. An operation that is refused for
// its values, such as a buffer write out of range, is logged and still returns true, because its
// payload was read whole and the next command starts in the right place.
bool GfxDeviceWorker::Replay(uint32_t id, StreamCommandBuffer& stream)
{
    namespace C = GfxCommands;
    GfxDevice& device = *m_RealDevice;
    // The second argument mirrors the client's writer, which passes whether it is recording.
    // Commands inside a display list are therefore read in the form they were recorded in, and the
    // two conditions must change together.
    GfxCommandReader reader(stream, m_Depth > 0, m_Scratch);
    switch (id)
    {
        // The listed operations: the command's items read back, the operation on the real device.
        ORVIX_GFX_DEVICE_OPERATIONS(ORVIX_GFX_REPLAY_LISTED_OPERATION, )
    case C::Clear::kId: { ORVIX_READ(Clear, c); device.Clear(c.a.clearFlags, c.a.color, c.a.depth, c.a.stencil); break; }
    // The client made the record when it sent the command and may already have used it in later
    // commands. Filling realState here is enough, since those commands are replayed afterwards.
    // The other create cases without a signal work the same way.
    case C::CreateBlendState::kId: { ORVIX_READ(CreateBlendState, c); c.a->realState = device.CreateBlendState(c.a->sourceState); break; }
    case C::CreateDepthState::kId: { ORVIX_READ(CreateDepthState, c); c.a->realState = device.CreateDepthState(c.a->sourceState); break; }
    case C::CreateStencilState::kId: { ORVIX_READ(CreateStencilState, c); c.a->realState = device.CreateStencilState(c.a->sourceState); break; }
    case C::CreateRasterState::kId: { ORVIX_READ(CreateRasterState, c); c.a->realState = device.CreateRasterState(c.a->sourceState); break; }
    case C::SetTextures::kId: { ORVIX_READ(SetTextures, c); device.SetTextures(c.header.stage, c.header.count, c.textures); break; }
    case C::ApplyPropertyBlock::kId:
    {
        ORVIX_READ(ApplyPropertyBlock, c);
        ShaderPropertyBlock block(reinterpret_cast<ShaderPropertyBlockEntry*>(const_cast<uint8_t*>(c.entries)), size_t(c.header.entryCount),
            const_cast<uint32_t*>(c.values), size_t(c.header.valueCount));
        device.ApplyShaderPropertyBlock(block);
        break;
    }
    // One of the synchronous commands. Its output and result pointers lead to the caller's memory,
    // which may be gone once the caller wakes, so nothing may touch them after m_CallDone is
    // signalled.
    case C::CreateGpuProgram::kId:
    {
        ORVIX_READ(CreateGpuProgram, c);
        // A std::string must not be built from a null pointer, so a null source becomes an empty
        // string.
        const std::string source(c.a.source != nullptr ? c.a.source : "");
        GpuProgram* program = device.CreateGpuProgram(source, *c.a.output);
        // The signal orders the stored result before the client's wake-up.
        *c.a.result = program;
        m_CallDone.Signal();
        break;
    }
    case C::SetShaders::kId:
    {
        // The payload is read before the device type is tested, so the stream stays in step for a
        // device that is not threadable as well.
        ORVIX_READ(SetShaders, c);
        if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(&device))
            threadable->SetShadersThreadable(c.item.programs, c.item.params, c.values);
        break;
    }
    case C::ScheduleGeometryJobs::kId: { ORVIX_READ(ScheduleGeometryJobs, c); device.ScheduleGeometryJobs(c.function, c.instructions, c.count); break; }
    case C::DynamicVBOGeometryJobs::kId:
    {
        ORVIX_READ(DynamicVBOGeometryJobs, c);
        device.ScheduleDynamicVBOGeometryJobs(c.function, c.instructions, c.count, c.topology, &c.chunk);
        break;
    }
    case C::BeginDynamicBatching::kId:
    {
        ORVIX_READ(BeginDynamicBatching, c);
        device.BeginDynamicBatching(c.a.channels, c.a.channelMask, c.a.stride, RealDeclaration(c.a.declaration), c.a.maxVertices,
            c.a.maxIndices, c.a.topology);
        break;
    }
    case C::BatchMeshPart::kId:
    {
        ORVIX_READ(BatchMeshPart, c);
        // The part only points at the matrix and layout inside c, which lives until the end of
        // this case. A null layout tells the device that the command carried none.
        DynamicBatchMeshPart part{&c.item.matrix, c.item.hasLayout != 0 ? &c.item.layout : nullptr, c.vertices, c.item.vertexCount,
            c.indices, c.item.indexCount, c.item.firstVertex};
        device.DynamicBatchMeshPart(part);
        break;
    }
    case C::BatchBillboards::kId:
    {
        ORVIX_READ(BatchBillboards, c);
        DynamicBatchBillboardInstances billboards{c.vertices, c.header.vertexCount, c.indices, c.header.indexCount, c.header.billboardCount};
        device.DynamicBatchBillboards(billboards);
        break;
    }
    case C::BatchSpritePart::kId:
    {
        ORVIX_READ(BatchSpritePart, c);
        DynamicBatchSprite sprite{&c.item.matrix, c.vertices, c.item.vertexCount, c.indices, c.item.indexCount, c.item.color};
        device.DynamicBatchSpritePart(sprite);
        break;
    }
    // The release travels in the stream, so commands written before it have finished with the
    // header by the time it is dropped.
    case C::ReleaseAsyncCommandHeader::kId: { ORVIX_READ(ReleaseAsyncCommandHeader, c); if (c.a) c.a->Release(kMemGfxThread); break; }
    case C::CreateSkinPoseBuffer::kId: { ORVIX_READ(CreateSkinPoseBuffer, c); c.a->realBuffer = device.CreateSkinPoseBuffer(); break; }
    // The record is deleted here and not by the client, because commands still waiting in the
    // stream may point to it. After sending this the client must not use the record again. The
    // real buffer can be null if its creation failed, and then only the record goes. The index
    // buffer, vertex buffer and surface deletions follow the same pattern.
    case C::DeleteSkinPoseBuffer::kId:
    {
        ORVIX_READ(DeleteSkinPoseBuffer, c);
        if (c.a->realBuffer != nullptr)
            device.DeleteSkinPoseBuffer(c.a->realBuffer);
        ORVIX_DELETE(c.a, kMemGfxDevice);
        break;
    }
    case C::UpdateSkinPoses::kId:
    {
        ORVIX_READ(UpdateSkinPoses, c);
        device.UpdateSkinPoseBuffer(RealPoses(c.record), static_cast<const Matrix4x4f*>(c.poses), c.boneCount);
        // The data may lie in the reader's scratch memory, so it is released only after the device
        // call has returned. The upload cases below keep the same order.
        reader.ReleaseScratch();
        break;
    }
    case C::SkinOnGPU::kId:
    {
        ORVIX_READ(SkinOnGPU, c);
        const VertexStreamSource source{RealBuffer(c.a.sourceBuffer), c.a.sourceStride};
        device.SkinOnGPU(source, c.b, RealBuffer(c.a.skinBuffer), RealPoses(c.a.poses), RealBuffer(c.a.destination), c.a.vertexCount,
            c.a.flags);
        break;
    }
    case C::CreateColorSurface::kId:
    {
        ORVIX_READ(CreateColorSurface, c);
        c.record->realSurface = device.CreateRenderColorSurface(c.item.texture, c.item.width, c.item.height, c.item.samples, c.item.depth,
            c.item.dimension, c.item.format, c.item.createFlags);
        break;
    }
    case C::CreateDepthSurface::kId:
    {
        ORVIX_READ(CreateDepthSurface, c);
        c.record->realSurface = device.CreateRenderDepthSurface(c.item.texture, c.item.width, c.item.height, c.item.samples,
            c.item.dimension, c.item.depthFormat, c.item.createFlags);
        break;
    }
    case C::DestroyRenderSurface::kId:
    {
        ORVIX_READ(DestroyRenderSurface, c);
        RenderSurfaceHandle real = RealSurface(c.a);
        if (real != nullptr)
            device.DestroyRenderSurface(real);
        DeleteRenderSurfaceRecord(c.a);
        break;
    }
    case C::DiscardContents::kId:
    {
        ORVIX_READ(DiscardContents, c);
        RenderSurfaceHandle real = RealSurface(c.a);
        device.DiscardContents(real);
        break;
    }
    // The setup arrives with client records in its surface fields, which the real device would
    // take for its own surfaces, so each one is replaced in a local copy. A null record, or one
    // without a real surface, selects the back buffer: with two colors of which the second has no
    // real surface, color[1] becomes the back buffer's color surface. The loop also stops at
    // kMaxSupportedRenderTargets, the size the array is bounded by.
    case C::SetRenderTargets::kId:
    {
        ORVIX_READ(SetRenderTargets, c);
        RenderTargetSetup setup = c.a;
        for (int32_t i = 0; i < setup.colorCount && i < kMaxSupportedRenderTargets; ++i)
        {
            RenderSurfaceBase* real = RealSurface(static_cast<RenderSurfaceRecord*>(setup.color[i]));
            setup.color[i] = real != nullptr ? real : device.GetBackBufferColorSurface();
        }
        RenderSurfaceBase* depth = RealSurface(static_cast<RenderSurfaceRecord*>(setup.depth));
        setup.depth = depth != nullptr ? depth : device.GetBackBufferDepthSurface();
        device.SetRenderTargets(setup);
        break;
    }
    case C::UploadTexture2D::kId:
    {
        ORVIX_READ(UploadTexture2D, c);
        device.UploadTexture2D(c.item.texture, c.item.dimension, static_cast<const uint8_t*>(c.data), c.item.dataSize, c.item.width,
            c.item.height, c.item.format, c.item.mipCount, c.item.uploadFlags, c.item.usage, c.item.colorSpace);
        reader.ReleaseScratch();
        break;
    }
    case C::UploadSubData2D::kId:
    {
        ORVIX_READ(UploadSubData2D, c);
        device.UploadTextureSubData2D(c.item.texture, static_cast<const uint8_t*>(c.data), c.item.dataSize, c.item.mipLevel, c.item.x,
            c.item.y, c.item.width, c.item.height, c.item.format, c.item.colorSpace);
        reader.ReleaseScratch();
        break;
    }
    case C::UploadCube::kId:
    {
        ORVIX_READ(UploadCube, c);
        device.UploadTextureCube(c.item.texture, static_cast<const uint8_t*>(c.data), c.item.dataSize, c.item.faceDataSize, c.item.size,
            c.item.format, c.item.mipCount, c.item.uploadFlags, c.item.colorSpace);
        reader.ReleaseScratch();
        break;
    }
    case C::Upload3D::kId:
    {
        ORVIX_READ(Upload3D, c);
        device.UploadTexture3D(c.item.texture, static_cast<const uint8_t*>(c.data), c.item.dataSize, c.item.width, c.item.height,
            c.item.depth, c.item.format, c.item.mipCount, c.item.uploadFlags);
        reader.ReleaseScratch();
        break;
    }
    case C::CreateSparseTexture::kId:
    {
        ORVIX_READ(CreateSparseTexture, c);
        *c.a.result = device.CreateSparseTexture(c.a.texture, c.a.width, c.a.height, c.a.format, c.a.mipCount, c.a.colorSpace);
        m_CallDone.Signal();
        break;
    }
    case C::UploadSparseTile::kId:
    {
        ORVIX_READ(UploadSparseTile, c);
        device.UploadSparseTextureTile(c.item.texture, c.item.tileX, c.item.tileY, c.item.mip, static_cast<const uint8_t*>(c.data),
            c.item.dataSize, c.item.pitch);
        reader.ReleaseScratch();
        break;
    }
    case C::BeginFrame::kId: device.BeginFrame(); break;
    // Two independent bits steer this. 0x100 chooses Present with the parameter bytes over
    // PresentBackBuffer, and 1 asks for m_PresentDone. Flags of 0x101 do both, while flags of 1
    // call PresentBackBuffer and signal.
    case C::Present::kId:
    {
        ORVIX_READ(Present, c);
        if ((c.header.flags & 0x100) != 0)
            device.Present(c.param.bytes);
        else
            device.PresentBackBuffer();
        if ((c.header.flags & 1) != 0)
            m_PresentDone.Signal();
        m_LastPresentNumber = c.header.presentNumber;
        break;
    }
    case C::HandleInvalidState::kId:
    {
        ORVIX_READ(HandleInvalidState, c);
        *c.a = device.HandleInvalidState() ? 1 : 0;
        m_CallDone.Signal();
        break;
    }
    // The signal comes after the device call returns, so a waiting client resumes only when the
    // device has finished.
    case C::FinishRendering::kId: device.FinishRendering(); m_CallDone.Signal(); break;
    case C::InsertCPUFence::kId:
        // Gives the stream space back before the fence is announced, so a client that wakes from
        // the fence already finds it free.
        stream.ReadReleaseData();
        // The count goes up before the signal, because a woken waiter tests the count again and
        // would go back to sleep on the old value. Each fence command adds one, so a fence's
        // number is its place in the order of insertion.
        m_PassedFences.fetch_add(1, std::memory_order_acq_rel);
        m_FenceDone.Signal();
        break;
    case C::ImmediateBegin::kId:
    {
        ORVIX_READ(ImmediateBegin, c);
        device.ImmediateBegin(c.item.primitiveType, c.item.hasChannels != 0 ? &c.channels : nullptr);
        break;
    }
    case C::CaptureScreenshot::kId:
    {
        ORVIX_READ(CaptureScreenshot, c);
        *c.a.result = device.CaptureScreenshot(c.a.left, c.a.bottom, c.a.width, c.a.height, c.a.destination) ? 1 : 0;
        m_CallDone.Signal();
        break;
    }
    case C::ReadbackImage::kId:
    {
        ORVIX_READ(ReadbackImage, c);
        *c.a.result = device.ReadbackImage(*c.a.image, c.a.left, c.a.bottom, c.a.width, c.a.height, c.a.destX, c.a.destY) ? 1 : 0;
        m_CallDone.Signal();
        break;
    }
    case C::SetActiveContext::kId: { ORVIX_READ(SetActiveContext, c); device.SetActiveContext(c.a); m_CallDone.Signal(); break; }
    // Nobody is signalled: the copy is left for GetPublishedStats to pick up at any later time.
    case C::SynchronizeStats::kId:
        m_StatsLock.Lock();
        m_PublishedStats = device.GetFrameStats();
        m_StatsLock.Unlock();
        break;
    // The signal is raised while the thread is still running, so an answer to Quit does not mean
    // the thread has ended. The destructor waits for that separately.
    case C::Quit::kId: m_Quit = true; m_CallDone.Signal(); break;
    case C::CreateIndexBuffer::kId: { ORVIX_READ(CreateIndexBuffer, c); c.a->realBuffer = device.CreateIndexBuffer(); break; }
    case C::UpdateIndexBuffer::kId:
    {
        ORVIX_READ(UpdateIndexBuffer, c);
        device.UpdateIndexBuffer(RealBuffer(static_cast<ThreadedIndexBuffer*>(c.item.record)), c.item.usage, c.item.mode, c.item.size,
            c.data, c.item.flags);
        reader.ReleaseScratch();
        break;
    }
    // Both ids are read as EndIndexBufferWrite, so the two commands must keep the same payload
    // layout. The id then decides which record type the untyped pointer is cast to.
    case C::EndIndexBufferWrite::kId:
    case C::EndVertexBufferWrite::kId:
    {
        const bool indices = id == C::EndIndexBufferWrite::kId;
        C::EndIndexBufferWrite c;
        if (!reader.Read(c))
            return false;
        GfxBuffer* real = indices ? static_cast<GfxBuffer*>(RealBuffer(static_cast<ThreadedIndexBuffer*>(c.item.record)))
                                  : static_cast<GfxBuffer*>(RealBuffer(static_cast<ThreadedVertexBuffer*>(c.item.record)));
        // The range is checked against the real buffer, whose size is known only here. A missing
        // buffer or a bad range drops this write alone, and replay goes on.
        if (real == nullptr || !WriteRangeFits(real->GetBufferSize(), c.item.offset, c.item.bytesWritten))
        {
            ErrorString(indices ? "Illegal offset/size in BeginWriteIndices()" : "Illegal offset/size in BeginWriteVertices()");
        }
        else if (indices)
        {
            IndexBuffer* buffer = static_cast<IndexBuffer*>(real);
            // The real buffer is opened only now, for just the bytes the client wrote. If the
            // device gives no memory, the write is skipped and no matching end call is made.
            if (void* memory = device.BeginIndexBufferWrite(buffer, c.item.offset, c.item.bytesWritten))
            {
                std::memcpy(memory, c.data, size_t(c.item.bytesWritten));
                device.EndIndexBufferWrite(buffer, c.item.bytesWritten);
            }
        }
        else
        {
            VertexBuffer* buffer = static_cast<VertexBuffer*>(real);
            if (void* memory = device.BeginVertexBufferWrite(buffer, c.item.offset, c.item.bytesWritten))
            {
                std::memcpy(memory, c.data, size_t(c.item.bytesWritten));
                device.EndVertexBufferWrite(buffer, c.item.bytesWritten);
            }
        }
        reader.ReleaseScratch();
        break;
    }
    case C::DeleteIndexBuffer::kId:
    {
        ORVIX_READ(DeleteIndexBuffer, c);
        if (c.a->realBuffer != nullptr)
            device.DeleteIndexBuffer(c.a->realBuffer);
        ORVIX_DELETE(c.a, kMemGfxDevice);
        break;
    }
    case C::CreateVertexBuffer::kId: { ORVIX_READ(CreateVertexBuffer, c); c.a->realBuffer = device.CreateVertexBuffer(); break; }
    case C::UpdateVertexBuffer::kId:
    {
        ORVIX_READ(UpdateVertexBuffer, c);
        device.UpdateVertexBuffer(RealBuffer(static_cast<ThreadedVertexBuffer*>(c.item.record)), c.item.usage, c.item.mode, c.item.size,
            c.data, c.item.flags);
        reader.ReleaseScratch();
        break;
    }
    case C::DeleteVertexBuffer::kId:
    {
        ORVIX_READ(DeleteVertexBuffer, c);
        if (c.a->realBuffer != nullptr)
            device.DeleteVertexBuffer(c.a->realBuffer);
        ORVIX_DELETE(c.a, kMemGfxDevice);
        break;
    }
    case C::GetVertexDeclaration::kId: { ORVIX_READ(GetVertexDeclaration, c); c.record->realDeclaration = device.GetVertexDeclaration(c.layout); break; }
    case C::DrawBuffers::kId:
    {
        ORVIX_READ(DrawBuffers, c);
        // The array starts zeroed and at most eight streams are filled, so a command with ten
        // passes on the first eight.
        VertexStreamSource streams[8] = {};
        const int32_t streamCount = c.header.streamCount < 8 ? c.header.streamCount : 8;
        for (int32_t i = 0; i < streamCount; ++i)
            streams[i] = VertexStreamSource{RealBuffer(c.streams[i].buffer), c.streams[i].stride};
        device.DrawBuffers(RealBuffer(c.header.indexBuffer), streams, streamCount, c.ranges, c.header.rangeCount,
            RealDeclaration(c.header.declaration), c.header.channels);
        break;
    }
    // Fills a chunk of the real device's dynamic buffer with data the client gathered. The copy
    // sizes come from the counts: 4 vertices with a stride of 24 take 96 bytes, and 6 indices take
    // 12, at two bytes each. The chunk is released only if it was obtained.
    case C::ChunkData::kId:
    {
        ORVIX_READ(ChunkData, c);
        DynamicVBO& vbo = device.GetDynamicVBO();
        DynamicVBOChunkHandle handle;
        handle.chunk = c.item.chunk;
        const bool got = vbo.GetChunk(c.item.stride, c.item.vertexCount, c.item.indexCount, c.item.topology, handle);
        if (got)
        {
            if (c.vertices != nullptr && handle.vertexData != nullptr)
                std::memcpy(handle.vertexData, c.vertices, size_t(c.item.vertexCount) * c.item.stride);
            if (c.indices != nullptr && handle.indexData != nullptr)
                std::memcpy(handle.indexData, c.indices, size_t(c.item.indexCount) * 2);
            vbo.ReleaseChunk(handle, c.item.vertexCount, c.item.indexCount);
        }
        reader.ReleaseScratch();
        break;
    }
    case C::ChunkDraw::kId:
    {
        ORVIX_READ(ChunkDraw, c);
        device.GetDynamicVBO().DrawChunk(c.a.handle, c.a.channels, RealDeclaration(c.a.declaration), c.a.stride, c.a.firstVertex,
            c.a.vertexCount, c.a.firstIndexByte, c.a.indexCount);
        break;
    }
    case C::CallDisplayList::kId:
    {
        ORVIX_READ(CallDisplayList, c);
        // The values in the command must match the list's patch tables one for one, since
        // EnterDisplayList hands them on without a count. A mismatch or a null list is treated as
        // an unreadable command and loses the stream.
        for (int32_t kind = 0; kind < kPatchKindCount; ++kind)
            if (c.header.list == nullptr || c.header.counts[kind] != c.header.list->GetPatchCount(kind))
                return false;
        // A call from the main stream hands its reference to the replay; a call inside a list is
        // backed by that list's reference, so its replay takes one of its own.
        const bool fromMainStream = &stream == m_MainStream;
        // The command has been read whole, so skipping the list leaves the stream in step. Only
        // the main stream's call brought a reference that must be dropped; a nested call has not
        // taken one yet.
        if (m_Depth >= m_LevelCount)
        {
            ErrorString("Display lists nest deeper than the replay supports; the inner list is skipped");
            if (fromMainStream)
                c.header.list->Release(kMemGfxDevice);
            break;
        }
        if (!fromMainStream)
            c.header.list->AddRef();
        // This only switches streams. The list's own commands are replayed by the following turns
        // of the caller's loop, until its EndDisplayList.
        EnterDisplayList(c.header.list, c.values);
        break;
    }
    case C::EndDisplayList::kId: LeaveDisplayList(); break;
    // Only the low byte of the field carries the flag, so the other bytes are masked off before
    // the test.
    case C::AllocRenderSurface::kId: { ORVIX_READ(AllocRenderSurface, c); c.a->realSurface = device.AllocRenderSurface((c.b & 0xFF) != 0); break; }
    case C::CopyRenderSurface::kId: { ORVIX_READ(CopyRenderSurface, c); device.CopyRenderSurface(RealSurface(c.a), RealSurface(c.b)); break; }
    case C::DeallocRenderSurface::kId:
    {
        ORVIX_READ(DeallocRenderSurface, c);
        if (c.a->realSurface != nullptr)
            device.DeallocRenderSurface(c.a->realSurface);
        DeleteRenderSurfaceRecord(c.a);
        break;
    }
    // The context is current on this thread before the client is woken, so the client may then
    // send commands that need it.
    case C::WorkerTakesContext::kId:
        device.AcquireThreadOwnership();
        SetRealGfxDeviceThreadOwnership();
        m_CallDone.Signal();
        break;
    // Released before the signal, so the client can acquire the context as soon as it wakes.
    // Commands that need the context must wait until the worker has taken it back.
    case C::WorkerGivesContext::kId:
        device.ReleaseThreadOwnership();
        m_CallDone.Signal();
        break;
    case C::SetComputeBufferData::kId:
    {
        ORVIX_READ(SetComputeBufferData, c);
        device.SetComputeBufferData(c.item.id, c.data, c.item.size);
        reader.ReleaseScratch();
        break;
    }
    case C::GetComputeBufferData::kId:
    {
        ORVIX_READ(GetComputeBufferData, c);
        device.GetComputeBufferData(c.a.id, c.a.destination, c.a.size);
        m_CallDone.Signal();
        break;
    }
    // The handle goes into the client's holder without a signal. The client does not wait, and
    // later commands find the handle through HeldHandle.
    case C::CreateComputeProgram::kId:
    {
        ORVIX_READ(CreateComputeProgram, c);
        *c.holder = device.CreateComputeProgram(static_cast<const uint8_t*>(c.code), c.size);
        reader.ReleaseScratch();
        break;
    }
    // The handle is copied out first, because the holder itself is freed here. No command after
    // this one may name it.
    case C::DestroyComputeProgram::kId:
    {
        ORVIX_READ(DestroyComputeProgram, c);
        ComputeProgramHandle handle = *c.a;
        device.DestroyComputeProgram(handle);
        delete c.a;
        break;
    }
    case C::ResolveComputeProgramResources::kId:
    {
        ORVIX_READ(ResolveComputeProgramResources, c);
        device.ResolveComputeProgramResources(HeldHandle(c.a.holder), *c.a.resources);
        m_CallDone.Signal();
        break;
    }
    // Each holder is an array of two slots. Slot 1 arrives with the wanted size stored as a
    // pointer value, so a size of 256 is read back as 256, and slot 0 receives the new handle.
    case C::CreateComputeConstantBuffers::kId:
    {
        ORVIX_READ(CreateComputeConstantBuffers, c);
        uint32_t sizes[C::kMaxTableEntries] = {};
        ConstantBufferHandle handles[C::kMaxTableEntries] = {};
        for (int32_t i = 0; i < c.count; ++i)
            sizes[i] = uint32_t(reinterpret_cast<uintptr_t>(c.holders[i][1]));
        device.CreateComputeConstantBuffers(c.count, sizes, handles);
        for (int32_t i = 0; i < c.count; ++i)
            c.holders[i][0] = handles[i];
        break;
    }
    case C::DestroyComputeConstantBuffers::kId:
    {
        ORVIX_READ(DestroyComputeConstantBuffers, c);
        ConstantBufferHandle handles[C::kMaxTableEntries] = {};
        for (int32_t i = 0; i < c.count; ++i)
        {
            handles[i] = c.holders[i][0];
            // Allocated as an array, so freed as one, once its handle has been copied out for the
            // device.
            delete[] c.holders[i];
        }
        device.DestroyComputeConstantBuffers(c.count, handles);
        break;
    }
    // The entries are split into the parallel arrays the device call expects. An entry without a
    // holder gets a null handle and keeps its place, so that sizes, offsets and bind points still
    // line up.
    case C::UploadComputeConstants::kId:
    {
        ORVIX_READ(UploadComputeConstants, c);
        ConstantBufferHandle handles[C::kMaxTableEntries] = {};
        int32_t sizes[C::kMaxTableEntries] = {};
        int32_t offsets[C::kMaxTableEntries] = {};
        int32_t bindPoints[C::kMaxTableEntries] = {};
        for (int32_t i = 0; i < c.count; ++i)
        {
            handles[i] = c.entries[i].holder != nullptr ? c.entries[i].holder[0] : nullptr;
            sizes[i] = c.entries[i].size;
            offsets[i] = c.entries[i].offset;
            bindPoints[i] = c.entries[i].bindPoint;
        }
        device.UploadComputeConstantBuffers(c.count, handles, c.dirtyMask, static_cast<const uint8_t*>(c.data), sizes, offsets, bindPoints);
        reader.ReleaseScratch();
        break;
    }
    case C::Reserved185::kId:
    {
        ORVIX_READ(Reserved185, c);
        ComputeProgramHandle handle = HeldHandle(c.a);
        device.Reserved185(&handle);
        break;
    }
    case C::BindComputeResources::kId:
    {
        ORVIX_READ(BindComputeResources, c);
        ComputeResourceBindings bindings;
        bindings.textures.assign(c.textures, c.textures + c.textureCount);
        bindings.buffers.assign(c.buffers, c.buffers + c.bufferCount);
        bindings.randomWrites.assign(c.writes, c.writes + c.writeCount);
        device.BindComputeResources(bindings);
        break;
    }
    case C::DispatchComputeProgram::kId:
    {
        ORVIX_READ(DispatchComputeProgram, c);
        ComputeProgramHandle handle = HeldHandle(c.a.holder);
        device.DispatchComputeProgram(&handle, c.a.x, c.a.y, c.a.z);
        break;
    }
    case C::SetTextureName::kId: { ORVIX_READ(SetTextureName, c); device.SetTextureName(c.first, c.text); break; }
    case C::SetRenderSurfaceName::kId: { ORVIX_READ(SetRenderSurfaceName, c); device.SetRenderSurfaceName(RealSurface(c.first), c.text); break; }
    case C::SetIndexBufferName::kId: { ORVIX_READ(SetIndexBufferName, c); device.SetIndexBufferName(RealBuffer(c.first), c.text); break; }
    case C::SetVertexBufferName::kId: { ORVIX_READ(SetVertexBufferName, c); device.SetVertexBufferName(RealBuffer(c.first), c.text); break; }
    case C::SetGpuProgramName::kId: { ORVIX_READ(SetGpuProgramName, c); device.SetGpuProgramName(c.first, c.text); break; }
    // Reached by an id that is known but has no case above. Its payload has not been read, so the
    // position of the next command is unknown and the stream must be given up.
    default:
        return false;
    }
    return true;
}

#undef ORVIX_READ
#undef ORVIX_GFX_REPLAY_SEND

// Starts playing a list one level deeper and takes over one reference to it, which
// LeaveDisplayList drops. The caller must have checked m_Depth against m_LevelCount. Each level
// has its own byte buffer, so a nested list does not overwrite the one that called it.
void GfxDeviceWorker::EnterDisplayList(ThreadedDisplayList* list, const void* const values[5])
{
    std::vector<uint8_t>& bytes = m_PlaybackBytes[m_Depth];
    // The bytes must be complete before the stream is created, since the stream reads from this
    // buffer. They must also stay untouched until the level is left.
    list->ApplyValues(values, bytes);
    m_PlayingLists[m_Depth] = list;
    m_PlaybackStreams[m_Depth].CreateFixed(bytes.data(), bytes.size());
    m_CurrentStream = &m_PlaybackStreams[m_Depth];
    ++m_Depth;
}

// Goes back to the calling stream, which continues after its call command because its read
// position was kept. From depth 2 it returns to m_PlaybackStreams[0], and from depth 1 to the main
// stream. At depth 0 there is nothing to leave, so a stray end marker has no effect.
void GfxDeviceWorker::LeaveDisplayList()
{
    if (m_Depth == 0)
        return;
    --m_Depth;
    m_PlaybackStreams[m_Depth].Destroy();
    m_PlayingLists[m_Depth]->Release(kMemGfxDevice);
    m_PlayingLists[m_Depth] = nullptr;
    m_CurrentStream = m_Depth > 0 ? &m_PlaybackStreams[m_Depth - 1] : m_MainStream;
}

// Shares m_Depth, the playback streams and the scratch memory with Run and takes no lock, so the
// two must not be active at the same time.
void GfxDeviceWorker::CallDisplayListDirect(ThreadedDisplayList* list, const void* const values[5])
{
    // Replays on the calling thread, down through nested lists, until this list's end marker.
    if (m_Depth >= m_LevelCount)
    {
        ErrorString("Display lists nest deeper than the replay supports; the inner list is skipped");
        return;
    }
    // Balances the release in LeaveDisplayList, so the caller's own reference is still there
    // afterwards.
    list->AddRef();
    const int32_t startDepth = m_Depth;
    EnterDisplayList(list, values);
    // Counts from the depth at entry, not from zero, so it also works when a list is already
    // playing. Started at depth 1, the list plays at 2, a nested one at 3, and the loop ends on
    // the return to 1.
    while (m_Depth > startDepth)
    {
        if (!RunGfxCommand(*m_CurrentStream))
        {
            // After a failure no end marker will be reached, so the levels opened here are closed
            // by hand. This drops their references and makes the earlier stream current again.
            while (m_Depth > startDepth)
                LeaveDisplayList();
            break;
        }
    }
}
