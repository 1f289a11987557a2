#include "Scripts/Game/Services/OnlineLogin.h"

#include <string>

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Game/Services/ServiceEntries.h"
#include "Scripts/Game/Services/ServiceSettings.h"

namespace Game
{
    void OnlineLogin::Awake()
    {
        BackendClient::TitleId = ServiceSettings::GetNamed(ServiceSettings::kBackendTitleId);
        BackendClient::ServerKey = ServiceText("");
    }

    void OnlineLogin::DeviceLogin()
    {
        OrvixEngine::Debug::Log(ServiceText("Online login: signing in with the device id"));
        LoginRequest* request = LoginRequest::New();
        request->DeviceId = OrvixEngine::SystemInfo::get_deviceUniqueIdentifier();
        request->OperatingSystem = OrvixEngine::SystemInfo::get_operatingSystem();
        request->DeviceModel = OrvixEngine::SystemInfo::get_deviceModel();
        request->CreateAccount = true;
        request->HasCreateAccount = true;
        OnlineLogin* self = this;
        BackendClient::LoginWithDeviceId(request, LoginSuccessCallback::FromLambda([self](LoginResult* result) { self->OnLoginSuccess(result); }),
            BackendErrorCallback::FromLambda([self](BackendError* error) { self->OnLoginError(error); }), nullptr);
    }

    void OnlineLogin::OnLoginSuccess(LoginResult* result)
    {
        const std::string line = "Online login: player " + ServiceUtf8(result->PlayerId) + ", newly created: " + (result->NewlyCreated ? "true" : "false");
        OrvixEngine::Debug::Log(ServiceText(line.c_str()));
    }

    void OnlineLogin::OnLoginError(BackendError* error)
    {
        const std::string line = "Online login failed: status " + std::to_string(error->HttpStatus) + ": " + ServiceUtf8(error->ErrorMessage);
        OrvixEngine::Debug::Log(ServiceText(line.c_str()));
    }
}

TARMIC_DEFINE_TABLE(Game::OnlineLogin)
