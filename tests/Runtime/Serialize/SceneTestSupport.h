// Scene-loading fixtures: stand-ins for a mesh and for the two level managers the loader treats
// apart, a level written from game objects made in memory, and a fixture that loads levels through
// the preload manager with the player's level steps played by the test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/SceneLoadingHooks.h"
#include "tests/Runtime/Serialize/PersistentManagerTestSupport.h"

class MeshStandIn : public NamedObject
{
public:
    ORVIX_TEST_SERIALIZED_CLASS(MeshStandIn, NamedObject, 43, "Mesh")
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    int32_t m_Value = 0;
};

class RenderSettingsStandIn : public LevelGameManager
{
public:
    ORVIX_TEST_SERIALIZED_CLASS(RenderSettingsStandIn, LevelGameManager, 104, "RenderSettings")
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    int32_t m_Value = 0;
};

// A class of its own, not the real LightmapSettings' ID: the real class may be linked, and its scene
// callbacks take whatever derives from that ID in the lightmap slot for one of theirs. The loader
// knows the lightmap settings by the class of their slot, which the fixture sets to this one.
class LightmapSettingsStandIn : public LevelGameManager
{
public:
    ORVIX_TEST_SERIALIZED_CLASS(LightmapSettingsStandIn, LevelGameManager, 317, "LightmapSettingsStandIn")
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    int32_t m_Value = 0;
};

// Registers the stand-ins above and the persistent-manager test classes; once per process.
void EnsureSceneTestClasses();

class SceneLoadingTest : public PersistentManagerTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A game object with a recording component labelled with its name, as level content.
    GameObject& MakeSceneObject(const char* name, GameObject* parent = nullptr);
    // Writes the game objects made so far (with their components) and the extra objects into one
    // file of the folder, then destroys every source object. Answers the file's path.
    std::string WriteLevel(const std::string& name, const std::vector<Object*>& extraObjects = {});
    // The level files of build indices 0, 1, ...: what the build settings' list would answer.
    std::vector<std::string>& LevelFiles();

    // The live game object of that name, or null.
    static GameObject* FindGameObject(const char* name);
    // Events of the recording components since the last call ("Awake A 3", "OnLevelWasLoaded A 1").
    std::vector<std::string> TakeEvents();

    std::vector<GameObject*> m_SceneSources;
    int32_t m_SavedSlotClassIDs[25] = {};
};
