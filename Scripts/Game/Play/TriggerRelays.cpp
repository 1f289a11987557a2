// The two trigger relays.
#include "Scripts/Game/Play/TriggerRelays.h"

namespace Game
{
    namespace
    {
        template<class Handler>
        void Raise(Handler* handlers, OrvixEngine::Collider* other)
        {
            if (handlers != nullptr)
                handlers->Invoke(other);
        }
    }

    void TriggerEnterRelay::AddHandler(TriggerEnterHandler* handler)
    {
        onTrigger = OrvixEngine::CastTo<TriggerEnterHandler>(System::Delegate::Combine(onTrigger, handler));
    }

    void TriggerEnterRelay::RemoveHandler(TriggerEnterHandler* handler)
    {
        onTrigger = OrvixEngine::CastTo<TriggerEnterHandler>(System::Delegate::Remove(onTrigger, handler));
    }

    void TriggerEnterRelay::OnTriggerEnter(OrvixEngine::Collider* other)
    {
        Raise(onTrigger, other);
    }

    void TriggerRelay::AddHandler(TriggerHandler* handler)
    {
        onTrigger = OrvixEngine::CastTo<TriggerHandler>(System::Delegate::Combine(onTrigger, handler));
    }

    void TriggerRelay::RemoveHandler(TriggerHandler* handler)
    {
        onTrigger = OrvixEngine::CastTo<TriggerHandler>(System::Delegate::Remove(onTrigger, handler));
    }

    void TriggerRelay::OnTriggerEnter(OrvixEngine::Collider* other)
    {
        Raise(onTrigger, other);
    }

    void TriggerRelay::OnTriggerStay(OrvixEngine::Collider* other)
    {
        Raise(onTrigger, other);
    }
}

TARMIC_DEFINE_TABLE(Game::TriggerEnterHandler)
TARMIC_DEFINE_TABLE(Game::TriggerHandler)
TARMIC_DEFINE_TABLE(Game::TriggerEnterRelay)
TARMIC_DEFINE_TABLE(Game::TriggerRelay)
