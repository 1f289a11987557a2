// The shared engine session and its end at the process's end.
#include "tests/Classes/EngineSession.h"

#include <gtest/gtest.h>

#include <vector>

#include "Classes/EngineEntryPoints.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Serialize/LoadSceneOperation.h"
#include "Runtime/Serialize/SceneManager.h"
#include "tests/Support/BuildPaths.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Null until the first GetEngineSession and again after the final TearDown. This file owns the
    // object, and the other functions here read the pointer to learn whether the engine has been
    // started.
    EngineSession* s_Session = nullptr;

    class EngineSessionEnd : public testing::Environment
    {
    public:
        void TearDown() override
        {
            // Under --gtest_repeat every iteration ends with this; the engine starts once per
            // process, so the session lasts until the last one.
            ++m_Iterations;
            const int repeat = GTEST_FLAG_GET(repeat);
            // A negative repeat count means repeating without end, so no iteration is the last.
            // With a count of 3, the first two iterations return here and the third ends the
            // session.
            if (repeat < 0 || m_Iterations < repeat)
                return;
            // A run whose tests never asked for the engine has nothing to terminate.
            if (s_Session == nullptr)
                return;
            testing::internal::CaptureStdout();
            s_Session->application.Terminate();
            const std::string terminated = testing::internal::GetCapturedStdout();
            EXPECT_NE(terminated.find("-> applicationWillTerminate()"), std::string::npos);
            // The controller goes first, while the application, clock, window and settings it was
            // built on still exist.
            s_Session->controller.reset();
            delete s_Session;
            s_Session = nullptr;
        }

    private:
        int m_Iterations = 0;
    };

    // GoogleTest takes ownership of the environment. The registration happens during static
    // initialisation, so it is in place before the tests run.
    testing::Environment* const s_End = testing::AddGlobalTestEnvironment(new EngineSessionEnd());

    // The session's window turns with the interface, as a desktop window does.
    void TurnSessionWindow(int32_t to, int32_t)
    {
        if (s_Session == nullptr || to < 1 || to > 4)
            return;
        int32_t width = 0, height = 0;
        s_Session->window.GetPixelSize(width, height);
        const bool landscape = to == 3 || to == 4;
        // The sides are swapped only when the shape disagrees with the orientation. At 320 x 200,
        // orientation 1 makes the window 200 x 320, while 3 leaves it alone. A square window is
        // never changed.
        if (width != height && (width > height) != landscape)
            s_Session->window.SetPixelSize(height, width);
    }
}

EngineSession& GetEngineSession()
{
    if (s_Session != nullptr)
        return *s_Session;
    // Stored before the launch, so that TurnSessionWindow finds the window if the interface turns
    // while the engine is starting.
    s_Session = new EngineSession();
    EngineSession& session = *s_Session;
    LogCapture log;
    session.settings.bundlePath = BuildPaths::kDefaultBundlePath;
    session.settings.eventFeed = &session.feed;
    session.settings.launchOrientation = 3;
    session.settings.rootViewWillRotate = &TurnSessionWindow;
    session.controller = std::make_unique<OrvixAppController>(session.settings, GetEngineEntryPoints(), session.application, session.clock,
        session.window);
    const char* argv[] = { "orvix-player", "-batchmode" };
    session.controller->Main(2, argv);
    session.application.Launch(*session.controller);
    // No turn of the loop runs between the launch and this second activation, so the pending count
    // taken next shows what both left queued. The single turn after it runs the start.
    session.application.ResignActive();
    session.application.BecomeActive();
    session.pendingAfterActivations = session.loop.GetPendingCount();
    session.loop.RunOneTurn();
    session.pendingAfterStart = session.loop.GetPendingCount();
    const std::vector<LogType> types = log.Types();
    const std::vector<std::string> messages = log.Messages();
    // Types and messages are parallel lists: the same index describes the same log entry.
    for (size_t i = 0; i < types.size(); ++i)
        if (types[i] == kLogTypeError)
            session.startErrors.push_back(messages[i]);
    return session;
}

EngineSession& GetSessionOnFreshLevelZero()
{
    // Read before GetEngineSession, which sets the pointer itself and would make every session
    // look used.
    const bool used = s_Session != nullptr;
    EngineSession& session = GetEngineSession();
    if (!used)
        return session;
    if (AudioManager* audio = GetAudioManagerPtr())
        if (AudioKit::System* system = audio->GetFMODSystem())
        {
            std::vector<float> mixed;
            system->takeOutputCapture(mixed);
        }
    LoadSceneOperation* operation = GetSceneManager().LoadSceneAsync("mainData", "sharedassets0.assets", 0, kSceneLoadSingle, true);
    EXPECT_NE(operation, nullptr);
    if (operation == nullptr)
        return session;
    session.controller->Repaint();
    EXPECT_TRUE(operation->IsDone()) << "level 0 did not load again in one frame";
    // Released only after IsDone has been read, since the pointer is not to be used afterwards.
    operation->Release();
    return session;
}

bool PlaySessionFeed(EngineSession& session, const std::string& text, std::string& error)
{
    std::vector<HostFeedEvent> events;
    if (!ReadHostEventFeed(text, events, error))
        return false;
    for (HostFeedEvent& event : events)
        event.frame += session.controller->GetFeedFrameCount();
    // Assigned into the existing object because settings.eventFeed holds its address. Events of
    // the earlier feed that have not played are dropped, whereas a text that fails to read returns
    // above and leaves that feed in place.
    session.feed = HostEventFeedPlayer(std::move(events));
    return true;
}
