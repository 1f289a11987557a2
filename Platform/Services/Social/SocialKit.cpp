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
            bool initialized = false;
            bool initializeSucceeds = true;
            std::string appId;
            bool loggedIn = false;
            bool loginSucceeds = false;
            std::string userId;
            std::vector<std::string> granted;
            std::string tokenText;
            Services::Endpoint endpoint;
        };

        Kit& GetKit()
        {
            static Kit s_Kit;
            return s_Kit;
        }

    }
}

using namespace SocialKit;

extern "C"
{
    void OrvixSocial_SetListener(const char* objectName)
    {
        GetKit().endpoint.SetListener(objectName);
    }

    bool OrvixSocial_IsInitialized()
    {
        return GetKit().initialized;
    }

    void OrvixSocial_Initialize(const char* appId)
    {
        Kit& kit = GetKit();
        kit.endpoint.log.Record("init " + Services::TextOf(appId));
        if (kit.initializeSucceeds)
        {
            kit.initialized = true;
            kit.appId = Services::TextOf(appId);
        }
        kit.endpoint.Post(kInitComplete, "");
    }

    void OrvixSocial_ActivateApp()
    {
        GetKit().endpoint.log.Record("activate");
    }

    bool OrvixSocial_IsLoggedIn()
    {
        return GetKit().loggedIn;
    }

    void OrvixSocial_LogIn(int32_t requestId, const char* permissionsJson)
    {
        Kit& kit = GetKit();
        kit.endpoint.log.Record("login " + Services::TextOf(permissionsJson));
        if (kit.loginSucceeds)
            kit.loggedIn = true;
        kit.endpoint.Post(kLoginResult, std::to_string(requestId) + ":" + nlohmann::json{ { "loggedIn", kit.loginSucceeds } }.dump());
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
        GetKit().endpoint.log.Record("share " + Services::TextOf(shareJson));
    }

    void OrvixSocial_Pump()
    {
        GetKit().endpoint.outbox.Pump();
    }
}

namespace SocialKit
{
    Services::EntryPoint FindEntry(const char* name)
    {
        static const Services::NamedEntry kEntries[] = {
            ORVIX_SERVICE_ENTRY(OrvixSocial_SetListener),
            ORVIX_SERVICE_ENTRY(OrvixSocial_IsInitialized),
            ORVIX_SERVICE_ENTRY(OrvixSocial_Initialize),
            ORVIX_SERVICE_ENTRY(OrvixSocial_ActivateApp),
            ORVIX_SERVICE_ENTRY(OrvixSocial_IsLoggedIn),
            ORVIX_SERVICE_ENTRY(OrvixSocial_LogIn),
            ORVIX_SERVICE_ENTRY(OrvixSocial_GetAccessToken),
            ORVIX_SERVICE_ENTRY(OrvixSocial_GetAppId),
            ORVIX_SERVICE_ENTRY(OrvixSocial_FeedShare),
            ORVIX_SERVICE_ENTRY(OrvixSocial_Pump),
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
        kit.endpoint.outbox.Clear();
        kit.endpoint.log.Clear();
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
        return GetKit().endpoint.log.GetLines();
    }
}
