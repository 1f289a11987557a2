// The scene-loading stand-ins and fixture.
#include "tests/Runtime/Serialize/SceneTestSupport.h"

#include <cstring>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/PreloadClock.h"
#include "Runtime/Serialize/PreloadData.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Serialize/SceneManager.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
    // File paths ordered by build index. Tests fill the list through LevelFiles(), and the two
    // lookup functions below read it when the scene code calls them as hooks, so a change takes
    // effect at once.
    std::vector<std::string> s_LevelFiles;

    template<class T>
    void RegisterSceneClass(ClassRegistry& registry)
    {
        registry.RegisterClassCallback(T::kClassID, &RegisterObjectClass<T>, nullptr, nullptr, nullptr);
    }

    // An index that is negative or past the end gives an empty string, which is how a missing
    // level is reported.
    std::string LevelFileName(int32_t buildIndex)
    {
        if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= s_LevelFiles.size())
            return std::string();
        return s_LevelFiles[static_cast<size_t>(buildIndex)];
    }

    // Compares the name with the part of each path after the last slash, so "level1" finds
    // "scenes/level1" but "scenes/level1" finds nothing. The match is exact, including case and
    // any extension; the first hit wins and -1 means none.
    int32_t BuildIndexForName(const char* name)
    {
        for (size_t i = 0; i < s_LevelFiles.size(); ++i)
        {
            const std::string& path = s_LevelFiles[i];
            const size_t slash = path.find_last_of('/');
            if (path.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, name) == 0)
                return static_cast<int32_t>(i);
        }
        return -1;
    }

    // The player's level replacement, reduced to what these tests need: scene records go, game
    // objects not kept through level changes go, the level managers go.
    void DestroyPreviousLevelForTests()
    {
        GetSceneManager().RemoveLoadedScenes();
        std::vector<Object*> gameObjects;
        Object::FindObjectsOfType(GameObject::kClassID, gameObjects, false);
        // Roots are gathered first and destroyed afterwards, because destroying one takes its
        // children along and would leave dead pointers in the list still being walked.
        std::vector<GameObject*> roots;
        for (Object* object : gameObjects)
        {
            GameObject& gameObject = static_cast<GameObject&>(*object);
            // The test covers the object alone. A kept child under a root that is not kept still
            // goes with that root, and a child of a kept root stays because it is never listed as
            // a root.
            if ((gameObject.GetHideFlags() & 4u) != 0 || gameObject.IsPersistent())
                continue;
            const Transform* transform = static_cast<const Transform*>(gameObject.GetTransformPtr());
            // An object without a transform has no parent to take it along, so it counts as a
            // root.
            if (transform == nullptr || transform->GetParent() == nullptr)
                roots.push_back(&gameObject);
        }
        for (GameObject* root : roots)
            DestroyGameObjectForTests(root);
        DestroyLevelManagers();
    }
}

template<class TransferFunction>
void MeshStandIn::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Value, "m_Value");
}
ORVIX_IMPLEMENT_OBJECT_TRANSFERS(MeshStandIn)

template<class TransferFunction>
void RenderSettingsStandIn::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Value, "m_Value");
}
ORVIX_IMPLEMENT_OBJECT_TRANSFERS(RenderSettingsStandIn)

template<class TransferFunction>
void LightmapSettingsStandIn::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Value, "m_Value");
}
ORVIX_IMPLEMENT_OBJECT_TRANSFERS(LightmapSettingsStandIn)

void EnsureSceneTestClasses()
{
    EnsurePersistentManagerTestClasses();
    // The registry outlives a single test, so the scene classes are registered once per process,
    // however many fixtures call this.
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    ClassRegistry& registry = ClassRegistry::Get();
    RegisterSceneClass<MeshStandIn>(registry);
    RegisterSceneClass<RenderSettingsStandIn>(registry);
    RegisterSceneClass<LightmapSettingsStandIn>(registry);
    RegisterPreloadDataClass(registry);
    // The tables are built last, after every class above has been registered.
    registry.BuildClassTables();
}

void SceneLoadingTest::SetUp()
{
    EnsureSceneTestClasses();
    PersistentManagerTest::SetUp();
    // Only the two level-manager slots take part: other managers made from code would outlive
    // the test.
    ManagerContext& context = GetManagerContext();
    // The slot table belongs to the shared manager context, so its class IDs are saved here and
    // TearDown copies them back.
    std::memcpy(m_SavedSlotClassIDs, context.m_ManagerClassIDs, sizeof(m_SavedSlotClassIDs));
    for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
        context.m_ManagerClassIDs[slot] = kUndefinedClassID;
    context.m_ManagerClassIDs[kRenderSettingsSlot] = RenderSettingsStandIn::kClassID;
    context.m_ManagerClassIDs[kLightmapSettingsSlot] = LightmapSettingsStandIn::kClassID;

    s_LevelFiles.clear();
    // Level files are named relative to the data folder, as the player names them.
    FileSystem::SetCurrentDirectory(m_Folder.Path().c_str());
    SceneLoadingHooks hooks;
    hooks.getLevelFileName = &LevelFileName;
    hooks.getBuildIndexForSceneName = &BuildIndexForName;
    hooks.destroyPreviousLevel = &DestroyPreviousLevelForTests;
    SetSceneLoadingHooks(hooks);
    // Recreating the scene manager drops the records and counters of earlier tests; handles start
    // at 100 again for each test.
    CleanupSceneManager();
    InitSceneManager();
    // Clearing comes last so that events logged during the setup do not reach the test.
    TestEventLog().clear();
}

