#include "Platform/Services/Social/SocialKit.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Host/HostURLTransfer.h"
#include "Platform/Services/Social/SocialTesting.h"
#include "Platform/Services/Transport/ServiceTransfer.h"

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
            std::string graphBaseURL;
            Services::Endpoint endpoint;
        };

        std::string Escaped(const std::string& text)
        {
            static const char kHex[] = "0123456789ABCDEF";
            std::string out;
            for (unsigned char c : text)
            {
                if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~')
                    out += char(c);
                else
                {
                    out += '%';
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                }
            }
            return out;
        }

        // The form's texts as "name=value&..."; what is not a text is left out.
        std::string FormBody(const char* formJson)
        {
            const nlohmann::json form = nlohmann::json::parse(Services::TextOf(formJson), nullptr, false);
            std::string body;
            if (!form.is_object())
                return body;
            for (auto it = form.begin(); it != form.end(); ++it)
            {
                if (!it.value().is_string())
                    continue;
                body += (body.empty() ? "" : "&") + Escaped(it.key()) + "=" + Escaped(it.value().get<std::string>());
            }
            return body;
        }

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

    void OrvixSocial_Graph(int32_t requestId, const char* method, const char* query, const char* formJson)
    {
        Kit& kit = GetKit();
        const std::string prefix = std::to_string(requestId) + ":";
        if (kit.graphBaseURL.empty())
        {
            kit.endpoint.Post(kGraphResult, prefix);
            return;
        }
        HostURLTransferRequest request;
        request.method = Services::TextOf(method) == "POST" ? "POST" : "GET";
        request.url = Services::JoinURL(kit.graphBaseURL, Services::TextOf(query));
        if (request.method == "POST")
        {
            request.body = FormBody(formJson);
            request.headers.push_back({ "Content-Type", "application/x-www-form-urlencoded" });
        }
        Services::StartTransfer(request, [prefix](const Services::TransferOutcome& outcome) {
            // Only an object is a result; anything else reads as none.
            const nlohmann::json parsed = outcome.Succeeded() ? nlohmann::json::parse(outcome.body, nullptr, false) : nlohmann::json();
            GetKit().endpoint.Post(kGraphResult, prefix + (parsed.is_object() ? outcome.body : std::string()));
        });
    }

    void OrvixSocial_Pump()
    {
        GetKit().endpoint.outbox.Pump();
    }
}

namespace SocialKit
{
    void SetGraphBaseURL(const std::string& url)
    {
        GetKit().graphBaseURL = url;
    }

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
            ORVIX_SERVICE_ENTRY(OrvixSocial_Graph),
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
