// The Application and SystemInfo wrappers and the script side of log forwarding.
#include "Scripts/Engine/Application.h"

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    int32_t Application::get_platform() { return CallInternal<InternalCalls::Application_get_platform>(); }

    bool Application::get_isMobilePlatform() { return IsMobilePlatformNumber(get_platform()); }

    bool Application::IsMobilePlatformNumber(int32_t platform)
    {
        switch (platform)
        {
            case 8:
            case 11:
            case 21:
            case 22:
            case 23:
            case 26:
            case 30:
                return true;
            default:
                return false;
        }
    }

    AsyncOperation* Application::LoadLevelAsync(TarmicString* name, int32_t index, bool additive, bool mustCompleteNextFrame)
    {
        return CallInternal<InternalCalls::Application_LoadLevelAsync>(name, index, additive, mustCompleteNextFrame);
    }

    int32_t Application::get_loadedLevel() { return CallInternal<InternalCalls::Application_get_loadedLevel>(); }
    bool Application::get_isPlaying() { return CallInternal<InternalCalls::Application_get_isPlaying>(); }
    bool Application::get_isEditor() { return CallInternal<InternalCalls::Application_get_isEditor>(); }
    TarmicString* Application::get_persistentDataPath() { return CallInternal<InternalCalls::Application_get_persistentDataPath>(); }
    TarmicString* Application::get_orvixVersion() { return CallInternal<InternalCalls::Application_get_orvixVersion>(); }
    void Application::OpenURL(TarmicString* url) { CallInternal<InternalCalls::Application_OpenURL>(url); }
    void Application::set_targetFrameRate(int32_t frameRate) { CallInternal<InternalCalls::Application_set_targetFrameRate>(frameRate); }
    int32_t Application::get_systemLanguage() { return CallInternal<InternalCalls::Application_get_systemLanguage>(); }

    void Application::ExternalEval(TarmicString* script)
    {
        const std::string text = script != nullptr ? Tarmic::StringToUTF8(script) : std::string();
        if (!text.empty() && text.back() != ';')
            script = Tarmic::StringNewUTF8((text + ";").c_str());
        CallInternal<InternalCalls::Application_Internal_ExternalCall>(script);
    }

    void Application::add_logMessageReceived(LogCallback* handler)
    {
        Tarmic::EventAdd(s_LogCallbackHandler, handler);
        CallInternal<InternalCalls::Application_SetLogCallbackDefined>(true, s_LogCallbackHandlerThreaded != nullptr);
    }

    void Application::remove_logMessageReceived(LogCallback* handler) { Tarmic::EventRemove(s_LogCallbackHandler, handler); }

    void Application::add_logMessageReceivedThreaded(LogCallback* handler)
    {
        Tarmic::EventAdd(s_LogCallbackHandlerThreaded, handler);
        CallInternal<InternalCalls::Application_SetLogCallbackDefined>(true, true);
    }

    void Application::remove_logMessageReceivedThreaded(LogCallback* handler) { Tarmic::EventRemove(s_LogCallbackHandlerThreaded, handler); }

    void Application::RegisterLogCallback(LogCallback* handler, bool threaded)
    {
        if (s_RegisterLogCallbackDeprecated != nullptr)
        {
            remove_logMessageReceived(s_RegisterLogCallbackDeprecated);
            remove_logMessageReceivedThreaded(s_RegisterLogCallbackDeprecated);
        }
        s_RegisterLogCallbackDeprecated = handler;
        if (handler == nullptr)
            return;
        if (threaded)
            add_logMessageReceivedThreaded(handler);
        else
            add_logMessageReceived(handler);
    }

    void Application::CallLogCallback(TarmicString* text, TarmicString* stackTrace, int32_t type, bool invokedOnMainThread)
    {
        if (invokedOnMainThread)
            if (LogCallback* handler = s_LogCallbackHandler)
                handler->Invoke(text, stackTrace, type);
        if (LogCallback* handler = s_LogCallbackHandlerThreaded)
            handler->Invoke(text, stackTrace, type);
    }

    TarmicString* SystemInfo::get_operatingSystem() { return CallInternal<InternalCalls::SystemInfo_get_operatingSystem>(); }
    TarmicString* SystemInfo::get_deviceUniqueIdentifier() { return CallInternal<InternalCalls::SystemInfo_get_deviceUniqueIdentifier>(); }
    TarmicString* SystemInfo::get_deviceModel() { return CallInternal<InternalCalls::SystemInfo_get_deviceModel>(); }
}
