// Application, SystemInfo, unhandled-exception and AsyncOperation internal calls.
#include "Runtime/ScriptAPI/ApplicationBindings.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Input/PlatformEntries.h"
#include "Runtime/Platform/iOS/RuntimePlatform.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Preferences/PlayerPrefs.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"
#include "Runtime/Serialize/AsyncOperation.h"
#include "Runtime/Serialize/LoadSceneOperation.h"
#include "Runtime/Serialize/SceneManager.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Tarmic/CommonScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingGC.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/ScriptingManager.h"
#include "Runtime/Tarmic/TarmicManager.h"

// Calls the cached script method with the message, the stack trace, the log type and whether this
// is the main thread. Without a manager, a script domain, the method or a usable thread the
// message is dropped quietly, because logging that failure from here would lead back into this
// function.
void ForwardLogMessageToScripts(const std::string& message, const std::string& stackTrace, LogType type)
{
    TarmicManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr || ScriptingGetDomain() == nullptr)
        return;
    ScriptingMethodPtr method = manager->GetCommonClasses().callLogCallback;
    if (method == nullptr)
        return;
    // Stays null for a thread the runtime already knows, and that is how the end of the function
    // tells whether there is anything to detach.
    ScriptingThreadPtr attached = nullptr;
    if (ScriptingThreadCurrent() == nullptr)
    {
        attached = ScriptingThreadAttach(ScriptingGetDomain());
        if (attached == nullptr)
            return;
    }
    {
        // The inner block destroys the invocation before the detach below, so its cleanup still
        // runs on an attached thread.
        ScriptingInvocation invocation(method);
        // Arguments are positional: their order and kinds must match the parameters of the script
        // method.
        invocation.m_Arguments.AddString(message.c_str());
        invocation.m_Arguments.AddString(stackTrace.c_str());
        invocation.m_Arguments.AddInt(type);
        invocation.m_Arguments.AddBoolean(Tarmic::IsMainThread());
        // A handler's exception stays inside this call, unlogged: logging it would come back here.
        invocation.m_LogException = false;
        ScriptingObjectPtr exception = nullptr;
        invocation.Invoke(&exception);
    }
    // Only an attachment made by this call is undone. Detaching a thread that was already known
    // would cut it off from the runtime while its caller may still be running script code.
    if (attached != nullptr)
        ScriptingThreadDetach(attached);
}

namespace ApplicationBindings
{
    int32_t GetPlatform()
    {
        return kRuntimePlatformIPhone;
    }

    int32_t GetLoadedLevel()
    {
        SceneManager* scenes = GetSceneManagerPtr();
        // -1 stands for "no scene manager", which keeps it apart from level 0.
        return scenes != nullptr ? scenes->GetLoadedLevelIndex() : -1;
    }

    OrvixEngine::AsyncOperation* LoadLevelAsync(TarmicString* name, int32_t index, bool additive, bool mustCompleteNextFrame)
    {
        std::string path, assetPath;
        int32_t buildIndex = -1;
        // Fills path, assetPath and buildIndex from the name or index. A failure returns before
        // any script object or load operation exists, so there is nothing to undo.
        if (!ResolveLevelPath(ScriptStringArgument(name), index, path, assetPath, buildIndex))
            return nullptr;
        SceneManager* scenes = GetSceneManagerPtr();
        if (scenes == nullptr)
            return nullptr;
        // The script object is made before the load is started. If it cannot be allocated, the
        // function returns with no load under way and no operation reference left without an
        // owner.
        OrvixEngine::AsyncOperation* result =
            static_cast<OrvixEngine::AsyncOperation*>(Tarmic::ObjectNew(OrvixEngine::AsyncOperation::Class()));
        if (result == nullptr)
            return nullptr;
        // The operation's caller reference passes to the script object.
        result->m_Ptr = static_cast<AsyncOperation*>(scenes->LoadSceneAsync(path, assetPath, buildIndex, additive ? 1 : 0, mustCompleteNextFrame));
        return result;
    }

    bool GetIsPlaying() { return true; }
    bool GetIsEditor() { return false; }

    TarmicString* GetPersistentDataPath()
    {
        return ScriptStringResult(PlatformDevice::GetDocumentsDirectory());
    }

    void ExternalCall(TarmicString* script)
    {
        LogString(Format("External Call: %s", ScriptStringArgument(script).c_str()));
    }

    TarmicString* GetOrvixVersion()
    {
        return ScriptStringResult(SerializedFileFormat::kEngineVersion);
    }

    void OpenURL(TarmicString* url)
    {
        // The converted string is a temporary that lives until the end of this statement, so the
        // pointer is valid only during the call.
        OpenURLInSystem(ScriptStringArgument(url).c_str());
    }

    int32_t GetSystemLanguage()
    {
        // The leading :: picks the global function. Without it the name would resolve to this
        // function, which would call itself without end.
        return ::GetSystemLanguage();
    }

    void SetLogCallbackDefined(bool defined, bool threaded)
    {
        // Passing false installs a null callback, which ends the forwarding to scripts.
        SetLogCallback(defined ? &ForwardLogMessageToScripts : nullptr, threaded);
    }

    TarmicString* GetOperatingSystem()
    {
        // Joined by one space: the name "iOS" and the version "9.3" give "iOS 9.3".
        return ScriptStringResult(PlatformDevice::GetSystemName() + " " + PlatformDevice::GetSystemVersion());
    }

    TarmicString* GetDeviceUniqueIdentifier()
    {
        return ScriptStringResult(PlatformDevice::GetDeviceUniqueIdentifier());
    }

    TarmicString* GetDeviceModel()
    {
        return ScriptStringResult(PlatformDevice::GetDeviceModel());
    }

    void NativeUnhandledExceptionHandler()
    {
        // An unhandled exception on another thread leaves the process running; only the main
        // thread's ends it.
        if (!Tarmic::IsMainThread())
            return;
        // Ending at once would lose unsaved preferences and the log's tail.
        PlayerPrefs::Sync();
        fflush(stdout);
        fflush(stderr);
        // _exit runs no exit handlers or static destructors and does not flush stdio buffers, so
        // whatever must survive has to be written before this line.
        _exit(1);
    }

    void DestroyAsyncOperation(OrvixEngine::AsyncOperation* self)
    {
        if (self == nullptr)
            return;
        // The cast names the type that LoadLevelAsync converted to before storing, so the same
        // address is read back. Storing a pointer of another type in the field would break this
        // pairing.
        AsyncOperation* operation = static_cast<AsyncOperation*>(self->m_Ptr);
        // Cleared before the release, so the script object no longer points at the operation while
        // it is let go, and a repeated call passes on null rather than a released pointer.
        self->m_Ptr = nullptr;
        ReleaseAsyncOperation(operation);
    }
}
