// The default data folder a player runs on when no game has been built: "mainData" with one default
// instance of every global manager this build registers and can store followed by level 0's
// objects (the lit scene, LitScene.h) and the default lit material, the second level in "level0", each level's shared assets
// with its preload list (level 0's with the default lit shader and the shaders found by name), the
// built-in resource file and an empty "Managed" folder for the script assemblies. The engine's classes
// must be registered first (RegisterEngineClassesForTools): the writer needs the class tree and the
// manager context's slot classes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicObject.h"
#include "Runtime/Tarmic/ScriptingTypes.h"

class GameObject;
class Object;
class LightmapSettings;
class RenderSettings;
class SerializedFileWriter;
struct FirstSceneObjects;

// Level 0's sine source: the clip's resource file in the data folder, its rate (the kit's mixing
// rate, so it plays without resampling), its length and the source's volume (the source is 2D and
// plays on awake).
constexpr const char* kDefaultSineResourceName = "mainData.resource";
constexpr int32_t kDefaultSineSampleRate = 48000;
constexpr float kDefaultSineSeconds = 0.25f;
constexpr float kDefaultSineVolume = 0.5f;

// Class IDs of the registered global manager slots, in slot order, whose class has a stored form
// (the delayed-call manager has none: start-up makes it from code).
std::vector<int32_t> GetStoredGlobalManagerClasses();

// The scenes of the default build, in build-index order, as the build settings list them.
const std::vector<std::string>& GetDefaultSceneNames();

// Writes "<dataFolder>/mainData" with one default manager per class ID, in the order given, then
// level 0's objects. The script manager names the compiled-in engine assembly, then the game's; the build settings
// list the default scenes. False, logged, when a class cannot be produced or the file cannot be
// written.
bool WriteDefaultMainData(const std::string& dataFolder, const std::vector<int32_t>& classIDs);
// What a test's "mainData" holds beyond the defaults: script assemblies the script manager names
// after the engine's, and, when addLevel is set, the objects it adds as level 0 in place of the
// default ones; adjustManager, when set, changes each default manager before it is stored;
// listResources, when set, is called with each manager before it is stored: it lists assets of
// other files in the resource manager (and maps their references in the writer).
typedef std::function<bool(SerializedFileWriter& writer, Object& manager)> ResourceListing;
struct MainDataContent
{
    std::vector<std::string> extraAssemblies;
    std::function<bool(SerializedFileWriter& writer)> addLevel;
    std::function<void(Object& manager)> adjustManager;
    ResourceListing listResources;
    // The build settings' scenes, in build-index order; empty for the default scenes.
    std::vector<std::string> sceneNames;
};
bool WriteMainData(const std::string& dataFolder, const std::vector<int32_t>& classIDs, const MainDataContent& content);

// Writes level 1 ("level0") and the shared-assets file of every default scene, each with a
// PreloadData at path ID 1.
bool WriteDefaultLevels(const std::string& dataFolder);

// The shared-assets files of build indices 0 to sceneCount - 1, each with its preload list (level
// 0's with the default lit shader and the shaders found by name).
bool WriteSharedAssetsFiles(const std::string& dataFolder, int32_t sceneCount);
// Creates the folder (and its parents) with its "Managed" folder; false, logged, when it cannot.
bool CreateDataFolder(const std::string& dataFolder);
// Adds the render settings and the lightmap settings every level carries, as a new scene has them,
// to assets; the render settings are returned for the level to set up.
RenderSettings* AddRenderSettings(std::vector<Object*>& assets);

// The whole folder: creates it (and its parents) and "Managed", writes "mainData" with every stored
// global manager and level 0, the other level files and the built-in resource file. The file system must exist. False, logged, on the
// first step that fails. listResources, when set, fills the stored resource manager.
bool WriteDefaultDataFolder(const std::string& dataFolder, const ResourceListing& listResources = {});

// The golden images' fixture: the same folder with the first scene (made by MakeFirstScene) as level
// 0 in place of the default level, so that what the default level gains later leaves them as they are.
bool WriteFirstSceneDataFolder(const std::string& dataFolder, const FirstSceneObjects& scene);
// The same folder with what addScene adds (a level's objects) as level 0, beside the render settings;
// adjustManager, when set, changes the default global managers before they are stored,
// configureSettings the level's render settings and configureLightmaps its lightmap settings.
bool WriteSceneDataFolder(const std::string& dataFolder, const std::function<bool(SerializedFileWriter& writer)>& addScene,
    const std::function<void(Object& manager)>& adjustManager = {},
    const std::function<void(RenderSettings& settings)>& configureSettings = {},
    const std::function<void(LightmapSettings& settings)>& configureLightmaps = {});

// The behaviour of a script class on the object, its script found in, or added to, the given
// assets, and its script object, whose fields are the caller's to fill; null, logged, when the
// class's image is not loaded.
TarmicObject* AddScriptBehaviour(std::vector<Object*>& assets, GameObject& host, ScriptingClassPtr klass);
// Every object of the hierarchy: each game object followed by its components, parents first.
void CollectHierarchy(GameObject& root, std::vector<Object*>& out);

// Starts the script runtime for a writer, with a script manager that loads these images, so that
// script objects can be made and stored; CleanupScriptRuntime ends it. False, logged, when the
// runtime does not start.
bool StartScriptsForWriting(const std::string& dataFolder, const std::vector<std::string>& images);
