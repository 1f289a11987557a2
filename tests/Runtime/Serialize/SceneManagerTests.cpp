// Tests of the scene manager: finding a level's files, scene handles, the kept-object list and the
// removal of loaded scene records.
#include <gtest/gtest.h>

#include "Runtime/Core/Utilities/DontDestroyOnLoad.h"
#include "Runtime/Serialize/LoadSceneOperation.h"
#include "Runtime/Serialize/SceneLoadingHooks.h"
#include "Runtime/Serialize/SceneManager.h"
#include "tests/Runtime/Serialize/SceneTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Kept at namespace scope because the unload hook is a plain function pointer and cannot carry
    // a fixture. SetUp clears it, so handles do not leak from one test to the next.
    std::vector<int> s_UnloadedHandles;
    void RecordUnloaded(int handle)
    {
        s_UnloadedHandles.push_back(handle);
    }

    class SceneManagerTest : public SceneLoadingTest
    {
    protected:
        void SetUp() override
        {
            // The base SetUp empties the level list, so it has to run before the list is filled.
            SceneLoadingTest::SetUp();
            // The position in this list is the build index: "mainData" is 0 and "level2" is 3.
            LevelFiles() = { "mainData", "level0", "level1", "level2" };
            s_UnloadedHandles.clear();
        }
    };

    // Each row looks a level up by index with an empty name, or by name with index -1. A hit gives
    // the file, the shared assets file numbered by build index, and that index: "level1" sits at
    // position 2, so it goes with sharedassets2.assets.
    TEST_F(SceneManagerTest, ResolveLevelPathFindsTheFilesByIndexOrNameAndNamesWhatItCannotFind)
    {
        struct Case
        {
            const char* name;
            int32_t index;
            bool found;
            const char* path;
            const char* assetPath;
            int32_t resolvedIndex;
            // The error's name and index, for a level not found.
            const char* error;
        };
        // This text follows the name and index in the error, so a row of the table only holds the
        // part that differs.
        const char* const kTail = "couldn't be loaded because it has not been added to the build settings or the asset bundle has not been loaded.\nAdd the scene to the build settings when the data is built.";
        const Case cases[] = {
            { "", 0, true, "mainData", "sharedassets0.assets", 0, nullptr },
            { "", 3, true, "level2", "sharedassets3.assets", 3, nullptr },
            { "level1", -1, true, "level1", "sharedassets2.assets", 2, nullptr },
            { "Missing", -1, false, nullptr, nullptr, 0, "Scene 'Missing' (-1) " },
            { "", 7, false, nullptr, nullptr, 0, "Scene '' (7) " },
        };
        for (const Case& c : cases)
        {
            LogCapture log;
            std::string path = "untouched";
            std::string assetPath = "untouched";
            // No row resolves to -99, so a call that reported success without writing the index
            // would show up.
            int32_t index = -99;
            EXPECT_EQ(ResolveLevelPath(c.name, c.index, path, assetPath, index), c.found) << c.name << c.index;
            if (c.found)
            {
                EXPECT_EQ(path, c.path);
                EXPECT_EQ(assetPath, c.assetPath);
                EXPECT_EQ(index, c.resolvedIndex);
                EXPECT_TRUE(log.Messages().empty());
                continue;
            }
            // A failed lookup must leave the caller's path alone and log exactly one message.
            EXPECT_EQ(path, "untouched");
            ASSERT_EQ(log.Messages().size(), 1u) << c.name;
            // rfind with position 0 can match only at the start, which makes this a prefix test;
            // text after the expected message is allowed.
            EXPECT_EQ(log.Messages()[0].rfind(std::string(c.error) + kTail, 0), 0u) << log.Messages()[0];
        }
        // Nothing was recorded or queued.
        EXPECT_TRUE(GetSceneManager().GetScenes().empty());
        EXPECT_FALSE(GetPreloadManager().HasPendingOperations());
    }

    // No level is called "nothing", so these loads fail once they run, but each gets its record
    // and handle as soon as it is requested.
    TEST_F(SceneManagerTest, HandlesStartAt100AndAreNeverReused)
    {
        SceneManager& manager = GetSceneManager();
        std::vector<int32_t> handles;
        for (int i = 0; i < 3; ++i)
        {
            Scene* scene = nullptr;
            LoadSceneOperation* operation = manager.LoadSceneAsync("nothing", "", -1, kSceneLoadAdditive, false, &scene);
            ASSERT_NE(scene, nullptr);
            handles.push_back(scene->m_Handle);
            EXPECT_EQ(manager.FindSceneByHandle(scene->m_Handle), scene);
            // Only the caller's reference is given up here; the load stays queued until the wait
            // below.
            operation->Release();
        }
        EXPECT_EQ(handles, (std::vector<int32_t>{ 100, 101, 102 }));
        {
            LogCapture log;
            GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        }
        // The failed loads left no records; the next scene still gets a new handle.
        EXPECT_TRUE(manager.GetScenes().empty());
        Scene* scene = nullptr;
        manager.LoadSceneAsync("nothing", "", -1, kSceneLoadAdditive, false, &scene)->Release();
        // The handle has to be read before the wait, since the failed load takes its record with
        // it.
        EXPECT_EQ(scene->m_Handle, 103);
        // The last wait drains the queue inside a log capture, so the failing load is finished
        // before the fixture is torn down.
        LogCapture log;
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    }

    TEST_F(SceneManagerTest, CollectingKeptObjectsFollowsStrongReferencesAndDropsDeadIDs)
    {
        GameObject& keeper = MakeSceneObject("Keeper");
        GameObject& child = MakeSceneObject("KeeperChild", &keeper);
        GameObject& doomed = MakeSceneObject("Doomed");
        GameObject& other = MakeSceneObject("Other");
        SceneManager& manager = GetSceneManager();
        // Through the core's forwarder, which the scene manager answers.
        DontDestroyOnLoad(&keeper);
        manager.AddDontDestroyOnLoad(doomed);
        manager.AddDontDestroyOnLoad(keeper);
        manager.AddDontDestroyOnLoad(other);
        // The fixture destroys whatever is still in m_SceneSources at teardown, so the pointer
        // must leave the list before the object dies.
        m_SceneSources.erase(std::find(m_SceneSources.begin(), m_SceneSources.end(), &doomed));
        DestroyGameObjectForTests(&doomed);

        std::set<int32_t> kept;
        // The list holds keeper, doomed, keeper, other at this point. Collecting removes the dead
        // entry by moving the last one into its place, which gives keeper, other, keeper. The
        // duplicate stays in the list, while the set holds each object once.
        manager.CollectDontDestroyOnLoadObjects(kept);
        const Object* expected[] = { &keeper, &TransformOf(keeper), &child, &TransformOf(child), &other, &TransformOf(other) };
        for (const Object* object : expected)
            EXPECT_EQ(kept.count(object->GetInstanceID()), 1u) << object->GetName();
        // Three live game objects, each with its transform and the recorder that MakeSceneObject
        // adds, make nine. The child was never added itself and is reached through keeper.
        EXPECT_EQ(kept.size(), 9u);
        // The dead ID's place went to the last ID.
        const std::vector<int32_t> expectedList = { keeper.GetInstanceID(), other.GetInstanceID(), keeper.GetInstanceID() };
        EXPECT_EQ(std::vector<int32_t>(manager.GetDontDestroyOnLoadIDs().begin(), manager.GetDontDestroyOnLoadIDs().end()), expectedList);

        manager.ResetLevelState(4);
        EXPECT_TRUE(manager.GetDontDestroyOnLoadIDs().empty());
        EXPECT_EQ(manager.GetLoadedLevelIndex(), 4);
    }

    TEST_F(SceneManagerTest, RemovingLoadedScenesUnloadsOnlyThoseAndKeepsTheOnesStillLoading)
    {
        // The current hooks are copied and only one is replaced, so the fixture's level lookups
        // stay in place.
        SceneLoadingHooks hooks = GetSceneLoadingHooks();
        hooks.sceneUnloaded = &RecordUnloaded;
        SetSceneLoadingHooks(hooks);
        SceneManager& manager = GetSceneManager();
        Scene* first = nullptr;
        Scene* second = nullptr;
        manager.LoadSceneAsync("a", "", -1, kSceneLoadAdditive, false, &first)->Release();
        manager.LoadSceneAsync("b", "", -1, kSceneLoadAdditive, false, &second)->Release();
        // The thread never started: stopping cancels both loads, the records stay unloaded.
        GetPreloadManager().Stop();
        // Pushing and popping a scene marks it as loaded, which stands in for a finished load.
        manager.PushLoadingScene(first);
        manager.PopLoadingScene();
        EXPECT_TRUE(first->m_IsLoaded);

        // Unloading a scene that never became loaded does not call the hook.
        manager.UnloadScene(*second);
        EXPECT_TRUE(s_UnloadedHandles.empty());
        manager.RemoveLoadedScenes();
        EXPECT_EQ(s_UnloadedHandles, std::vector<int>{ 100 });
        // The record behind first is gone by now, so the check goes by handle and not through the
        // old pointer.
        EXPECT_EQ(manager.FindSceneByHandle(100), nullptr);
        ASSERT_EQ(manager.GetScenes().size(), 1u);
        EXPECT_EQ(manager.GetScenes()[0], second);
    }
}
