// The fake engine's table.
#include "tests/Classes/FakeEngine.h"

#include "Platform/Host/Headless/HeadlessClock.h"
#include "Runtime/Player/Startup/EngineStartup.h"

namespace
{
    // One state for the whole process. The table's functions capture nothing and reach it by name,
    // so two tables made in a row write to the same record.
    FakeEngineState s_Fake;

    void Record(const std::string& call) { s_Fake.calls.push_back(call); }
}

FakeEngineState& Fake()
{
    return s_Fake;
}

std::vector<std::string> FakeCallsFrom(size_t first)
{
    // An index past the end gives an empty list, where the iterators below would be out of range.
    // With five calls recorded, 3 gives the last two and 5 gives none.
    if (first > s_Fake.calls.size())
        return {};
    return std::vector<std::string>(s_Fake.calls.begin() + std::ptrdiff_t(first), s_Fake.calls.end());
}

void FakeSetTargetFrameRate(int32_t rate)
{
    // Stored before the callback runs, so a callback that asks getTargetFrameRate already gets the
    // new rate.
    s_Fake.targetFrameRate = rate;
    if (s_Fake.framerateChange != nullptr)
        s_Fake.framerateChange(rate);
}

EngineEntryPoints MakeFakeEngine()
{
    // Clears the calls, callbacks, clock and settings of the previous fake, so a test sets its
    // fields through Fake() after this call. The state is assigned in place, and references from
    // Fake() stay valid.
    s_Fake = FakeEngineState();
    EngineEntryPoints engine;
    engine.enginePreInit = [](int argc, const char*[]) { Record("EnginePreInit " + std::to_string(argc)); };
    engine.initEngineOnLaunch = [](const char* bundlePath) { Record(std::string("InitEngineOnLaunch ") + bundlePath); };
    engine.selectRenderingAPI = [](const RenderingAPIProbe& probe) {
        Record(std::string("SelectRenderingAPI") + (probe.systemVersionAtLeast80 ? " 8.0" : ""));
        // As the engine does: a creator that is missing counts as failing.
        return probe.createGLESContext != nullptr ? 2 : 0;
    };
    engine.setGfxInitedCallback = [](void (*callback)()) { s_Fake.gfxInited = callback; };
    engine.startRendering = []() {
        // Recorded before the callback, so that whatever the callback causes to be recorded
        // follows "StartRendering" in the list.
        Record("StartRendering");
        if (s_Fake.gfxInited != nullptr)
            s_Fake.gfxInited();
    };
    engine.startFirstScene = []() { Record("StartFirstScene"); };
    engine.playerLoopOnce = [](bool batchMode) {
        Record(batchMode ? "PlayerLoopOnce batch" : "PlayerLoopOnce");
        // Counted before the hooks run, so the first pass is number 1 both for actionFrame and for
        // a hook that reads the count.
        ++s_Fake.passes;
        if (s_Fake.clock != nullptr)
        {
            // The time is taken before the clock moves and is therefore the pass's start. With the
            // clock at 1000 and a duration of 16, passes in a row record 1000, 1016 and 1032 if
            // nothing else moves it.
            s_Fake.frameTimes.push_back(s_Fake.clock->Now());
            s_Fake.clock->Advance(s_Fake.frameDuration);
        }
        if (s_Fake.everyPass != nullptr)
            s_Fake.everyPass();
        // Runs in one pass only, as the count rises by one each time, and comes after everyPass
        // and after the clock has advanced.
        if (s_Fake.passes == s_Fake.actionFrame && s_Fake.action != nullptr)
            s_Fake.action();
    };
    engine.isBatchMode = []() { return s_Fake.batchMode; };
    engine.shutdownEngine = []() { Record("ShutdownEngine"); };
    engine.requestQuit = []() { Record("RequestQuit"); };
    engine.requestScreenCapture = [](const char* path) { Record(std::string("RequestScreenCapture ") + path); };
    engine.setPlayerFocus = [](bool focused) { Record(focused ? "Focus on" : "Focus off"); };
    // The flag is kept as well as the call, so isPlayerPaused answers with the last state set
    // here.
    engine.setPlayerPaused = [](bool paused) {
        s_Fake.paused = paused;
        Record(paused ? "Pause" : "Unpause");
    };
    engine.isPlayerPaused = []() { return s_Fake.paused; };
    engine.requestPauseHook = []() { Record("PauseHook"); };
    engine.resumeHook = []() { Record("ResumeHook"); };
    // Only stored: no entry of this table calls it, unlike the graphics callback, which
    // startRendering runs.
    engine.setPlatformResumeCallback = [](void (*callback)()) { s_Fake.platformResume = callback; };
    engine.stopPlatformSession = []() { Record("StopPlatformSession"); };
    engine.getAppInBackgroundBehavior = []() { return s_Fake.backgroundBehavior; };
    engine.getTargetFrameRate = []() { return s_Fake.targetFrameRate; };
    // Registering does not report the current rate; the callback first hears of one at the next
    // FakeSetTargetFrameRate.
    engine.setFramerateChangeCallback = [](void (*callback)(int32_t)) { s_Fake.framerateChange = callback; };
    engine.updateScreenFromSurface = [](int32_t width, int32_t height, int32_t orientation) {
        // Kept in a list of its own, as in "320x200 3", so surface updates don't shift the indexes
        // that FakeCallsFrom counts by. The orientation is handed back unchanged.
        s_Fake.surfaces.push_back(std::to_string(width) + "x" + std::to_string(height) + " " + std::to_string(orientation));
        return orientation;
    };
    // Leaves no record, and neither do the host input and motion entries below, so expected call
    // lists don't mention them.
    engine.processPendingKeyboardShow = []() {};
    engine.resetTouchInput = []() { Record("ResetTouchInput"); };
    engine.clearStartupFeatureBytes = []() { Record("ClearStartupFeatureBytes"); };
    engine.updatePlatformInput = []() { Record("UpdatePlatformInput"); };
    engine.stopSensors = []() { Record("StopSensors"); };
    engine.connectHostInput = []() {};
    engine.disconnectHostInput = []() {};
    engine.startMotionUpdates = []() {};
    engine.getRequestedOrientation = []() { return s_Fake.requestedOrientation; };
    // Derived from the same field that getRequestedOrientation returns, so the two answers can't
    // disagree: 5 counts as autorotating, and other values do not.
    engine.isAutorotating = []() { return s_Fake.requestedOrientation == 5; };
    engine.finishRenderingForRotation = []() { Record("FinishRenderingForRotation"); };
    return engine;
}
