#include "Platform/Services/Social/SocialKit.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Services/Social/SocialTesting.h"

namespace SocialKit
{
    namespace
    {
        struct Kit
        {
            std::string listener;
            bool initialized = false;
            bool initializeSucceeds = true;
            std::string appId;
            bool loggedIn = false;
            bool loginSucceeds = false;
            std::string userId;
            std::vector<std::string> granted;
            std::string tokenText;
            Services::Outbox outbox;
            Services::CallLog log;
        };

        Kit& GetKit()
        {
            static Kit s_Kit;
            return s_Kit;
        }

        std::string TextOf(const char* text)
        {
            return text != nullptr ? std::string(text) : std::string();
        }

        void Post(Kit& kit, const char* method, const std::string& message)
        {
            if (!kit.listener.empty())
                kit.outbox.Post(kit.listener, method, message);
        }
    }
}

using namespace SocialKit;

extern "C"
{
    void OrvixSocial_SetListener(const char* objectName)
    {
        Kit& kit = GetKit();
        kit.listener = TextOf(objectName);
        kit.log.Record("listener " + kit.listener);
    }

    bool OrvixSocial_IsInitialized()
    {
        return GetKit().initialized;
    }

    void OrvixSocial_Initialize(const char* appId)
    {
        Kit& kit = GetKit();
        kit.log.Record("init " + TextOf(appId));
        if (kit.initializeSucceeds)
        {
            kit.initialized = true;
            kit.appId = TextOf(appId);
        }
        Post(kit, kInitComplete, "");
    }

    void OrvixSocial_ActivateApp()
    {
        GetKit().log.Record("activate");
    }

    bool OrvixSocial_IsLoggedIn()
    {
        return GetKit().loggedIn;
    }

    void OrvixSocial_LogIn(int32_t requestId, const char* permissionsJson)
    {
        Kit& kit = GetKit();
        kit.log.Record("login " + TextOf(permissionsJson));
        if (kit.loginSucceeds)
            kit.loggedIn = true;
        Post(kit, kLoginResult, std::to_string(requestId) + ":" + nlohmann::json{ { "loggedIn", kit.loginSucceeds } }.dump());
    }

    const char* OrvixSocial_GetAccessToken()
    {
        Kit& kit = GetKit();
        kit.tokenText = kit.loggedIn ? nlohmann::json{ { "userId", kit.userId }, { "permissions", kit.granted } }.dump() : std::string("null");
        return kit.tokenText.c_str();
    }

    const char* OrvixSocial_GetAppId()
    {
        return GetKit().appId.c_str();
    }

    void OrvixSocial_FeedShare(const char* shareJson)
    {
        GetKit().log.Record("share " + TextOf(shareJson));
    }

    void OrvixSocial_Pump()
    {
        GetKit().outbox.Pump();
    }
}

namespace SocialKit
{
    Services::EntryPoint FindEntry(const char* name)
    {
        static const Services::NamedEntry kEntries[] = {
            { "OrvixSocial_SetListener", Services::EraseEntry(&OrvixSocial_SetListener) },
            { "OrvixSocial_IsInitialized", Services::EraseEntry(&OrvixSocial_IsInitialized) },
            { "OrvixSocial_Initialize", Services::EraseEntry(&OrvixSocial_Initialize) },
            { "OrvixSocial_ActivateApp", Services::EraseEntry(&OrvixSocial_ActivateApp) },
            { "OrvixSocial_IsLoggedIn", Services::EraseEntry(&OrvixSocial_IsLoggedIn) },
            { "OrvixSocial_LogIn", Services::EraseEntry(&OrvixSocial_LogIn) },
            { "OrvixSocial_GetAccessToken", Services::EraseEntry(&OrvixSocial_GetAccessToken) },
            { "OrvixSocial_GetAppId", Services::EraseEntry(&OrvixSocial_GetAppId) },
            { "OrvixSocial_FeedShare", Services::EraseEntry(&OrvixSocial_FeedShare) },
            { "OrvixSocial_Pump", Services::EraseEntry(&OrvixSocial_Pump) },
        };
        return Services::FindEntry(kEntries, sizeof(kEntries) / sizeof(kEntries[0]), name);
    }
}

namespace SocialKit::Testing
{
    void Reset()
    {
        Kit& kit = GetKit();
        kit.initialized = false;
        kit.initializeSucceeds = true;
        kit.appId.clear();
        kit.loggedIn = false;
        kit.loginSucceeds = false;
        kit.userId.clear();
        kit.granted.clear();
        kit.outbox.Clear();
        kit.log.Clear();
    }

    void SetInitializeResult(bool succeeds)
    {
        GetKit().initializeSucceeds = succeeds;
    }

    void SetLoginResult(bool loggedIn, const std::string& userId, const std::vector<std::string>& granted)
    {
        Kit& kit = GetKit();
        kit.loginSucceeds = loggedIn;
        kit.userId = userId;
        kit.granted = granted;
    }

    const std::vector<std::string>& GetCallLog()
    {
        return GetKit().log.GetLines();
    }
}
