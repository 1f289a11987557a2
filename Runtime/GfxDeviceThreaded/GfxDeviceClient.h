// The device the engine talks to when rendering runs on a thread of its own: every operation is
// either forwarded to the real device on the calling thread or written as a command into the
// stream a GfxDeviceWorker replays. It answers queries from what it keeps itself, hands out client
// records for everything it creates, and records display lists.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Core/Threads/ThreadSharedStream.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDeviceThreaded/GfxCommands.h"
#include "Runtime/GfxDeviceThreaded/ThreadedResources.h"

class GfxDeviceWorker;
struct ShaderPassContext;
namespace PassForge { class PropertySheet; }
class ThreadedDisplayList;

// What one recording depth writes into: its stream, and while a display list is recorded the
// patches its parameter writes need.
struct RecordingContext
{
    StreamCommandBuffer stream;
    DisplayListPatchTables patches;
    // Lists called during the recording: the new list holds their references.
    std::vector<ThreadedDisplayList*> referencedLists;
    bool valid = true;
    bool shadersSet = false;
    bool stageActive[kShaderStageCount] = {};
    int32_t deviceFlag = 0;
};

// The client's declaration of a row, and of the Forward<Name> step of a NOTE row.
#define ORVIX_GFX_CLIENT_DECLARE_SEND(Return, Name, Parameters, Qualifier) Return Name Parameters Qualifier override;
#define ORVIX_GFX_CLIENT_DECLARE_NOTE(Return, Name, Parameters, Qualifier) Return Name Parameters Qualifier override;
#define ORVIX_GFX_CLIENT_DECLARE_HAND(Return, Name, Parameters, Qualifier) Return Name Parameters Qualifier override;
#define ORVIX_GFX_CLIENT_DECLARE_BASE(Return, Name, Parameters, Qualifier)
#define ORVIX_GFX_CLIENT_DECLARE(Return, Name, Parameters, Qualifier, Kind, ...) \
    ORVIX_GFX_CLIENT_DECLARE_##Kind(Return, Name, Parameters, Qualifier)
