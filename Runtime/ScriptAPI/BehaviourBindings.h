// The engine side of OrvixEngine.Behaviour and OrvixEngine.TarmicBehaviour: enabling and the
// start and stop forms of coroutines.
#pragma once

#include "Scripts/Engine/Object.h"

namespace BehaviourBindings
{
    bool GetEnabled(OrvixEngine::Behaviour* self);
    void SetEnabled(OrvixEngine::Behaviour* self, bool enabled);
    bool GetIsActiveAndEnabled(OrvixEngine::Behaviour* self);

    // Null when the coroutine could not start (logged) or ended in its first step.
    OrvixEngine::Coroutine* StartCoroutineAuto(OrvixEngine::TarmicBehaviour* self, System::Collections::IEnumerator* routine);
    OrvixEngine::Coroutine* StartCoroutine(OrvixEngine::TarmicBehaviour* self, TarmicString* methodName, TarmicObject* value);
    void StopCoroutine(OrvixEngine::TarmicBehaviour* self, TarmicString* methodName);
    void StopCoroutineViaEnumerator(OrvixEngine::TarmicBehaviour* self, System::Collections::IEnumerator* routine);
    void StopCoroutineAuto(OrvixEngine::TarmicBehaviour* self, OrvixEngine::Coroutine* routine);
    void StopAllCoroutines(OrvixEngine::TarmicBehaviour* self);
}
