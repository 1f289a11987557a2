// The headless shell's lifecycle and frame driving. The order of the engine calls is the launch
// order of the platform entry points; the console lines are the ones every shell prints for its
// lifecycle callbacks.
#include "Classes/HeadlessShell.h"

#include <cstdio>

#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
    // The shell whose Main ran last: the engine's graphics-up notice is a plain function.
    HeadlessShell* s_ActiveShell = nullptr;

    // Background behaviours 0 and 1 pause the player when it resigns; 2 and above keep it running.
    const int32_t kLastPausingBackgroundBehavior = 1;

    void PrintLifecycle(const char* text)
    {
        std::puts(text);
        std::fflush(stdout);
    }
}

HeadlessShell::HeadlessShell(const HeadlessShellSettings& settings, const EngineEntryPoints& engine, HeadlessClock* clock)
    : m_Settings(settings)
    , m_Engine(engine)
    , m_RealClock()
    , m_Clock(clock != nullptr ? clock : &m_RealClock)
    , m_DisplayLink()
    , m_RenderingAPI(0)
    , m_FrameCount(0)
    , m_Started(false)
    , m_StartScheduled(false)
    , m_DidResignActive(false)
    , m_GraphicsInited(false)
    , m_TerminateRequested(false)
    , m_Terminating(false)
{
}

HeadlessShell::~HeadlessShell()
{
    if (s_ActiveShell == this)
    {
        m_Engine.setGfxInitedCallback(nullptr);
        s_ActiveShell = nullptr;
    }
}

void HeadlessShell::CallbackGfxInited()
{
    // No GL or Metal surface to set up here: the flag is what the host's views would wait for.
    if (s_ActiveShell != nullptr)
        s_ActiveShell->m_GraphicsInited = true;
}

int HeadlessShell::Run(int argc, const char* argv[])
{
    Main(argc, argv);
    DidFinishLaunching();
    DidBecomeActive();
    while (!m_TerminateRequested.load())
    {
        if (RunPendingStart())
            continue;
        if (!m_Started)
            break;
        RunDisplayLinkTick();
        // The pass that saw the quit flag came back: the engine is already shut down and the
        // process exit was replaced (tests); there is nothing left to terminate.
        if (m_Settings.frameLimit > 0 && m_FrameCount >= m_Settings.frameLimit)
            return 0;
    }
    WillTerminate();
    return 0;
}

void HeadlessShell::Main(int argc, const char* argv[])
{
    s_ActiveShell = this;
    m_Engine.setGfxInitedCallback(&HeadlessShell::CallbackGfxInited);
    m_Engine.enginePreInit(argc, argv);
    m_Engine.resetTouchInput();
}

void HeadlessShell::DidFinishLaunching()
{
    PrintLifecycle("-> applicationDidFinishLaunching()");
    m_Engine.initEngineOnLaunch(m_Settings.bundlePath.c_str());
    m_RenderingAPI = m_Engine.selectRenderingAPI(m_Settings.renderingProbe);
}

void HeadlessShell::DidBecomeActive()
{
    PrintLifecycle("-> applicationDidBecomeActive()");
    if (m_Started)
    {
        if (m_Engine.isPlayerPaused())
        {
            m_Engine.setPlayerPaused(false);
            m_Engine.resumeHook();
        }
        m_Engine.setPlayerFocus(true);
    }
    else if (!m_StartScheduled)
    {
        // The start runs on a later turn of the run loop, after this activation has finished.
        m_StartScheduled = true;
    }
    m_DidResignActive = false;
}

void HeadlessShell::WillResignActive()
{
    PrintLifecycle("-> applicationWillResignActive()");
    if (m_Started)
    {
        m_Engine.stopPlatformSession();
        m_Engine.setPlayerFocus(false);
        const int32_t behavior = m_Engine.getAppInBackgroundBehavior();
        if (behavior >= 0 && behavior <= kLastPausingBackgroundBehavior)
        {
            // One more frame so that scripts see the pause request before the player stops.
            m_Engine.requestPauseHook();
            Repaint();
            m_Engine.setPlayerPaused(true);
        }
    }
    m_DidResignActive = true;
}

void HeadlessShell::WillTerminate()
{
    m_Terminating.store(true);
    PrintLifecycle("-> applicationWillTerminate()");
    m_Engine.shutdownEngine();
    m_Engine.stopSensors();
}

bool HeadlessShell::RunPendingStart()
{
    if (!m_StartScheduled || m_Started)
        return false;
    StartOrvix();
    return true;
}

void HeadlessShell::StartOrvix()
{
    if (m_Started)
    {
        AssertString("[OrvixAppController startOrvix:] called after Orvix has been initialized");
        return;
    }
    m_Engine.startRendering();
    m_Engine.startFirstScene();
    m_Started = true;
    m_DisplayLink.emplace(*m_Clock, m_Settings.displayRate);
    m_Engine.setPlayerFocus(true);
}

void HeadlessShell::RunDisplayLinkTick()
{
    if (!m_DisplayLink)
        return;
    m_DisplayLink->WaitForNextTick();
    // A termination that arrived during the wait ends the run before another frame.
    if (m_TerminateRequested.load())
        return;
    if (!m_DidResignActive)
        Repaint();
}

void HeadlessShell::Repaint()
{
    if (m_Engine.isPlayerPaused())
        return;
    m_Engine.updatePlatformInput();
    ++m_FrameCount;
    if (m_Settings.frameLimit > 0 && m_FrameCount == m_Settings.frameLimit)
        m_Engine.requestQuit();
    m_Engine.playerLoopOnce(true);
}
