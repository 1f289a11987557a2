#include "Scripts/Game/Services/SocialService.h"

#include <cstring>
#include <string>

#include "Platform/Services/Social/SocialKit.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Game/Data/JsonCodec.h"
#include "Scripts/Game/Services/ServiceEntries.h"
#include "Scripts/Game/Services/ServiceListeners.h"
#include "Scripts/Game/Services/ServiceSettings.h"

namespace Game
{
    using System::Collections::ArrayList;
    using System::Collections::Hashtable;

    namespace
    {
        void (*s_SocialSetListener)(const char*) = nullptr;
        bool (*s_SocialIsInitialized)() = nullptr;
        void (*s_SocialInitialize)(const char*) = nullptr;
        void (*s_SocialActivateApp)() = nullptr;
        bool (*s_SocialIsLoggedIn)() = nullptr;
        void (*s_SocialLogIn)(int32_t, const char*) = nullptr;
        const char* (*s_SocialGetAccessToken)() = nullptr;
        const char* (*s_SocialGetAppId)() = nullptr;
        void (*s_SocialFeedShare)(const char*) = nullptr;
        void (*s_SocialPump)() = nullptr;
        bool s_SocialNamed = false;

        template<class F>
        F* SocialEntry(F*& slot, const char* name)
        {
            return ServiceEntry(slot, &SocialKit::FindEntry, name);
        }

        void DropSocialMessage(const char* method, const std::string& why)
        {
            OrvixEngine::Debug::LogWarning(ServiceText((std::string("Social network: the ") + method + " message is dropped: " + why).c_str()), nullptr);
        }

        Hashtable* Logins()
        {
            if (SocialService::s_Logins == nullptr)
                SocialService::s_Logins = Hashtable::New();
            return SocialService::s_Logins;
        }

        TarmicObject* BoxedId(int32_t id)
        {
            return Tarmic::ValueBox(Tarmic::ClassOf<int32_t>(), &id);
        }

        void ReceiveLoginResult(TarmicString* message)
        {
            const std::string whole = ServiceUtf8(message);
            const size_t colon = whole.find(':');
            int32_t id = 0;
            bool digits = colon != std::string::npos && colon > 0 && colon <= 9;
            for (size_t i = 0; digits && i < colon; ++i)
            {
                digits = whole[i] >= '0' && whole[i] <= '9';
                id = id * 10 + (whole[i] - '0');
            }
            if (!digits)
                return DropSocialMessage("OnLoginResult", "it carries no request id");
            SocialLoginCallback* callback = static_cast<SocialLoginCallback*>(Logins()->get_Item(BoxedId(id)));
            if (callback == nullptr)
                return DropSocialMessage("OnLoginResult", "no login " + std::to_string(id) + " is waiting");
            Logins()->Remove(BoxedId(id));
            // The network's own state decides; the text only names the request.
            callback->Invoke(SocialService::IsLoggedIn());
        }
    }

    bool SocialService::IsInitialized()
    {
        return SocialEntry(s_SocialIsInitialized, "OrvixSocial_IsInitialized")();
    }

    void SocialService::Initialize(ServiceEvent* onComplete)
    {
        EnsureListener();
        Tarmic::EventAdd(s_InitCallbacks, onComplete);
        const std::string appId = ServiceUtf8(ServiceSettings::GetNamed(ServiceSettings::kSocialAppId));
        SocialEntry(s_SocialInitialize, "OrvixSocial_Initialize")(appId.c_str());
    }

    void SocialService::ActivateApp()
    {
        SocialEntry(s_SocialActivateApp, "OrvixSocial_ActivateApp")();
    }

    bool SocialService::IsLoggedIn()
    {
        return SocialEntry(s_SocialIsLoggedIn, "OrvixSocial_IsLoggedIn")();
    }

    void SocialService::LogIn(ArrayList* permissions, SocialLoginCallback* callback)
    {
        EnsureListener();
        const int32_t id = ++s_LastLogin;
        if (callback != nullptr)
            Logins()->set_Item(BoxedId(id), callback);
        const std::string json = ServiceUtf8(permissions != nullptr ? JsonCodec::Serialize(permissions) : ServiceText("[]"));
        SocialEntry(s_SocialLogIn, "OrvixSocial_LogIn")(id, json.c_str());
    }

    Hashtable* SocialService::GetAccessToken()
    {
        return JsonCodec::DeserializeTable(ServiceText(SocialEntry(s_SocialGetAccessToken, "OrvixSocial_GetAccessToken")()));
    }

    TarmicString* SocialService::GetAppId()
    {
        return ServiceText(SocialEntry(s_SocialGetAppId, "OrvixSocial_GetAppId")());
    }

    void SocialService::FeedShare(Hashtable* fields)
    {
        const std::string json = ServiceUtf8(fields != nullptr ? JsonCodec::Serialize(fields) : ServiceText("{}"));
        SocialEntry(s_SocialFeedShare, "OrvixSocial_FeedShare")(json.c_str());
    }

    void SocialService::EnsureListener()
    {
        ServiceListeners::Ensure(s_Listener, kListenerName, SocialListener::Class());
        if (!s_SocialNamed)
        {
            s_SocialNamed = true;
            SocialEntry(s_SocialSetListener, "OrvixSocial_SetListener")(kListenerName);
        }
    }

    void SocialService::Receive(TarmicString* method, TarmicString* message)
    {
        const std::string name = ServiceUtf8(method);
        ReceiveNamed(name.c_str(), message);
    }

    void SocialService::ReceiveNamed(const char* method, TarmicString* message)
    {
        if (std::strcmp(method, SocialKit::kInitComplete) == 0)
        {
            ServiceEvent* callbacks = s_InitCallbacks;
            s_InitCallbacks = nullptr;
            if (callbacks != nullptr)
                callbacks->Invoke();
        }
        else if (std::strcmp(method, SocialKit::kLoginResult) == 0)
            ReceiveLoginResult(message);
        else
            DropSocialMessage(method, "the network has no such answer");
    }

    void SocialListener::Awake()
    {
        ServiceListeners::Adopt(this, SocialService::kListenerName);
    }

    void SocialListener::Update()
    {
        SocialEntry(s_SocialPump, "OrvixSocial_Pump")();
    }

    void PluginStarter::Start()
    {
        if (SocialService::IsInitialized())
        {
            SocialService::ActivateApp();
            return;
        }
        PluginStarter* self = this;
        SocialService::Initialize(ServiceEvent::FromLambda([self] { self->OnInitComplete(); }));
    }

    void PluginStarter::OnInitComplete()
    {
        if (SocialService::IsInitialized())
            SocialService::ActivateApp();
        else
            OrvixEngine::Debug::LogError(ServiceText("Social network: the initialization failed"), nullptr);
    }
}
