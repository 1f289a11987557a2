// The engine side of the Application, SystemInfo, unhandled-exception and AsyncOperation internal
// calls, and the forwarding of engine log messages to the script handlers.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Scripts/Engine/YieldInstructions.h"

// What the script API asks of the player, which links the script API and so cannot be linked from
// it: the player installs these at start-up. A null entry answers false or does nothing.
// Upward call into the player (see above), which links the script API.
struct ScriptAPIPlayerServices
{
    // The build settings' debug-build flag.
    bool (*isDebugBuild)() = nullptr;
    // Writes the preferences store out; false when it could not.
    bool (*syncPreferences)() = nullptr;
    void (*setTargetFrameRate)(int32_t frameRate) = nullptr;
    // The resource table: the instance IDs stored under exactly this lower-cased path, in table
    // order; every entry as (path, instance ID) in path order; the dependency step for an object
    // just loaded from it.
    void (*findResources)(const std::string& lowerPath, std::vector<int32_t>& instanceIDs) = nullptr;
    void (*listResources)(std::vector<std::pair<std::string, int32_t>>& entries) = nullptr;
    void (*collectResourceDependencies)(int32_t instanceID) = nullptr;
    // Waits until the procedural-texture system's queued work is done; null where there is none.
    void (*waitForProceduralTextures)() = nullptr;
};
void SetScriptAPIPlayerServices(const ScriptAPIPlayerServices& services);
const ScriptAPIPlayerServices& GetScriptAPIPlayerServices();

// The engine's log forwarder to "Application.CallLogCallback" (installed by SetLogCallbackDefined).
// A thread the script runtime does not know is attached for the call and detached after; when it
// cannot be attached the message is not forwarded.
void ForwardLogMessageToScripts(const std::string& message, const std::string& stackTrace, LogType type);

namespace ApplicationBindings
{
    int32_t GetPlatform();
    // The scene manager's index of the level loaded last.
    int32_t GetLoadedLevel();
    // Null, with the not-in-build error logged, for a level that cannot be resolved.
    OrvixEngine::AsyncOperation* LoadLevelAsync(TarmicString* name, int32_t index, bool additive, bool mustCompleteNextFrame);
    bool GetIsPlaying();
    bool GetIsEditor();
    TarmicString* GetPersistentDataPath();
    // Logs "External Call: <script>"; nothing is run.
    void ExternalCall(TarmicString* script);
    TarmicString* GetOrvixVersion();
    // The platform's opener; never a shell.
    void OpenURL(TarmicString* url);
    void SetTargetFrameRate(int32_t frameRate);
    int32_t GetSystemLanguage();
    void SetLogCallbackDefined(bool defined, bool threaded);

    TarmicString* GetOperatingSystem();
    TarmicString* GetDeviceUniqueIdentifier();
    TarmicString* GetDeviceModel();

    // On the main thread: the preferences are written and the log flushed, then the process ends
    // with status 1. On other threads nothing happens.
    void NativeUnhandledExceptionHandler();

    // Lets go of the operation's reference; a second call finds none.
    void DestroyAsyncOperation(OrvixEngine::AsyncOperation* self);
}
