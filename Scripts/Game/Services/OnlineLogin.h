// Signs the device in to the online backend when its scene starts, creating the account on first
// use; both outcomes are only logged.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/Services/BackendClient.h"

namespace Game
{
    struct OnlineLogin : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(OnlineLogin, OrvixEngine::TarmicBehaviour, "Game", "OnlineLogin")
        TARMIC_METHOD(Awake)
        TARMIC_METHOD_NAMED("Start", DeviceLogin)
        TARMIC_METHOD(DeviceLogin)
        TARMIC_METHOD(OnLoginSuccess)
        TARMIC_METHOD(OnLoginError)

        // The client's settings: the game's title id and an empty second key.
        void Awake();
        void DeviceLogin();
        void OnLoginSuccess(LoginResult* result);
        void OnLoginError(BackendError* error);
    };
}

TARMIC_EXTERN_TABLE(Game::OnlineLogin)
