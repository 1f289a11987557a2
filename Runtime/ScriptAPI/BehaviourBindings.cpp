// Behaviours and coroutines reached from script.
#include "Runtime/ScriptAPI/BehaviourBindings.h"

#include <string>

#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"
#include "Runtime/Tarmic/Coroutine.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"

namespace
{
    // Resolves script behaviours to their native objects and forwards enabling and coroutine calls
    // to them. Starting a coroutine, and stopping one by enumerator or by record, goes through
    // ScriptBehaviourOf, which raises an argument exception for an object of another class.
    // Stopping by name and stopping all do nothing for such an object. Where a routine or method
    // name is checked for null, that happens before the behaviour is resolved, so the null is
    // reported first.
    const char* const kStartRefused = "Coroutines can only be started from a TarmicBehaviour";
    const char* const kStopRefused = "Coroutines can only be stopped on a TarmicBehaviour";

    ::TarmicBehaviour& ScriptBehaviourOf(OrvixEngine::TarmicBehaviour* self, const char* refusal)
    {
        // Resolved as a plain Object so that the class can be tested first; the static_cast below
        // checks nothing itself.
        Object* native = ScriptingObjectToNative<Object>(self);
        if (!native->IsDerivedFromClassID(::TarmicBehaviour::kClassID))
            RaiseArgumentException("%s", refusal);
        return *static_cast<::TarmicBehaviour*>(native);
    }

    OrvixEngine::Coroutine* Wrapped(::Coroutine* coroutine)
    {
        // A null wrapper stays null through both casts.
        return static_cast<OrvixEngine::Coroutine*>(static_cast<TarmicObject*>(WrapCoroutine(coroutine)));
    }
}

namespace BehaviourBindings
{
    bool GetEnabled(OrvixEngine::Behaviour* self)
    {
        return ScriptingObjectToNative<Behaviour>(self)->GetEnabled();
    }

    void SetEnabled(OrvixEngine::Behaviour* self, bool enabled)
    {
        ScriptingObjectToNative<Behaviour>(self)->SetEnabled(enabled);
    }

    bool GetIsActiveAndEnabled(OrvixEngine::Behaviour* self)
    {
        // Asks whether the behaviour is added to its manager, not for the flag that GetEnabled
        // reports.
        return ScriptingObjectToNative<Behaviour>(self)->IsAddedToManager();
    }

    OrvixEngine::Coroutine* StartCoroutineAuto(OrvixEngine::TarmicBehaviour* self, System::Collections::IEnumerator* routine)
    {
        ScriptingCheckNotNull(routine);
        ::TarmicBehaviour& behaviour = ScriptBehaviourOf(self, kStartRefused);
        return Wrapped(StartCoroutineFromEnumerator(behaviour, ToScriptingObject(routine)));
    }

    OrvixEngine::Coroutine* StartCoroutine(OrvixEngine::TarmicBehaviour* self, TarmicString* methodName, TarmicObject* value)
    {
        ScriptingCheckNotNull(methodName);
        ::TarmicBehaviour& behaviour = ScriptBehaviourOf(self, kStartRefused);
        // The local string keeps the characters alive while StartCoroutineByName reads the pointer
        // from c_str.
        const std::string name = ScriptStringArgument(methodName);
        return Wrapped(StartCoroutineByName(behaviour, name.c_str(), ToScriptingObject(value)));
    }

    void StopCoroutine(OrvixEngine::TarmicBehaviour* self, TarmicString* methodName)
    {
        Object* native = ScriptingObjectToNative<Object>(self);
        if (!native->IsDerivedFromClassID(::TarmicBehaviour::kClassID))
            return;
        StopCoroutineByName(*static_cast<::TarmicBehaviour*>(native), ScriptStringArgument(methodName).c_str());
    }

    void StopCoroutineViaEnumerator(OrvixEngine::TarmicBehaviour* self, System::Collections::IEnumerator* routine)
    {
        ScriptingCheckNotNull(routine);
        StopCoroutineByEnumerator(ScriptBehaviourOf(self, kStopRefused), ToScriptingObject(routine));
    }

    void StopCoroutineAuto(OrvixEngine::TarmicBehaviour* self, OrvixEngine::Coroutine* routine)
    {
        // One check covers a null Coroutine object and one without a record; the conditional keeps
        // a null routine from being dereferenced.
        ScriptingCheckNotNull(routine != nullptr ? routine->m_Ptr : nullptr);
        StopCoroutineByRecord(ScriptBehaviourOf(self, kStopRefused), static_cast<::Coroutine*>(routine->m_Ptr));
    }

    void StopAllCoroutines(OrvixEngine::TarmicBehaviour* self)
    {
        Object* native = ScriptingObjectToNative<Object>(self);
        // The leading :: on the call names the native function, not this binding of the same name.
        if (native->IsDerivedFromClassID(::TarmicBehaviour::kClassID))
            ::StopAllCoroutines(*static_cast<::TarmicBehaviour*>(native));
    }
}
