// The real engine on the default data through the headless shell: level 0 activated at start-up,
// then a single-mode load of level 1 by name that completes in the next frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/EngineEntryPoints.h"
#include "Classes/HeadlessShell.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Callbacks/EngineCallbacks.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/DontDestroyOnLoad.h"
#include "Runtime/Serialize/LoadSceneOperation.h"
#include "Runtime/Serialize/SceneManager.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // What the level change did, in order.
    std::vector<std::string> s_Order;

    // Registered as the afterSceneAwake callback below. It writes handle and mode into one text,
    // so the finished load shows up as "awake done 101 0"; the queue is not used.
    void AfterSceneAwake(int handle, AwakeFromLoadQueue&, int mode)
    {
        s_Order.push_back("awake done " + std::to_string(handle) + " " + std::to_string(mode));
    }

    // Notes who got the message and the number it carried, for example "OnLevelWasLoaded Keeper
    // 1". The int32_t read here has to agree with the parameter class given at registration.
    void LevelWasLoadedMessage(Component* receiver, int32_t, MessageData& data)
    {
        s_Order.push_back("OnLevelWasLoaded " + std::string(receiver->GetGameObject().GetName()) + " " + std::to_string(data.GetData<int32_t>()));
    }

    // Returns 0 when the path finds no Transform. The test keeps IDs, not pointers, because an ID
    // can still be looked up after its object has been destroyed.
    int32_t IDOfPath(const char* path)
    {
        Transform* transform = Transform::FindByPath(path);
        return transform != nullptr ? transform->GetGameObject().GetInstanceID() : 0;
    }

    TEST(HeadlessSceneLoading, LevelZeroStartsTheRunAndLevelOneReplacesItInTheNextFrame)
    {
        LogCapture log;
        // Declared before the shell, which receives its address, so the clock is destroyed after
        // the shell.
        VirtualHeadlessClock clock(1000);
        HeadlessShellSettings settings;
        settings.bundlePath = ORVIX_DEFAULT_BUNDLE_PATH;
        HeadlessShell shell(settings, GetEngineEntryPoints(), &clock);
        const char* argv[] = { "orvix-player", "-batchmode" };
        shell.Main(2, argv);
        shell.DidFinishLaunching();
        // Activation is what schedules the start; without it RunPendingStart would return false.
        shell.DidBecomeActive();
        ASSERT_TRUE(shell.RunPendingStart());

        // Level 0 was activated in first-level mode, after the global managers of "mainData".
        const int32_t level0 = IDOfPath("/Level0");
        const int32_t level0Child = IDOfPath("/Level0/Level0Child");
        const int32_t keeper = IDOfPath("/Keeper");
        const int32_t keeperChild = IDOfPath("/Keeper/KeeperChild");
        // These four must exist before the load. An ID of 0 would let the later "is gone" checks
        // pass for an object that was not there to begin with.
        ASSERT_NE(level0, 0);
        ASSERT_NE(level0Child, 0);
        ASSERT_NE(keeper, 0);
        ASSERT_NE(keeperChild, 0);
        EXPECT_EQ(GetSceneManager().GetLoadedLevelIndex(), 0);
        ASSERT_EQ(GetSceneManager().GetScenes().size(), 1u);
        EXPECT_TRUE(GetSceneManager().GetScenes()[0]->m_IsLoaded);
        // One frame of level 0 runs before the recorders are registered, so nothing it does ends
        // up in s_Order.
        shell.Repaint();

        // The level's Transforms answer the level-loaded message, so its order can be seen.
        GameObject::RegisterMessageHandler(Transform::kClassID, kLevelWasLoaded, &LevelWasLoadedMessage, kLevelWasLoaded.parameterClassID);
        // Comes after the handler registration and before the load, so that the handler is in
        // place when the level-loaded messages go out.
        SetupMessageHandlerTables();
        EngineCallbacks::Get().afterSceneAwake.Register(&AfterSceneAwake);

        // Only the root is marked; KeeperChild has to survive through its parent.
        DontDestroyOnLoad(Object::IDToPointer(keeper));
        // An object that is marked to be kept and then destroyed must not linger in the kept set,
        // which is compared with { keeper } after the load.
        GameObject* gone = CreateGameObject("Gone", "Transform", nullptr);
        DontDestroyOnLoad(gone);
        DestroyObjectImmediately(gone);

        std::string path;
        std::string assetPath;
        int32_t buildIndex = -1;
        // The level is looked up by name, with -1 passed as the index. The file is "level0"
        // although the level's index turns out to be 1: scene file numbers trail the level index
        // by one, while the shared assets file carries the index itself.
        ASSERT_TRUE(ResolveLevelPath("Level1", -1, path, assetPath, buildIndex));
        EXPECT_EQ(path, "level0");
        EXPECT_EQ(assetPath, "sharedassets1.assets");
        LoadSceneOperation* operation = GetSceneManager().LoadSceneAsync(path, assetPath, buildIndex, kSceneLoadSingle, true);

        // The capture spans just the one frame that must finish the load, so the unload lines
        // looked for below were printed in that frame.
        testing::internal::CaptureStdout();
        shell.Repaint();
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(operation->IsDone());
        // Gives up the test's hold on the operation, so IsDone is asked first.
        operation->Release();
        EXPECT_NE(printed.find("UnloadTime: "), std::string::npos) << printed;
        // The unused-asset unload queued behind the scene ran in the same frame.
        EXPECT_NE(printed.find("Unloading "), std::string::npos) << printed;

        // Single mode removes the old level, child included, while the kept root and its child
        // keep their IDs.
        EXPECT_EQ(Object::IDToPointer(level0), nullptr);
        EXPECT_EQ(Object::IDToPointer(level0Child), nullptr);
        ASSERT_NE(Object::IDToPointer(keeper), nullptr);
        ASSERT_NE(Object::IDToPointer(keeperChild), nullptr);
        EXPECT_EQ(Object::IDToPointer(keeper)->GetHideFlags(), 0u);
        EXPECT_EQ(Object::IDToPointer(keeperChild)->GetHideFlags(), 0u);
        EXPECT_EQ(IDOfPath("/Keeper/KeeperChild"), keeperChild);
        const auto& kept = GetSceneManager().GetDontDestroyOnLoadIDs();
        // Copied into a vector so that the comparison does not depend on the container type the
        // manager returns.
        EXPECT_EQ(std::vector<int32_t>(kept.begin(), kept.end()), std::vector<int32_t>{ keeper });
        ASSERT_NE(IDOfPath("/Level1/Level1Child"), 0);
        ASSERT_NE(IDOfPath("/Level1Other"), 0);
        EXPECT_EQ(GetSceneManager().GetLoadedLevelIndex(), 1);

        // Every new object was woken before the first object heard of the new level.
        ASSERT_FALSE(s_Order.empty());
        EXPECT_EQ(s_Order[0], "awake done 101 0");
        // The first entry has been checked and is left out. The rest is sorted because the order
        // in which objects get the message is not part of the check.
        std::vector<std::string> messages(s_Order.begin() + 1, s_Order.end());
        std::sort(messages.begin(), messages.end());
        // Listed in sorted order to match: a space sorts before a letter, so "Keeper 1" precedes
        // "KeeperChild 1". The two kept objects hear of the level as well as its own four.
        const std::vector<std::string> expected = {
            "OnLevelWasLoaded Keeper 1", "OnLevelWasLoaded KeeperChild 1", "OnLevelWasLoaded Level1 1",
            "OnLevelWasLoaded Level1Child 1", "OnLevelWasLoaded Level1Other 1", "OnLevelWasLoaded Level1OtherChild 1",
        };
        EXPECT_EQ(messages, expected);

        // The callback list belongs to the process, so the recorder is taken out before other
        // tests load scenes.
        EngineCallbacks::Get().afterSceneAwake.Unregister(&AfterSceneAwake);
        shell.WillTerminate();
        const std::vector<LogType> types = log.Types();
        EXPECT_EQ(std::count(types.begin(), types.end(), kLogTypeError), 0);
        // The count above already decides the result; this loop adds the text of an offending
        // message, as types and messages share their indexes.
        for (size_t i = 0; i < types.size(); ++i)
            EXPECT_NE(types[i], kLogTypeError) << log.Messages()[i];
    }
}
