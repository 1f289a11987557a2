// Adding and removing a handler of a multicast event field, as the game's add and remove
// operations do.
#pragma once

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Scripts/Engine/Object.h"

namespace Game
{
    template<class E>
    E* CombinedEvent(E* event, E* handler)
    {
        return OrvixEngine::CastTo<E>(System::Delegate::Combine(event, handler));
    }

    template<class E>
    E* RemovedEvent(E* event, E* handler)
    {
        return OrvixEngine::CastTo<E>(System::Delegate::Remove(event, handler));
    }
}
