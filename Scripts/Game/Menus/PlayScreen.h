// The in-play screen and its duel: once started, a press on either control within the duel's time
// wins it; the duel-over event reports the result.
#pragma once

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/Play/GameEventHub.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Game/Rink/EnemyController.h"

namespace Game
{
    typedef System::Action1<bool> DuelOverEvent;

    struct PlayScreen : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(PlayScreen, OrvixEngine::TarmicBehaviour, "Game", "PlayScreen")
        TARMIC_FIELD(GameEventHub*, leftHub, Tarmic::kFieldPublic)
        TARMIC_FIELD(GameEventHub*, rightHub, Tarmic::kFieldPublic)
        TARMIC_FIELD(PlayerController*, duelPlayer, Tarmic::kFieldPrivate)
        TARMIC_FIELD(EnemyController*, duelEnemy, Tarmic::kFieldPrivate)
        TARMIC_FIELD(DuelOverEvent*, onDuelOver, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GameEventHandler*, pressHandler, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, elapsed, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, dueling, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(StartDuel)
        TARMIC_METHOD(OnControlPressed)
        TARMIC_METHOD(IsDueling)
        TARMIC_METHOD(add_DuelOver)
        TARMIC_METHOD(remove_DuelOver)

        static constexpr float kDuelTime = 3.0f;

        void Update();
        void StartDuel(PlayerController* player, EnemyController* enemy);
        void OnControlPressed();
        bool IsDueling() { return dueling; }
        void add_DuelOver(DuelOverEvent* handler);
        void remove_DuelOver(DuelOverEvent* handler);

        void EndDuel(bool won);
    };
}
