// The event hub's subscriptions and raises.
#include "Scripts/Game/Play/GameEventHub.h"

#include "Scripts/Game/GameEvents.h"

namespace Game
{
    namespace
    {
        // The three raises end here. A field is null until its first subscription, so the check
        // has to come before Invoke is called through it.
        void Raise(GameEventHandler* handlers)
        {
            if (handlers != nullptr)
                handlers->Invoke();
        }
    }

    // The result is assigned back to the field, because the field is the list that the next raise
    // invokes. Removal works the same way, and a field that becomes null again simply makes its
    // raise do nothing.
    void GameEventHub::add_Triggered(GameEventHandler* handler) { Triggered = CombinedEvent(Triggered, handler); }
    void GameEventHub::remove_Triggered(GameEventHandler* handler) { Triggered = RemovedEvent(Triggered, handler); }
    void GameEventHub::add_Pressed(GameEventHandler* handler) { Pressed = CombinedEvent(Pressed, handler); }
    void GameEventHub::remove_Pressed(GameEventHandler* handler) { Pressed = RemovedEvent(Pressed, handler); }
    void GameEventHub::add_Released(GameEventHandler* handler) { Released = CombinedEvent(Released, handler); }
    void GameEventHub::remove_Released(GameEventHandler* handler) { Released = RemovedEvent(Released, handler); }

    void GameEventHub::RaiseTriggered() { Raise(Triggered); }
    void GameEventHub::RaisePressed() { Raise(Pressed); }
    void GameEventHub::RaiseReleased() { Raise(Released); }
}

TARMIC_DEFINE_TABLE(Game::GameEventHandler)
TARMIC_DEFINE_TABLE(Game::GameEventHub)
