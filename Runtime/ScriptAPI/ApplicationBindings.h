// The engine side of the Application, SystemInfo, unhandled-exception and AsyncOperation internal
// calls, and the forwarding of engine log messages to the script handlers.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Scripts/Engine/YieldInstructions.h"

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
