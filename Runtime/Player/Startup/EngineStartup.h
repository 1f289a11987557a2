// The engine side of the application's life: the platform entry points that bring the engine from
// a bare process to a running first level, the rendering-API choice, and the steps that take it down
// again (plus the clean-up run when a new level replaces the loaded ones). Everything here runs on the
// main thread; any start-up failure prints its console lines and ends the process with status 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Rendering API numbers the selection stores and InitializeGfxDevice takes.
enum
{
    kStartupRenderingAPINone = 0,
    kStartupRenderingAPIGLES2 = 2,
    kStartupRenderingAPIGLES3 = 3,
    kStartupRenderingAPIMetal = 4,
};

// What the rendering-API choice asks of the platform. The shell fills it: its system-version flags
// (true when the system version is not ordered before "7.0", "8.0") and the context creators. A
// creator answers the created context or device object, or null when it could not make one; a null
// creator counts as failing.
struct RenderingAPIProbe
{
    bool systemVersionAtLeast70 = false;
    bool systemVersionAtLeast80 = false;
    // Creates an OpenGL ES context of API 2 or 3.
    void* (*createGLESContext)(int32_t api, void* userData) = nullptr;
    // Loads the Metal framework, finds the system's default-device factory and calls it; the framework
    // is unloaded again when no device comes back.
    void* (*createMetalDevice)(void* userData) = nullptr;
    void* userData = nullptr;
    // A renderer id (16, 11 or 8) the host was told to use: only that API is tried, in place of the
    // build settings' list. 0: the list decides.
    int32_t hostRenderer = 0;
};

// ---- platform entry points, in the order a normal launch calls them ----

void EnginePreInit(int argc, const char* argv[]);
void InitEngineOnLaunch(const char* bundlePath);
// Once per process: picks the API from the build settings' renderer list and the probe, stores it and
// the context the probe made. A second call reports "[OrvixAppController selectRenderingApi] called
// twice" as an assertion and answers the stored API.
int SelectRenderingAPI(const RenderingAPIProbe& probe);
// The selection rule itself over an explicit renderer-id list (ids 16, 11, 8; others ignored; at most
// the first three entries); stores nothing.
int ChooseRenderingAPI(const int32_t* graphicsAPIs, size_t count, const RenderingAPIProbe& probe, void** createdObject);
int GetSelectedRenderingAPI();
// The EAGL context or Metal device the selection made (null when none).
void* GetSelectedRenderingContext();
// Creates the graphics device for the selected API (the null device in -batchmode), then starts the
// engine's graphics, the sensors and the touch input.
void StartRendering();
void StartFirstScene();
// Waits for a screen capture's store, removes the "res:" handler, cleans the player up (forced) and
// takes the main thread's services down: afterwards no engine thread, object, manager or service is left.
void ShutdownEngine();

// ---- seams the shell and tests install ----

// Called by StartRendering once the graphics device exists (the app controller's callbackGfxInited).
void SetGfxInitedCallback(void (*callback)());
// Ends the process after a start-up failure; null restores exit.
void SetStartupExitFunction(void (*exitFunction)(int));

// ---- engine operations ----

// Once per process (a second call does nothing): the main thread's identity, its memory, the file
// system and the static initialisers. The shut-down does nothing unless the initialisation ran.
void InitializeMainThread();
void ShutdownMainThreadServices();
bool IsMainThreadInitialized();

// False, after its console line, when "mainData" is missing or its settings managers are unreadable.
bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& bundlePath);
bool InitializeEngineNoGraphics();
// False, after its console line, when the GPU is not supported or the global managers are unreadable.
bool PlayerInitEngineGraphics();
// Paired with CleanupEngineGraphics by the graphics flag.
bool InitializeEngineGraphics();
bool IsEngineGraphicsInitialized();

void PlayerStartFirstScene();
// Resets the scene state and the time, then loads level 0 ("mainData" with "sharedassets0.assets")
// in first-level mode and waits for it.
void PlayerLoadFirstLevel();

// False, with the pause state back at running, when a receiver cancelled the quit (never when forced).
bool PlayerCleanup(bool force);
void EngineCleanup();
// Destroys every object and manager; the player settings go last.
void CleanupEngine();
void CleanupEngineGraphics();

// Called by the scene loader when a level replaces the loaded ones, and after a level was integrated.
void UnloadPreviousLevelObjects();
void PostLevelLoadCleanup();
// Maps the built-in resource files' names for the persistent manager.
void RegisterBuiltinResourcePaths(const std::string& bundlePath);

// The capability rule the graphics device applies once it has filled the capabilities: the first
// flag holds only for shader level 30 or more with all four feature flags and at least 450 MB of
// physical memory (0 MB: unknown, accepted); the second flag is always cleared.
struct DeviceCapabilityInputs
{
    int32_t shaderLevel = 0;
    bool featureFlags[4] = {false, false, false, false};
    int32_t physicalMemoryMB = 0;
};
struct DeviceCapabilityFlags
{
    bool capabilityFlag = false;
    bool secondFlag = false;
};
void ApplyCapabilityFlagsAfterDeviceCreation(const DeviceCapabilityInputs& inputs, DeviceCapabilityFlags& flags);
