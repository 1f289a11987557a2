// The duel of the play screen: a press on either control before its time runs out wins.
#include "Scripts/Game/Menus/PlayScreen.h"

#include "Scripts/Engine/Time.h"
#include "Scripts/Game/GameEvents.h"

namespace Game
{
    namespace
    {
        void Subscribe(GameEventHub* hub, GameEventHandler* handler, bool on)
        {
            if (hub == nullptr || !OrvixEngine::Object::IsNativeObjectAlive(hub))
                return;
            if (on)
                hub->add_Pressed(handler);
            else
                hub->remove_Pressed(handler);
        }
    }

    void PlayScreen::StartDuel(PlayerController* player, EnemyController* enemy)
    {
        duelPlayer = player;
        duelEnemy = enemy;
        elapsed = 0.0f;
        if (pressHandler == nullptr)
        {
            PlayScreen* self = this;
            pressHandler = GameEventHandler::FromLambda([self] { self->OnControlPressed(); });
        }
        if (!dueling)
        {
            Subscribe(leftHub, pressHandler, true);
            Subscribe(rightHub, pressHandler, true);
        }
        dueling = true;
    }

    void PlayScreen::Update()
    {
        if (!dueling)
            return;
        elapsed += OrvixEngine::Time::get_deltaTime();
        if (elapsed >= kDuelTime)
            EndDuel(false);
    }

    void PlayScreen::OnControlPressed()
    {
        if (dueling)
            EndDuel(true);
    }

    void PlayScreen::EndDuel(bool won)
    {
        dueling = false;
        Subscribe(leftHub, pressHandler, false);
        Subscribe(rightHub, pressHandler, false);
        if (onDuelOver != nullptr)
            onDuelOver->Invoke(won);
    }

    void PlayScreen::add_DuelOver(DuelOverEvent* handler) { onDuelOver = CombinedEvent(onDuelOver, handler); }
    void PlayScreen::remove_DuelOver(DuelOverEvent* handler) { onDuelOver = RemovedEvent(onDuelOver, handler); }
}
