// What scene loading needs of the code above serialization: the build settings' level list, the
// player's level clean-up steps, quality settings, renderers, audio, texture uploads, the
// procedural-texture system, and the steps that follow a level's load, a scene's awake and a
// scene's unload (particles, the on-screen keyboard, lightmaps, text). The player fills the table
// at start-up; an empty entry is skipped (or answers "nothing": no level file, no build index, not
// busy).
#pragma once

#include <cstdint>
#include <string>

class AwakeFromLoadQueue;

// A table because every step it reaches belongs to a library that links serialization (the player,
// camera, audio, textures, procedural-texture, particles, input, lighting and text libraries), and
// its callers are serialization's own scene loading: SceneManager, LoadSceneOperation, LoadOperation
// and the preload thread's PreloadManager. The loader cannot move up to the player, which links all
// of them: the script layer's Application.LoadLevel (OrvixScriptAPI, which the player links) starts
// loads through SceneManager::LoadSceneAsync, the asset bundles, the realtime GI and the script
// runtime reach the scene manager or the preload thread below the player too, and the level list
// and the previous level's destruction are the player's own.
struct SceneLoadingHooks
{
    // The data file of a build index, "" outside the build.
    std::string (*getLevelFileName)(int32_t buildIndex) = nullptr;
    // The build index of a scene name, -1 when the build does not list it.
    int32_t (*getBuildIndexForSceneName)(const char* sceneName) = nullptr;
    // Destroys the previous level's objects except those kept through level changes, with the
    // level managers.
    void (*destroyPreviousLevel)() = nullptr;
    // The player's clean-up after a single-mode level was activated.
    void (*afterLevelLoaded)() = nullptr;
    // QualitySettings::ApplySettings (-1, false).
    void (*applyQualitySettings)() = nullptr;
    // RenderManager::UpdateAllRenderers.
    void (*updateAllRenderers)() = nullptr;
    // The audio module's notice before a single-mode level change.
    void (*audioLevelChange)() = nullptr;
    // Uploads every texture that its threaded after-load queued for the main thread.
    void (*finishQueuedTextureUploads)() = nullptr;
    // The procedural-texture system: busy while jobs are queued or running, one integration step,
    // and the load counter that each scene load's preload-thread work raises.
    bool (*isProceduralSystemBusy)() = nullptr;
    void (*updateProceduralSystem)(int32_t flags) = nullptr;
    void (*incrementProceduralLoadCounter)() = nullptr;
    // After a single-mode level activation's "level was loaded" message, before the time manager
    // hears of it (the player: HideKeyboardAfterSceneLoad, then
    // ParticlesModule::UpdateAfterSceneLoad).
    void (*levelWasLoaded)() = nullptr;
    // After a loaded scene's objects were woken, with the scene's handle, the load's awake queue and
    // the load mode (the player: LightmapsAfterSceneAwake, then FlushTextMeshesAfterSceneAwake).
    void (*afterSceneAwake)(int32_t sceneHandle, AwakeFromLoadQueue& queue, int32_t loadMode) = nullptr;
    // A loaded scene is unloaded, with its handle (the player: LightmapsAfterSceneUnloaded).
    void (*sceneUnloaded)(int32_t sceneHandle) = nullptr;
};

// Start-up and shut-down only: the preload thread reads the table without a lock.
void SetSceneLoadingHooks(const SceneLoadingHooks& hooks);
const SceneLoadingHooks& GetSceneLoadingHooks();

// The entries called through with their empty answers.
std::string GetLevelFileNameForBuildIndex(int32_t buildIndex);
int32_t GetBuildIndexForSceneName(const char* sceneName);
void FinishQueuedTextureUploads();
bool IsProceduralSystemBusy();
