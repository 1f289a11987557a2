// Tests of level loads through the preload manager: the road a load takes down to the file reads,
// the three load modes, kept objects across a single load, the level managers an added level
// brings, the shared assets' preload list, a level file that cannot be opened, held-back
// activation, must-complete loads and stopping with loads still queued.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Serialize/LoadSceneOperation.h"
#include "Runtime/Serialize/PreloadData.h"
#include "Runtime/Serialize/SceneLoadingHooks.h"
#include "Runtime/Serialize/SceneManager.h"
#include "tests/Runtime/Serialize/SceneTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    std::vector<std::string> s_Callbacks;
    void AfterAwake(int handle, AwakeFromLoadQueue&, int mode)
    {
        s_Callbacks.push_back("after " + std::to_string(handle) + " " + std::to_string(mode));
    }
    void LevelWasLoaded()
    {
        s_Callbacks.push_back("levelWasLoaded");
    }
    void SceneUnloaded(int handle)
    {
        s_Callbacks.push_back("unloaded " + std::to_string(handle));
    }

    int s_CompletionCalls = 0;
    int s_CleanupCalls = 0;

    // The marks a load passes, from the main, preload and read threads, in the order reached.
    std::mutex s_RouteMutex;
    std::vector<std::string> s_Route;
    void RecordRouteStep(const char* step)
    {
        std::lock_guard<std::mutex> lock(s_RouteMutex);
        s_Route.push_back(step);
    }

    class LoadSceneOperationTest : public SceneLoadingTest
    {
    protected:
        void SetUp() override
        {
            SceneLoadingTest::SetUp();
            s_Callbacks.clear();
            s_CompletionCalls = 0;
            s_CleanupCalls = 0;
            SceneLoadingHooks hooks = GetSceneLoadingHooks();
            hooks.afterSceneAwake = &AfterAwake;
            hooks.levelWasLoaded = &LevelWasLoaded;
            hooks.sceneUnloaded = &SceneUnloaded;
            SetSceneLoadingHooks(hooks);
            LevelFiles() = { "levelA", "levelB", "missing", "garbage" };
        }

        // Level A: two roots, one with a child, and its render settings; its shared assets hold a
        // PreloadData at path ID 1 that lists the mesh beside it.
        void WriteLevelA()
        {
            GameObject& a = MakeSceneObject("A");
            MakeSceneObject("A1", &a);
            GameObject& keeper = MakeSceneObject("Keeper");
            MakeSceneObject("KeeperChild", &keeper);
            RenderSettingsStandIn* renderSettings = static_cast<RenderSettingsStandIn*>(Object::Produce(RenderSettingsStandIn::kClassID, 0, kMemBaseObject, kCreateNormal));
            renderSettings->m_Value = 1;
            WriteLevel("levelA", { renderSettings });

            MeshStandIn& mesh = MakeSource<MeshStandIn>();
            mesh.m_Value = 42;
            PreloadData& preloadData = MakeSource<PreloadData>();
            preloadData.m_Assets.push_back(PPtr<Object>(&mesh));
            WriteFile("sharedassets0.assets", { { &preloadData, 1 }, { &mesh, 2 } });
            DestroySources();
        }

        // Level B: one root, its render settings and its lightmap settings; no shared assets.
        void WriteLevelB()
        {
            MakeSceneObject("B");
            RenderSettingsStandIn* renderSettings = static_cast<RenderSettingsStandIn*>(Object::Produce(RenderSettingsStandIn::kClassID, 0, kMemBaseObject, kCreateNormal));
            renderSettings->m_Value = 2;
            LightmapSettingsStandIn* lightmapSettings = static_cast<LightmapSettingsStandIn*>(Object::Produce(LightmapSettingsStandIn::kClassID, 0, kMemBaseObject, kCreateNormal));
            lightmapSettings->m_Value = 3;
            WriteLevel("levelB", { renderSettings, lightmapSettings });
        }

        // Resolves the level by build index and queues its load.
        LoadSceneOperation* LoadAsync(int32_t buildIndex, int32_t mode, bool mustCompleteNextFrame)
        {
            std::string path;
            std::string assetPath;
            int32_t index = -1;
            EXPECT_TRUE(ResolveLevelPath("", buildIndex, path, assetPath, index));
            return GetSceneManager().LoadSceneAsync(path, assetPath, index, mode, mustCompleteNextFrame);
        }

        void LoadFirstLevel()
        {
            GetSceneManager().ResetLevelState(0);
            ASSERT_NE(GetSceneManager().LoadScene("levelA", "sharedassets0.assets", 0, kSceneLoadFirstLevel), nullptr);
            TakeEvents();
            s_Callbacks.clear();
        }

        // Frames until the operation is performed on the preload thread (waits at most a few seconds).
        void RunFramesUntilPerformed(LoadSceneOperation& operation)
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (operation.GetStatus() != PreloadManagerOperation::kStatusPerformed && std::chrono::steady_clock::now() < deadline)
            {
                GetPreloadManager().UpdatePreloading();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ASSERT_EQ(operation.GetStatus(), PreloadManagerOperation::kStatusPerformed);
        }

        static int32_t Value(int32_t slot)
        {
            Object* manager = GetManagerFromContext(slot);
            if (manager == nullptr)
                return -1;
            if (manager->GetClassID() == RenderSettingsStandIn::kClassID)
                return static_cast<RenderSettingsStandIn*>(manager)->m_Value;
            return static_cast<LightmapSettingsStandIn*>(manager)->m_Value;
        }

        static size_t CountOfClass(int32_t classID)
        {
            std::vector<Object*> objects;
            Object::FindObjectsOfType(classID, objects, false);
            return objects.size();
        }
    };

    TEST_F(LoadSceneOperationTest, TheFirstLevelWakesEachObjectOnceAndItsManagersReplaceTheOldOnes)
    {
        WriteLevelA();
        // A level manager made before the first level goes.
        Object* old = Object::Produce(RenderSettingsStandIn::kClassID, 0, kMemBaseObject, kCreateNormal);
        SetManagerInContext(kRenderSettingsSlot, old);
        const int32_t oldID = old->GetInstanceID();

        GetSceneManager().ResetLevelState(0);
        Scene* scene = GetSceneManager().LoadScene("levelA", "sharedassets0.assets", 0, kSceneLoadFirstLevel);
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(scene->m_IsLoaded);
        EXPECT_EQ(scene->m_Handle, 100);
        EXPECT_EQ(Object::IDToPointer(oldID), nullptr);
        EXPECT_EQ(Value(kRenderSettingsSlot), 1);

        std::vector<std::string> events = TakeEvents();
        std::sort(events.begin(), events.end());
        EXPECT_EQ(events, (std::vector<std::string>{ "Awake A 3", "Awake A1 3", "Awake Keeper 3", "Awake KeeperChild 3" }));
        EXPECT_EQ(s_Callbacks, (std::vector<std::string>{ "after 100 2" }));
        // The preload list brought the mesh in.
        ASSERT_EQ(CountOfClass(MeshStandIn::kClassID), 1u);
        EXPECT_EQ(GetSceneManager().GetLoadedLevelIndex(), 0);
        // No unload of unused assets follows a first level.
        EXPECT_FALSE(GetPreloadManager().HasPendingOperations());
    }

    // The road of a synchronous level load: the scene manager queues the operation and waits on the
    // preload manager; the preload thread opens the level file through the persistent manager, whose
    // serialized file reads its header through the file cacher, the read manager's thread and pread;
    // then the level's objects are read and the main thread integrates them.
    TEST_F(LoadSceneOperationTest, ALevelLoadTakesTheLoadRoadInOrder)
    {
        WriteLevelA();
        GetSceneManager().ResetLevelState(0);
        {
            std::lock_guard<std::mutex> lock(s_RouteMutex);
            s_Route.clear();
        }
        SetFrameTraceRecorder(&RecordRouteStep);
        Scene* scene = GetSceneManager().LoadScene("levelA", "sharedassets0.assets", 0, kSceneLoadFirstLevel);
        SetFrameTraceRecorder(nullptr);
        ASSERT_NE(scene, nullptr);
        std::vector<std::string> route;
        {
            std::lock_guard<std::mutex> lock(s_RouteMutex);
            route = s_Route;
        }

        const char* const road[] = {
            "SceneManager::LoadScene", "SceneManager::LoadSceneAsync", "PreloadManager::WaitForAllAsyncOperationsToComplete",
            "LoadSceneOperation::Perform", "PersistentManager::GetStream", "SerializedFile::Open", "SerializedFile::ReadHeader",
            "FileCacherRead::RequestBlock", "AsyncReadManager::Request", "AsyncReadManager::Process", "LocalFileSystemPosix::ReadAt", "pread",
            "PersistentManager::LoadFileCompletelyThreaded", "SerializedFile::ReadObject", "LoadSceneOperation::IntegrateMainThread",
        };
        size_t next = 0;
        for (const char* step : road)
        {
            const auto found = std::find(route.begin() + std::ptrdiff_t(next), route.end(), step);
            ASSERT_NE(found, route.end()) << step << " missing or out of order in the load";
            next = size_t(found - route.begin()) + 1;
        }
        // Nothing of the load runs before the scene manager is asked.
        EXPECT_EQ(route.front(), "SceneManager::LoadScene");
    }

    TEST_F(LoadSceneOperationTest, ASingleLoadReplacesTheLevelButKeepsWhatWasMarkedAndWhatItReferences)
    {
        WriteLevelA();
        WriteLevelB();
        LoadFirstLevel();
        const Scene* first = GetSceneManager().GetScenes().at(0);
        const int32_t firstHandle = first->m_Handle;

        GameObject* keeper = FindGameObject("Keeper");
        GameObject* keeperChild = FindGameObject("KeeperChild");
        ASSERT_NE(keeper, nullptr);
        ASSERT_NE(keeperChild, nullptr);
        GetSceneManager().AddDontDestroyOnLoad(*keeper);
        // Registered, then destroyed before the load: its ID leaves the list.
        GameObject& gone = MakeGameObject("Gone");
        GetSceneManager().AddDontDestroyOnLoad(gone);
        DestroyGameObjectForTests(&gone);
        const int32_t keeperID = keeper->GetInstanceID();
        const int32_t childID = keeperChild->GetInstanceID();

        LoadSceneOperation* operation = LoadAsync(1, kSceneLoadSingle, true);
        // Must complete next frame: the next frame's update finishes it, and the unload behind it.
        GetPreloadManager().UpdatePreloading();
        EXPECT_TRUE(operation->IsDone());
        EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
        EXPECT_FALSE(GetPreloadManager().HasPendingOperations());
        operation->Release();

        EXPECT_EQ(FindGameObject("A"), nullptr);
        EXPECT_EQ(FindGameObject("A1"), nullptr);
        ASSERT_NE(Object::IDToPointer(keeperID), nullptr);
        ASSERT_NE(Object::IDToPointer(childID), nullptr);
        EXPECT_EQ(Object::IDToPointer(keeperID)->GetHideFlags(), 0u);
        EXPECT_EQ(Object::IDToPointer(childID)->GetHideFlags(), 0u);
        EXPECT_EQ(std::vector<int32_t>(GetSceneManager().GetDontDestroyOnLoadIDs().begin(), GetSceneManager().GetDontDestroyOnLoadIDs().end()), std::vector<int32_t>{ keeperID });

        // Every new object wakes before anything hears that the level was loaded (the old level's
        // objects were deactivated on their way out before that).
        std::vector<std::string> events;
        for (const std::string& event : TakeEvents())
            if (event.rfind("Deactivate", 0) != 0)
                events.push_back(event);
        ASSERT_GE(events.size(), 1u);
        EXPECT_EQ(events[0], "Awake B 3");
        std::vector<std::string> messages(events.begin() + 1, events.end());
        std::sort(messages.begin(), messages.end());
        EXPECT_EQ(messages, (std::vector<std::string>{ "OnLevelWasLoaded B 1", "OnLevelWasLoaded Keeper 1", "OnLevelWasLoaded KeeperChild 1" }));
        EXPECT_EQ(s_Callbacks, (std::vector<std::string>{ "unloaded " + std::to_string(firstHandle), "after 101 0", "levelWasLoaded" }));

        EXPECT_EQ(GetSceneManager().GetLoadedLevelIndex(), 1);
        EXPECT_EQ(Value(kRenderSettingsSlot), 2);
        EXPECT_EQ(Value(kLightmapSettingsSlot), 3);
        EXPECT_EQ(CountOfClass(RenderSettingsStandIn::kClassID), 1u);
        ASSERT_EQ(GetSceneManager().GetScenes().size(), 1u);
        EXPECT_EQ(GetSceneManager().GetScenes()[0]->m_Handle, 101);
    }

    TEST_F(LoadSceneOperationTest, AnAddedLevelBringsOnlyItsLightmapSettingsAmongItsManagers)
    {
        WriteLevelA();
        WriteLevelB();
        LoadFirstLevel();
        const int32_t lightmapSlotID = GetManagerFromContext(kLightmapSettingsSlot)->GetInstanceID();

        LoadSceneOperation* operation = LoadAsync(1, kSceneLoadAdditive, true);
        GetPreloadManager().UpdatePreloading();
        EXPECT_TRUE(operation->IsDone());
        operation->Release();

        EXPECT_NE(FindGameObject("A"), nullptr);
        EXPECT_NE(FindGameObject("B"), nullptr);
        EXPECT_EQ(CountOfClass(RenderSettingsStandIn::kClassID), 1u);
        EXPECT_EQ(Value(kRenderSettingsSlot), 1);
        // Loaded, but not registered: the context keeps its manager.
        EXPECT_EQ(CountOfClass(LightmapSettingsStandIn::kClassID), 2u);
        EXPECT_EQ(GetManagerFromContext(kLightmapSettingsSlot)->GetInstanceID(), lightmapSlotID);
        EXPECT_EQ(TakeEvents(), std::vector<std::string>{ "Awake B 3" });
        EXPECT_EQ(s_Callbacks, (std::vector<std::string>{ "after 101 1" }));
        EXPECT_EQ(GetSceneManager().GetLoadedLevelIndex(), 0);
        EXPECT_EQ(GetSceneManager().GetScenes().size(), 2u);
    }

    TEST_F(LoadSceneOperationTest, ALevelFileThatCannotBeOpenedKeepsTheCurrentLevel)
    {
        WriteLevelA();
        // Not a serialized file at all.
        const std::vector<std::pair<Object*, int64_t>> none;
        const std::string garbagePath = m_Folder.Child("garbage");
        FILE* file = std::fopen(garbagePath.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("this is not a level", file);
        std::fclose(file);
        LoadFirstLevel();

        struct Case
        {
            int32_t buildIndex;
            // Each reason once: the file's own, then the level's line with the manager's.
            std::vector<std::string> logged;
        };
        const Case cases[] = {
            { 2, { "The level file 'missing' could not be opened; the current level is kept." } },
            { 3, { "The serialized file '" + garbagePath + "' (19 bytes) is damaged: it is shorter than the 20-byte header.",
                    "The level file 'garbage' could not be opened; the current level is kept. Unknown error occurred while loading 'garbage'." } },
        };
        for (const Case& c : cases)
        {
            LogCapture log;
            LoadSceneOperation* operation = LoadAsync(c.buildIndex, kSceneLoadSingle, true);
            GetPreloadManager().UpdatePreloading();
            EXPECT_TRUE(operation->IsDone());
            EXPECT_TRUE(operation->LevelFileFailed());
            operation->Release();
            EXPECT_EQ(log.Messages(), c.logged) << c.buildIndex;
            EXPECT_NE(FindGameObject("A"), nullptr);
            EXPECT_NE(FindGameObject("Keeper"), nullptr);
            EXPECT_EQ(GetSceneManager().GetLoadedLevelIndex(), 0);
            EXPECT_EQ(GetSceneManager().GetScenes().size(), 1u);
            EXPECT_TRUE(TakeEvents().empty());
            EXPECT_TRUE(s_Callbacks.empty());
        }
    }

    TEST_F(LoadSceneOperationTest, ALoadHeldBackFromActivationStaysAtNinetyPercentAndBlocksLaterLoads)
    {
        WriteLevelA();
        WriteLevelB();
        LoadFirstLevel();
        LoadSceneOperation* held = LoadAsync(1, kSceneLoadAdditive, false);
        held->SetAllowSceneActivation(false);
        LoadSceneOperation* later = LoadAsync(0, kSceneLoadAdditive, false);
        RunFramesUntilPerformed(*held);
        for (int frame = 0; frame < 5; ++frame)
        {
            GetPreloadManager().UpdatePreloading();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(held->IsDone());
        EXPECT_FLOAT_EQ(held->GetProgress(), 0.9f);
        EXPECT_FALSE(later->IsDone());
        EXPECT_EQ(FindGameObject("B"), nullptr);

        held->SetAllowSceneActivation(true);
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        EXPECT_TRUE(held->IsDone());
        EXPECT_TRUE(later->IsDone());
        EXPECT_NE(FindGameObject("B"), nullptr);
        // Integrated in the order queued.
        EXPECT_EQ(s_Callbacks, (std::vector<std::string>{ "after 101 1", "after 102 1" }));
        held->Release();
        later->Release();
    }

    TEST_F(LoadSceneOperationTest, APerformedLevelIsActivatedOneStepAfterItsQueueWasDrained)
    {
        WriteLevelA();
        WriteLevelB();
        LoadFirstLevel();
        // The load cannot get far while this thread holds the activation lock, taken before it is
        // queued so that a preload thread already running cannot finish it first; the first frame
        // starts it, and it is then left to finish on its own.
        Manager().LockActivation();
        LoadSceneOperation* operation = LoadAsync(1, kSceneLoadAdditive, false);
        GetPreloadManager().UpdatePreloading();
        EXPECT_NE(operation->GetStatus(), PreloadManagerOperation::kStatusPerformed);
        Manager().UnlockActivation();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (operation->GetStatus() != PreloadManagerOperation::kStatusPerformed && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(operation->GetStatus(), PreloadManagerOperation::kStatusPerformed);
        EXPECT_FLOAT_EQ(operation->GetProgress(), 0.9f);

        GetPreloadManager().UpdatePreloading();
        EXPECT_FALSE(operation->IsDone());
        EXPECT_EQ(FindGameObject("B"), nullptr);
        GetPreloadManager().UpdatePreloading();
        EXPECT_TRUE(operation->IsDone());
        EXPECT_NE(FindGameObject("B"), nullptr);
        operation->Release();
    }

    TEST_F(LoadSceneOperationTest, AStoppedManagerRunsTheCleanupsOfTheLoadsItNeverTook)
    {
        WriteLevelB();
        auto completion = [](Object*, void*) { ++s_CompletionCalls; };
        auto cleanup = [](void*, bool) { ++s_CleanupCalls; };
        LoadSceneOperation* first = LoadAsync(1, kSceneLoadAdditive, false);
        LoadSceneOperation* second = LoadAsync(1, kSceneLoadAdditive, false);
        first->SetCompletionCallback(completion, cleanup, nullptr, 0);
        second->SetCompletionCallback(completion, cleanup, nullptr, 0);
        // No frame ran, so the thread never took them.
        GetPreloadManager().Stop();
        EXPECT_EQ(s_CleanupCalls, 2);
        EXPECT_EQ(s_CompletionCalls, 0);
        EXPECT_FALSE(first->IsDone());
        EXPECT_EQ(first->GetRefCount(), 1);
        EXPECT_EQ(FindGameObject("B"), nullptr);
        // Their records never loaded.
        for (const Scene* scene : GetSceneManager().GetScenes())
            EXPECT_FALSE(scene->m_IsLoaded);
        first->Release();
        second->Release();
    }

    TEST_F(LoadSceneOperationTest, GlobalManagersInTheLevelFileAreLeftToStartUp)
    {
        MakeSceneObject("Root");
        TimeManager* timeManager = static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateNormal));
        WriteLevel("levelA", { timeManager });
        const size_t timeManagers = CountOfClass(TimeManager::kClassID);
        GetSceneManager().ResetLevelState(0);
        ASSERT_NE(GetSceneManager().LoadScene("levelA", "sharedassets0.assets", 0, kSceneLoadFirstLevel), nullptr);
        EXPECT_EQ(CountOfClass(TimeManager::kClassID), timeManagers);
        EXPECT_EQ(TakeEvents(), std::vector<std::string>{ "Awake Root 3" });
    }
}