#define ORVIX_GFX_DECLARE_CLIENT_OPERATION(ctx, Return, Name, Parameters, Arguments, Qualifier, Base, Null, Record, Threaded) \
    ORVIX_GFX_APPLY(ORVIX_GFX_CLIENT_DECLARE, Return, Name, Parameters, Qualifier, ORVIX_GFX_THREADED_##Threaded)
#define ORVIX_GFX_CLIENT_FORWARD_SEND(Name, Parameters)
#define ORVIX_GFX_CLIENT_FORWARD_NOTE(Name, Parameters) void Forward##Name Parameters;
#define ORVIX_GFX_CLIENT_FORWARD_HAND(Name, Parameters)
#define ORVIX_GFX_CLIENT_FORWARD_BASE(Name, Parameters)
#define ORVIX_GFX_CLIENT_FORWARD(Name, Parameters, Kind, ...) ORVIX_GFX_CLIENT_FORWARD_##Kind(Name, Parameters)
#define ORVIX_GFX_DECLARE_CLIENT_FORWARD(ctx, Return, Name, Parameters, Arguments, Qualifier, Base, Null, Record, Threaded) \
    ORVIX_GFX_APPLY(ORVIX_GFX_CLIENT_FORWARD, Name, Parameters, ORVIX_GFX_THREADED_##Threaded)

class GfxDeviceClient : public GfxThreadableDevice
{
public:
    GfxDeviceClient(bool threaded, bool noWorker);
    ~GfxDeviceClient() override;

    void SetRealGfxDevice(GfxDevice* device);
    GfxDevice* GetRealDevice() const { return m_Real; }
    GfxDeviceWorker* GetWorker() const { return m_Worker; }
    bool IsSerializing() const { return m_Serializing; }
    bool IsThreaded() const { return m_Threaded; }
    StreamCommandBuffer& GetCurrentStream() { return *m_CurrentStream; }

    // Display lists: operations between the two are recorded instead of run. EndRecording runs
    // what was recorded once and answers the list through outList (the caller's reference), or
    // false and no list when something recorded cannot be replayed. Values taken from props, the
    // global sheet or built-in parameters are fetched anew at every call.
    virtual void BeginRecording();
    virtual bool EndRecording(ThreadedDisplayList** outList, const PassForge::PropertySheet* props);
    void CallDisplayList(ThreadedDisplayList* list, const PassForge::PropertySheet* props);

    // Binds a pass's programs with their values taken from props and the context, as the pass
    // code does for a threadable device; while recording, the values that come from the global
    // sheet or the built-in parameters are noted for patching.
    void SetShadersWithProperties(const GpuProgram* const programs[kShaderStageCount], GpuProgramParameters* const params[kShaderStageCount],
        const PassForge::PropertySheet* props, const ShaderPassContext& context);

    // Writes one command into the current stream; synchronous commands must pass CanWait first.
    template<class Command>
    void Send(Command& command)
    {
        GfxCommandWriter writer(*m_CurrentStream, m_RecordingDepth > 0);
        writer.Write(command);
        if ((Command::kFlags & (GfxCommands::kPublish | GfxCommands::kWait)) != 0)
            m_UnpublishedBytes = 0;
        else
            NoteUnpublished(writer.GetReservedBytes());
    }
    // Writes a block of caller data in the form its size and flags ask for.
    void WriteBufferData(const void* data, int32_t size, bool pointerOnly);

    // GfxDevice and GfxThreadableDevice: every operation of the lists but those they mark BASE for
    // the threaded device (GfxDeviceOperations.h). The bodies of SEND rows are generated; the others
    // are in GfxDeviceClient.cpp.
    ORVIX_GFX_DEVICE_OPERATIONS(ORVIX_GFX_DECLARE_CLIENT_OPERATION, )
    ORVIX_GFX_THREADABLE_OPERATIONS(ORVIX_GFX_DECLARE_CLIENT_OPERATION, )

private:
    // The send-or-call step of each NOTE row, which its hand-written override ends with.
    ORVIX_GFX_DEVICE_OPERATIONS(ORVIX_GFX_DECLARE_CLIENT_FORWARD, )

    // A synchronous command can only be answered by a running worker thread, and never from inside
    // a recording: both would wait forever. Logs and answers false then.
    bool CanWait(const char* operation);
    // A writer that fills the ring with bytes it never published would wait for a reader that
    // cannot see them: a long run of state commands is published part way.
    void NoteUnpublished(size_t bytes);
    void WaitForCallDone();
    void MarkActiveSurfaces(uint8_t loadState, bool color, bool depth);

    GfxDevice* m_Real = nullptr;
    GfxThreadableDevice* m_RealThreadable = nullptr;
    int32_t m_ApiLevel = 0;
    size_t m_UnpublishedBytes = 0;
    GfxDeviceWorker* m_Worker = nullptr;
    bool m_Threaded;
    bool m_Serializing;
    int32_t m_RecordingDepth = 0;
    RecordingContext m_Contexts[2];
    RecordingContext* m_CurrentContext;
    StreamCommandBuffer* m_CurrentStream;

    std::map<std::vector<uint8_t>, BlendStateRecord*> m_BlendStates;
    std::map<std::vector<uint8_t>, DepthStateRecord*> m_DepthStates;
    std::map<std::vector<uint8_t>, StencilStateRecord*> m_StencilStates;
    std::map<std::vector<uint8_t>, RasterStateRecord*> m_RasterStates;
    ThreadedVertexDeclarationCache m_Declarations;

    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
    bool m_InvertProjectionCached = false;
    RectInt m_Viewport;
    RectInt m_Scissor;
    int32_t m_ScissorEnabled = -1;
    Matrix4x4f m_World, m_View, m_Projection, m_DeviceProjection, m_ViewProjection;
    mutable Matrix4x4f m_WorldView;
    mutable uint32_t m_DirtyMatrices = 7;

    RenderSurfaceRecord* m_ActiveColor[kMaxSupportedRenderTargets] = {};
    RenderSurfaceRecord* m_ActiveDepth = nullptr;
    int32_t m_ActiveColorCount = 1;
    int32_t m_ActiveCubeFace = -1;
    RenderSurfaceRecord* m_BackBufferColor = nullptr;
    RenderSurfaceRecord* m_BackBufferDepth = nullptr;

    bool m_InFrame = false;
    bool m_PresentPending = false;
    int32_t m_PresentNumber = 0;
    uint32_t m_LastCPUFence = 0;
    int32_t m_OwnershipDepth = 0;
    bool m_RandomWriteTargets = false;
    int32_t m_FrameCacheKey = 0;
    bool m_StatsClockRunning = false;
};

// Registers the client factory with device creation, so CreateGfxDevice can make a client.
void RegisterGfxDeviceClient();
