// The headless application shell: drives the engine's platform entry points in launch order, then
// one player-loop pass per tick of a virtual display link, and turns the host's lifecycle events
// (launch, become active, resign active, terminate) into engine calls through the platform bridge.
// The engine does not know which shell drives it.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Host/Headless/HeadlessClock.h"
#include "Platform/Host/Headless/VirtualDisplayLink.h"
#include "Classes/EngineEntryPoints.h"
#include "Runtime/Player/Startup/EngineStartup.h"

struct HeadlessShellSettings
{
    // The folder that holds Data/.
    std::string bundlePath;
    // After this many frames the shell sets the quit flag before the frame's pass; 0 runs until
    // terminated.
    int64_t frameLimit = 0;
    int32_t displayRate = VirtualDisplayLink::kDefaultRate;
    // What the rendering-API choice may create here. A headless host has no context to offer: every
    // creator is null, so the choice yields API 0. A desktop GL backend fills them.
    RenderingAPIProbe renderingProbe;
};

class HeadlessShell
{
public:
    // The clock is not owned; null uses a real clock owned by the shell.
    HeadlessShell(const HeadlessShellSettings& settings, const EngineEntryPoints& engine, HeadlessClock* clock = nullptr);
    ~HeadlessShell();
    HeadlessShell(const HeadlessShell&) = delete;
    HeadlessShell& operator=(const HeadlessShell&) = delete;

    // The whole life: process start, launch, first activation, the scheduled start, then frames until
    // the frame limit ends the process inside the player loop or a termination is requested. Answers
    // the exit status (0) when it returns.
    int Run(int argc, const char* argv[]);

    // ---- the steps Run takes, for hosts that deliver the events themselves ----

    // Process start: engine main-thread set-up and command line, then the touch state cleared.
    void Main(int argc, const char* argv[]);
    // Engine without graphics on the bundle, then the rendering API.
    void DidFinishLaunching();
    // Before the start: schedules it once for the next turn of the run loop. After: unpauses a
    // paused player and gives it focus.
    void DidBecomeActive();
    // Focus off; unless the player settings keep it running in the background, one more frame for
    // the scripts to see the pause request, then the player pauses.
    void WillResignActive();
    void WillTerminate();
    // One turn of the run loop: performs a scheduled start. True when it started the engine.
    bool RunPendingStart();
    // Waits for the display link's next tick and runs the frame of that tick.
    void RunDisplayLinkTick();
    // Graphics, first scene, display link and focus. A second call is refused with an assertion.
    void StartOrvix();
    // The frame of one tick: nothing while paused, else the platform input and one loop pass.
    void Repaint();

    // Safe from a signal handler or another thread: Run ends at its next tick with WillTerminate.
    void RequestTerminate() { m_TerminateRequested.store(true); }
    // From the start of WillTerminate on; may be read from another thread.
    bool IsTerminating() const { return m_Terminating.load(); }

    bool IsStarted() const { return m_Started; }
    bool IsStartScheduled() const { return m_StartScheduled; }
    bool DidResignActive() const { return m_DidResignActive; }
    bool IsGraphicsInited() const { return m_GraphicsInited; }
    int GetRenderingAPI() const { return m_RenderingAPI; }
    int64_t GetFrameCount() const { return m_FrameCount; }
    // Null before the start.
    const VirtualDisplayLink* GetDisplayLink() const { return m_DisplayLink ? &*m_DisplayLink : nullptr; }

private:
    // The engine's graphics-up notice (start-up's gfx-inited callback) reaches the shell that runs.
    static void CallbackGfxInited();

    HeadlessShellSettings m_Settings;
    EngineEntryPoints m_Engine;
    RealHeadlessClock m_RealClock;
    HeadlessClock* m_Clock;
    std::optional<VirtualDisplayLink> m_DisplayLink;
    int m_RenderingAPI;
    int64_t m_FrameCount;
    bool m_Started;
    bool m_StartScheduled;
    bool m_DidResignActive;
    bool m_GraphicsInited;
    std::atomic<bool> m_TerminateRequested;
    std::atomic<bool> m_Terminating;
};