void SceneLoadingTest::TearDown()
{
    DestroySources();
    // Loading is stopped before the hooks, the scene manager and the objects go away, so that no
    // load is still working with them.
    StopAndDeletePreloadManager();
    SetPreloadClock(nullptr);
    SetSceneLoadingHooks(SceneLoadingHooks());
    FileSystem::ResetCurrentDirectory();
    CleanupSceneManager();
    InitSceneManager();
    // Sources are left here only when a test made scene objects and did not write them to a level.
    for (GameObject* source : m_SceneSources)
        DestroyGameObjectForTests(source);
    m_SceneSources.clear();
    // By ID: a root takes its children with it.
    std::vector<int32_t> gameObjects;
    Object::FindObjectIDsOfType(GameObject::kClassID, gameObjects, false);
    for (int32_t instanceID : gameObjects)
    {
        GameObject* gameObject = static_cast<GameObject*>(Object::IDToPointer(instanceID));
        // A null pointer means the object has already gone with a root destroyed earlier in this
        // loop.
        if (gameObject == nullptr)
            continue;
        const Transform* transform = static_cast<const Transform*>(gameObject->GetTransformPtr());
        if (transform == nullptr || transform->GetParent() == nullptr)
            DestroyGameObjectForTests(gameObject);
    }
    DestroyLevelManagers();
    // Objects of these classes do not hang from a game object, so the loop over game objects above
    // leaves them behind.
    const int32_t classes[] = { MeshStandIn::kClassID, RenderSettingsStandIn::kClassID, LightmapSettingsStandIn::kClassID, PreloadData::kClassID };
    for (int32_t classID : classes)
    {
        std::vector<Object*> loaded;
        Object::FindObjectsOfType(classID, loaded, false);
        for (Object* object : loaded)
            DestroySingleObject(object);
    }
    std::memcpy(GetManagerContext().m_ManagerClassIDs, m_SavedSlotClassIDs, sizeof(m_SavedSlotClassIDs));
    PersistentManagerTest::TearDown();
}

GameObject& SceneLoadingTest::MakeSceneObject(const char* name, GameObject* parent)
{
    GameObject& gameObject = MakeGameObject(name, parent);
    AddRecorder(gameObject);
    // Only roots are recorded. Children are written and destroyed through their parent, and
    // listing them too would handle them twice.
    if (parent == nullptr)
        m_SceneSources.push_back(&gameObject);
    return gameObject;
}

// Writes the recorded scene objects and the extra objects to one file, then destroys them all, so
// a later load has to create them anew. Pointers the caller still holds to any of them are dead
// after the call.
std::string SceneLoadingTest::WriteLevel(const std::string& name, const std::vector<Object*>& extraObjects)
{
    SerializedFileWriter writer;
    std::vector<GameObject*> pending(m_SceneSources.begin(), m_SceneSources.end());
    // The vector serves as a stack: an object is taken from the back and its children are pushed,
    // until the whole hierarchy has been added. For a root with two children the order is root,
    // second child, first child.
    while (!pending.empty())
    {
        GameObject* gameObject = pending.back();
        pending.pop_back();
        EXPECT_TRUE(writer.AddObject(gameObject));
        for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
            EXPECT_TRUE(writer.AddObject(&gameObject->GetComponentAtIndex(i)));
        for (Transform* child : TransformOf(*gameObject).GetChildren())
            pending.push_back(&child->GetGameObject());
    }
    for (Object* object : extraObjects)
        EXPECT_TRUE(writer.AddObject(object));
    // The writer was given pointers, so the file is written while the objects are still alive.
    const std::string path = WriteFile(name, writer);
    for (GameObject* source : m_SceneSources)
        DestroyGameObjectForTests(source);
    m_SceneSources.clear();
    for (Object* object : extraObjects)
        DestroySingleObject(object);
    // Destroying the sources may log events; clearing leaves the log to what the load itself
    // causes.
    TestEventLog().clear();
    return path;
}

std::vector<std::string>& SceneLoadingTest::LevelFiles()
{
    return s_LevelFiles;
}

// Searches children as well as roots and returns the first object with exactly this name, or null.
// With duplicate names the result depends on the search order.
GameObject* SceneLoadingTest::FindGameObject(const char* name)
{
    std::vector<Object*> gameObjects;
    Object::FindObjectsOfType(GameObject::kClassID, gameObjects, false);
    for (Object* object : gameObjects)
        if (std::strcmp(object->GetName(), name) == 0)
            return static_cast<GameObject*>(object);
    return nullptr;
}

std::vector<std::string> SceneLoadingTest::TakeEvents()
{
    std::vector<std::string> events;
    // The swap hands over the events and leaves the log empty, so the next call returns only what
    // was logged in between.
    events.swap(TestEventLog());
    return events;
}
