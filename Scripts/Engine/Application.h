// OrvixEngine.Application: level loading, the play state, the platform, the data folder, the
// engine version, URLs, the frame-rate target, the system language and the forwarding of engine log
// messages to script handlers.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/YieldInstructions.h"

namespace OrvixEngine
{
    // A log handler: (log text, stack trace, log type).
    struct LogCallback : Tarmic::TypedDelegate<LogCallback, void, TarmicString*, TarmicString*, int32_t>
    {
        TARMIC_CLASS(LogCallback, System::MulticastDelegate, "OrvixEngine", "LogCallback", Tarmic::kTypeSealed)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
    };

    struct Application : TarmicObject
    {
        TARMIC_CLASS(Application, TarmicObject, "OrvixEngine", "Application", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(LogCallback*, s_LogCallbackHandler, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(LogCallback*, s_LogCallbackHandlerThreaded, Tarmic::kFieldPrivate)
        // The handler of the older RegisterLogCallback, kept so that the next registration removes it.
        TARMIC_STATIC_FIELD(LogCallback*, s_RegisterLogCallbackDeprecated, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_platform)
        TARMIC_METHOD(get_isMobilePlatform)
        TARMIC_METHOD_OVERLOAD(LoadLevelAsync, Tarmic::kMethodPublic, AsyncOperation* (*)(int32_t))
        TARMIC_METHOD_OVERLOAD(LoadLevelAsync, Tarmic::kMethodPublic, AsyncOperation* (*)(TarmicString*))
        TARMIC_METHOD_OVERLOAD(LoadLevelAsync, Tarmic::kMethodPrivate, AsyncOperation* (*)(TarmicString*, int32_t, bool, bool))
        TARMIC_METHOD(get_loadedLevel)
        TARMIC_METHOD(get_isPlaying)
        TARMIC_METHOD(get_isEditor)
        TARMIC_METHOD(get_persistentDataPath)
        TARMIC_METHOD(get_orvixVersion)
        TARMIC_METHOD(OpenURL)
        TARMIC_METHOD(set_targetFrameRate)
        TARMIC_METHOD(get_systemLanguage)
        TARMIC_METHOD(ExternalEval)
        TARMIC_METHOD(ExternalCall)
        TARMIC_METHOD(add_logMessageReceived)
        TARMIC_METHOD(remove_logMessageReceived)
        TARMIC_METHOD(add_logMessageReceivedThreaded)
        TARMIC_METHOD(remove_logMessageReceivedThreaded)
        TARMIC_METHOD_OVERLOAD(RegisterLogCallback, Tarmic::kMethodPublic, void (*)(LogCallback*))
        TARMIC_METHOD_OVERLOAD(RegisterLogCallback, Tarmic::kMethodPrivate, void (*)(LogCallback*, bool))
        TARMIC_METHOD(CallLogCallback)

        // The runtime platform's number (8 here).
        static int32_t get_platform();
        // True for 8, 11, 21, 22, 23, 26 and 30.
        static bool get_isMobilePlatform();
        static bool IsMobilePlatformNumber(int32_t platform);

        // Single loads that must complete in the next frame; null for a level outside the build.
        static AsyncOperation* LoadLevelAsync(int32_t index) { return LoadLevelAsync(nullptr, index, false, true); }
        static AsyncOperation* LoadLevelAsync(TarmicString* name) { return LoadLevelAsync(name, -1, false, true); }
        static AsyncOperation* LoadLevelAsync(TarmicString* name, int32_t index, bool additive, bool mustCompleteNextFrame);
        static int32_t get_loadedLevel();
        static bool get_isPlaying();
        static bool get_isEditor();
        static TarmicString* get_persistentDataPath();
        static TarmicString* get_orvixVersion();
        static void OpenURL(TarmicString* url);
        static void set_targetFrameRate(int32_t frameRate);
        static int32_t get_systemLanguage();
        // Logs the text (ended by ";"); nothing is executed.
        static void ExternalEval(TarmicString* script);
        // "name(arg,arg);" with each argument as a script literal: null, quoted and escaped strings
        // and characters, numbers and booleans as invariant text, lists and reference arrays as
        // "[a,b]", anything else as its ToString text.
        static void ExternalCall(TarmicString* functionName, Tarmic::Array<TarmicObject*>* args);
        static std::string ExternalCallArgument(TarmicObject* value);

        // The forwarder is installed by the first handler and stays when handlers are removed.
        static void add_logMessageReceived(LogCallback* handler);
        static void remove_logMessageReceived(LogCallback* handler);
        static void add_logMessageReceivedThreaded(LogCallback* handler);
        static void remove_logMessageReceivedThreaded(LogCallback* handler);
        static void RegisterLogCallback(LogCallback* handler) { RegisterLogCallback(handler, false); }
        static void RegisterLogCallback(LogCallback* handler, bool threaded);
        // The engine's forwarder calls this: the main-thread handlers only on the main thread, then
        // the threaded ones.
        static void CallLogCallback(TarmicString* text, TarmicString* stackTrace, int32_t type, bool invokedOnMainThread);
    };

    struct SystemInfo : TarmicObject
    {
        TARMIC_CLASS(SystemInfo, TarmicObject, "OrvixEngine", "SystemInfo", Tarmic::kTypeSealed)
        TARMIC_METHOD(get_operatingSystem)
        TARMIC_METHOD(get_deviceUniqueIdentifier)
        TARMIC_METHOD(get_deviceModel)

        // "<system name> <version>".
        static TarmicString* get_operatingSystem();
        static TarmicString* get_deviceUniqueIdentifier();
        static TarmicString* get_deviceModel();
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::LogCallback)
TARMIC_EXTERN_TABLE(OrvixEngine::Application)
TARMIC_EXTERN_TABLE(OrvixEngine::SystemInfo)
