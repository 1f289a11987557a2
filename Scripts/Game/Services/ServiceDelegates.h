// The delegate types of the services' events and of the game's callbacks to them.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/TarmicDeclare.h"

// An event as a static field with its add and remove methods.
#define GAME_SERVICE_EVENT(Type, name)                                                  \
    TARMIC_STATIC_FIELD(Type*, name, Tarmic::kFieldPrivate)                             \
    TARMIC_METHOD(add_##name)                                                           \
    TARMIC_METHOD(remove_##name)                                                        \
    static void add_##name(Type* handler) { Tarmic::EventAdd(name, handler); }          \
    static void remove_##name(Type* handler) { Tarmic::EventRemove(name, handler); }

namespace Game
{
#define GAME_SERVICE_DELEGATE(Name, ...)                                                          \
    struct Name : Tarmic::TypedDelegate<Name, void __VA_OPT__(, ) __VA_ARGS__>                    \
    {                                                                                             \
        TARMIC_CLASS(Name, System::MulticastDelegate, "Game", #Name, Tarmic::kTypeSealed)         \
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)                                                   \
    };

    GAME_SERVICE_DELEGATE(ServiceEvent)
    GAME_SERVICE_DELEGATE(ServiceCodeEvent, int32_t)
    GAME_SERVICE_DELEGATE(ServiceFlagCodeEvent, bool, int32_t)
    GAME_SERVICE_DELEGATE(ServiceRecordEvent, System::Collections::Hashtable*)
    GAME_SERVICE_DELEGATE(ServiceNotificationEvent, int32_t, TarmicString*, TarmicString*)
    GAME_SERVICE_DELEGATE(ServiceObjectEvent, TarmicObject*)
    GAME_SERVICE_DELEGATE(ServiceTextEvent, TarmicString*)
    GAME_SERVICE_DELEGATE(ServiceTextPairEvent, TarmicString*, TarmicString*)
    // A rewarded video's end: whether it completed, and the reward record or null.
    GAME_SERVICE_DELEGATE(RewardedVideoCallback, bool, TarmicObject*)
    // Whether a login holds.
    GAME_SERVICE_DELEGATE(SocialLoginCallback, bool)
    // A graph result's dictionary, or null.
    GAME_SERVICE_DELEGATE(SocialGraphCallback, System::Collections::Hashtable*)

#undef GAME_SERVICE_DELEGATE
}

TARMIC_EXTERN_TABLE(Game::ServiceEvent)
TARMIC_EXTERN_TABLE(Game::ServiceCodeEvent)
TARMIC_EXTERN_TABLE(Game::ServiceFlagCodeEvent)
TARMIC_EXTERN_TABLE(Game::ServiceRecordEvent)
TARMIC_EXTERN_TABLE(Game::ServiceNotificationEvent)
TARMIC_EXTERN_TABLE(Game::ServiceObjectEvent)
TARMIC_EXTERN_TABLE(Game::ServiceTextEvent)
TARMIC_EXTERN_TABLE(Game::ServiceTextPairEvent)
TARMIC_EXTERN_TABLE(Game::RewardedVideoCallback)
TARMIC_EXTERN_TABLE(Game::SocialLoginCallback)
TARMIC_EXTERN_TABLE(Game::SocialGraphCallback)
