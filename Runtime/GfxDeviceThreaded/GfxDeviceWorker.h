// The render side of the threaded device: owns the real device, runs the "OrvixGfxDeviceWorker"
// thread that replays the client's command stream on it, answers synchronous commands, counts CPU
// fences and presents, and publishes the render thread's statistics.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Threads/ThreadSharedStream.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"

class GfxDevice;
class ThreadedDisplayList;

class GfxDeviceWorker
{
public:
    enum { kMaxDisplayListDepth = 4 };

    GfxDeviceWorker(int32_t levelCount, StreamCommandBuffer* mainStream);
    virtual ~GfxDeviceWorker();
    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;

    // Creates the real device and, with startThread, hands its context to the render thread.
    GfxDevice* Startup(int32_t renderer, bool startThread, bool deviceFlag);
    // The same over a device made elsewhere (takes ownership); null device fails.
    GfxDevice* StartupWithDevice(GfxDevice* device, bool startThread);

    // Replays commands from the current stream until quit, or until the stream cannot be read on.
    void Run();
    // Reads one command and replays it; false when the replay must stop (unknown id or a payload
    // out of step), after which the device reports itself invalid.
    bool RunGfxCommand(StreamCommandBuffer& stream);
    // Replays a recorded list at once on the calling thread.
    void CallDisplayListDirect(ThreadedDisplayList* list, const void* const values[5]);

    void WaitForCallDone() { m_CallDone.WaitForSignal(); }
    void WaitForPresent() { m_PresentDone.WaitForSignal(); }
    void WaitOnCPUFence(uint32_t fence);
    void GetPublishedStats(GfxDeviceStats& destination);

    GfxDevice* GetRealDevice() const { return m_RealDevice; }
    bool HasThread() const { return m_Thread != nullptr; }
    // False once a replay met a command it could not read: the stream is lost.
    bool IsStreamValid() const { return m_StreamValid.load(std::memory_order_acquire); }
    int32_t GetDepth() const { return m_Depth; }
    bool IsQuit() const { return m_Quit; }
    StreamCommandBuffer* GetCurrentStream() const { return m_CurrentStream; }

    static uint32_t GetLastCommand();

protected:
    virtual void ReportUnhandledCommand(uint32_t lastCommand, uint32_t command);
    virtual int32_t GetThreadProcessor() const { return -1; }
    virtual ThreadPriority GetThreadPriority() const { return kNormalPriority; }

private:
    static void* RunThread(void* worker);
    bool Replay(uint32_t id, StreamCommandBuffer& stream);
    void EnterDisplayList(ThreadedDisplayList* list, const void* const values[5]);
    void LeaveDisplayList();
    void MarkStreamLost();

    std::vector<std::vector<uint8_t>> m_Scratch;
    Semaphore m_PresentDone;
    Semaphore m_FenceDone;
    Semaphore m_CallDone;
    Mutex m_StatsLock;
    GfxDeviceStats m_PublishedStats;
    GfxDevice* m_RealDevice = nullptr;
    Thread* m_Thread = nullptr;
    StreamCommandBuffer* m_CurrentStream;
    StreamCommandBuffer* m_MainStream;
    int32_t m_LevelCount;
    StreamCommandBuffer m_PlaybackStreams[kMaxDisplayListDepth];
    ThreadedDisplayList* m_PlayingLists[kMaxDisplayListDepth] = {};
    // Patched copies of the lists being replayed.
    std::vector<uint8_t> m_PlaybackBytes[kMaxDisplayListDepth];
    int32_t m_Depth = 0;
    std::atomic<uint32_t> m_PassedFences{0};
    int32_t m_LastPresentNumber = 0;
    bool m_Quit = false;
    std::atomic<bool> m_StreamValid{true};
    bool m_LostLogged = false;
};
