// The real engine on the default data through the application controller: two activations start it
// once, level 0 is activated at start-up, a single-mode load of level 1 by name completes in the
// next frame, and the lifecycle's pause and focus reach the level's components. The engine is the
// process's shared session (EngineSession.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/EngineEntryPoints.h"
#include "Classes/OrvixAppController.h"
#include "Platform/Host/Headless/HeadlessClock.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostWindow.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Core/Time/PlayerPause.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Loop/PlayerPauseSteps.h"
#include "Runtime/PlatformBridge/PlatformBridge.h"
#include "Runtime/Preferences/MemoryPlayerPrefsStore.h"
#include "Runtime/Preferences/PlayerPrefs.h"
#include "Runtime/PlayerSettings/PlayerSettings.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/DontDestroyOnLoad.h"
#include "Runtime/Serialize/LoadSceneOperation.h"
#include "Runtime/Serialize/SceneLoadingHooks.h"
#include "Runtime/Serialize/SceneManager.h"
#include "tests/Classes/EngineSession.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // What the level change did, in order.
    std::vector<std::string> s_Order;

    // The player's own steps after a scene's awake, which the test's record follows.
    void (*s_PlayerAfterSceneAwake)(int32_t, AwakeFromLoadQueue&, int32_t) = nullptr;
    void AfterSceneAwake(int32_t handle, AwakeFromLoadQueue& queue, int32_t mode)
    {
        s_PlayerAfterSceneAwake(handle, queue, mode);
        s_Order.push_back("awake done " + std::to_string(handle) + " " + std::to_string(mode));
    }

    // The player's own steps after a level was loaded (the keyboard's hide, the particles' update).
    void (*s_PlayerLevelWasLoaded)() = nullptr;
    void LevelWasLoadedSteps()
    {
        s_PlayerLevelWasLoaded();
        s_Order.push_back("level steps");
    }

    void LevelWasLoadedMessage(Component* receiver, int32_t, MessageData& data)
    {
        s_Order.push_back("OnLevelWasLoaded " + std::string(receiver->GetGameObject().GetName()) + " " + std::to_string(data.GetData<int32_t>()));
    }

    // "OnApplicationPause" and "OnApplicationFocus" as the level's Transforms hear them, in order.
    // (The default data's content version gets no focus message; the handler shows that none comes.)
    std::vector<std::string> s_Lifecycle;

    void PauseMessage(Component*, int32_t, MessageData& data)
    {
        s_Lifecycle.push_back(std::string("pause ") + (data.GetData<bool>() ? "true" : "false"));
    }

    void FocusMessage(Component*, int32_t, MessageData& data)
    {
        s_Lifecycle.push_back(std::string("focus ") + (data.GetData<bool>() ? "true" : "false"));
    }

    // A store that counts the writes the pause transitions ask for.
    class CountingPrefsStore : public MemoryPlayerPrefsStore
    {
    public:
        bool Sync() override
        {
            ++syncs;
            return MemoryPlayerPrefsStore::Sync();
        }
        int syncs = 0;
    };

    int32_t IDOfPath(const char* path)
    {
        Transform* transform = Transform::FindByPath(path);
        return transform != nullptr ? transform->GetGameObject().GetInstanceID() : 0;
    }

    TEST(AppControllerEngine, LevelsLoadAndTheLifecycleReachesTheComponents)
    {
        // What it registers, keeps from the level and pauses stays with the process's one engine.
        ORVIX_TEST_IN_FRESH_PROCESS();
        LogCapture log;
        // The process's one engine; its start ran the launch: two activations before the scheduled
        // start has run, and it ran once.
        EngineSession& session = GetSessionOnFreshLevelZero();
        OrvixAppController& controller = *session.controller;
        HostApplication& application = session.application;
        HostRunLoop& loop = session.loop;
        EXPECT_EQ(session.pendingAfterActivations, 1u);
        ASSERT_TRUE(controller.IsStarted());
        EXPECT_EQ(session.pendingAfterStart, 0u);
        EXPECT_TRUE(session.startErrors.empty()) << session.startErrors.front();

        // Level 0 was activated in first-level mode, after the global managers of "mainData".
        const int32_t level0 = IDOfPath("/Level0");
        const int32_t level0Child = IDOfPath("/Level0/Level0Child");
        const int32_t keeper = IDOfPath("/Keeper");
        const int32_t keeperChild = IDOfPath("/Keeper/KeeperChild");
        ASSERT_NE(level0, 0);
        ASSERT_NE(level0Child, 0);
        ASSERT_NE(keeper, 0);
        ASSERT_NE(keeperChild, 0);
        EXPECT_EQ(GetSceneManager().GetLoadedLevelIndex(), 0);
        ASSERT_EQ(GetSceneManager().GetScenes().size(), 1u);
        EXPECT_TRUE(GetSceneManager().GetScenes()[0]->m_IsLoaded);
        controller.Repaint();

        // The level's Transforms answer the level-loaded message, so its order can be seen.
        GameObject::RegisterMessageHandler(Transform::kClassID, kLevelWasLoaded, &LevelWasLoadedMessage, kLevelWasLoaded.parameterClassID);
        SetupMessageHandlerTables();
        SceneLoadingHooks hooks = GetSceneLoadingHooks();
        ASSERT_NE(hooks.afterSceneAwake, nullptr) << "the player installs its steps after a scene's awake";
        ASSERT_NE(hooks.levelWasLoaded, nullptr) << "the player installs its steps after a level was loaded";
        s_PlayerAfterSceneAwake = hooks.afterSceneAwake;
        hooks.afterSceneAwake = &AfterSceneAwake;
        s_PlayerLevelWasLoaded = hooks.levelWasLoaded;
        hooks.levelWasLoaded = &LevelWasLoadedSteps;
        SetSceneLoadingHooks(hooks);

        DontDestroyOnLoad(Object::IDToPointer(keeper));
        GameObject* gone = CreateGameObject("Gone", "Transform", nullptr);
        DontDestroyOnLoad(gone);
        DestroyObjectImmediately(gone);

        std::string path;
        std::string assetPath;
        int32_t buildIndex = -1;
        ASSERT_TRUE(ResolveLevelPath("Level1", -1, path, assetPath, buildIndex));
        EXPECT_EQ(path, "level0");
        EXPECT_EQ(assetPath, "sharedassets1.assets");
        LoadSceneOperation* operation = GetSceneManager().LoadSceneAsync(path, assetPath, buildIndex, kSceneLoadSingle, true);

        testing::internal::CaptureStdout();
        controller.Repaint();
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(operation->IsDone());
        operation->Release();
        EXPECT_NE(printed.find("UnloadTime: "), std::string::npos) << printed;
        // The unused-asset unload queued behind the scene ran in the same frame.
        EXPECT_NE(printed.find("Unloading "), std::string::npos) << printed;

        EXPECT_EQ(Object::IDToPointer(level0), nullptr);
        EXPECT_EQ(Object::IDToPointer(level0Child), nullptr);
        ASSERT_NE(Object::IDToPointer(keeper), nullptr);
        ASSERT_NE(Object::IDToPointer(keeperChild), nullptr);
        EXPECT_EQ(Object::IDToPointer(keeper)->GetHideFlags(), 0u);
        EXPECT_EQ(Object::IDToPointer(keeperChild)->GetHideFlags(), 0u);
        EXPECT_EQ(IDOfPath("/Keeper/KeeperChild"), keeperChild);
        const auto& kept = GetSceneManager().GetDontDestroyOnLoadIDs();
        EXPECT_EQ(std::vector<int32_t>(kept.begin(), kept.end()), std::vector<int32_t>{ keeper });
        ASSERT_NE(IDOfPath("/Level1/Level1Child"), 0);
        ASSERT_NE(IDOfPath("/Level1Other"), 0);
        EXPECT_EQ(GetSceneManager().GetLoadedLevelIndex(), 1);

        // Every new object was woken before the first object heard of the new level, and the
        // player's steps after the level's load ran once every object had heard of it.
        ASSERT_GE(s_Order.size(), 2u);
        EXPECT_EQ(s_Order.back(), "level steps");
        // The loaded scene is the only one; its handle follows the process's earlier loads.
        ASSERT_EQ(GetSceneManager().GetScenes().size(), 1u);
        EXPECT_EQ(s_Order[0], "awake done " + std::to_string(GetSceneManager().GetScenes()[0]->m_Handle) + " 0");
        std::vector<std::string> messages(s_Order.begin() + 1, s_Order.end() - 1);
        std::sort(messages.begin(), messages.end());
        // The renderers' hidden default static-batch root, made at graphics start, outlives level
        // changes and hears of them too.
        const std::vector<std::string> expected = {
            "OnLevelWasLoaded Default Static Batch Root 1", "OnLevelWasLoaded Keeper 1", "OnLevelWasLoaded KeeperChild 1", "OnLevelWasLoaded Level1 1",
            "OnLevelWasLoaded Level1Child 1", "OnLevelWasLoaded Level1Other 1", "OnLevelWasLoaded Level1OtherChild 1",
        };
        EXPECT_EQ(messages, expected);

        SceneLoadingHooks restored = GetSceneLoadingHooks();
        restored.afterSceneAwake = s_PlayerAfterSceneAwake;
        restored.levelWasLoaded = s_PlayerLevelWasLoaded;
        SetSceneLoadingHooks(restored);

        // Resign with background behaviour 0: the pause reaches the components in the extra frame,
        // the player pauses and the preferences are written.
        GameObject::RegisterMessageHandler(Transform::kClassID, kApplicationPause, &PauseMessage, kApplicationPause.parameterClassID);
        GameObject::RegisterMessageHandler(Transform::kClassID, kApplicationFocus, &FocusMessage, kApplicationFocus.parameterClassID);
        SetupMessageHandlerTables();
        ASSERT_NE(GetPlayerSettingsPtr(), nullptr);
        ASSERT_EQ(GetPlayerSettingsPtr()->iosAppInBackgroundBehavior, 0);
        CountingPrefsStore prefs;
        PlayerPrefsStore* previousStore = PlayerPrefs::SetStore(&prefs);
        // Each message goes to the six Transforms of the loaded levels; one of each kind is enough.
        auto distinct = [](std::vector<std::string> events) {
            events.erase(std::unique(events.begin(), events.end()), events.end());
            return events;
        };
        // The shell gave the player's pause steps its platform resume.
        EXPECT_EQ(GetPlatformResumeCallback(), &OrvixPlatformResumeCallback);
        ScreenManager& screen = GetScreenManager();
        screen.SetHasFocus(true);
        screen.SetMouseInsideScreen(true);
        s_Lifecycle.clear();
        application.ResignActive();
        EXPECT_EQ(distinct(s_Lifecycle), (std::vector<std::string>{ "pause true" }));
        EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);
        EXPECT_EQ(prefs.syncs, 1);
        EXPECT_FALSE(screen.GetHasFocus()) << "the pause released the focus";
        EXPECT_FALSE(screen.GetMouseInsideScreen());

        // No frames while resigned; the display link keeps ticking.
        s_Lifecycle.clear();
        const int64_t frames = controller.GetFrameCount();
        const uint64_t refreshes = controller.GetDisplayLink()->GetRefreshCount();
        for (int i = 0; i < 6; ++i)
            loop.RunOneTurn();
        EXPECT_EQ(controller.GetFrameCount(), frames);
        EXPECT_GT(controller.GetDisplayLink()->GetRefreshCount(), refreshes);

        // Activation: running again, and the next frame says so.
        application.BecomeActive();
        EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
        EXPECT_EQ(prefs.syncs, 2);
        for (int i = 0; i < 8 && controller.GetFrameCount() == frames; ++i)
            loop.RunOneTurn();
        EXPECT_EQ(controller.GetFrameCount(), frames + 1);
        EXPECT_EQ(distinct(s_Lifecycle), (std::vector<std::string>{ "pause false" }));

        // Both requests before one frame: true, then false.
        s_Lifecycle.clear();
        RequestPauseHook();
        ResumeHook();
        controller.Repaint();
        EXPECT_EQ(distinct(s_Lifecycle), (std::vector<std::string>{ "pause true", "pause false" }));

        // Behaviour 2 keeps the player running: only the focus goes (the default data's content is
        // of a version that hears no focus message), and frames go on once active again.
        GetPlayerSettingsPtr()->iosAppInBackgroundBehavior = 2;
        s_Lifecycle.clear();
        application.ResignActive();
        EXPECT_TRUE(s_Lifecycle.empty());
        EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
        EXPECT_EQ(prefs.syncs, 2);
        application.BecomeActive();
        GetPlayerSettingsPtr()->iosAppInBackgroundBehavior = 0;
        PlayerPrefs::SetStore(previousStore);

        // The kept object goes with the test: a later load of level 0 brings its own.
        DestroyObjectImmediately(Object::IDToPointer(keeper));

        // The termination is the session's, at the process's end.
        const std::vector<LogType> types = log.Types();
        EXPECT_EQ(std::count(types.begin(), types.end(), kLogTypeError), 0);
        for (size_t i = 0; i < types.size(); ++i)
            EXPECT_NE(types[i], kLogTypeError) << log.Messages()[i];
    }
}
