// Engine objects, components and behaviours as scripts see them: identity, names, cloning and
// destruction, and the component and coroutine calls into the engine.
#include "Scripts/Engine/Object.h"

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "Scripts/Engine/Transform.h"

namespace OrvixEngine
{
    // Implements the script side of engine objects: identity is decided here from the two fields
    // of Object, and nearly everything else is handed to the engine through CallInternal. A script
    // object can outlive its native object, so comparison treats a cleared m_CachedPtr as null.
    // Component lookups by type go through the owning game object, which must exist, while the
    // fast path and the list form call the engine directly with the component.
    bool Object::CompareBaseObjects(Object* a, Object* b)
    {
        // Must come first: the next two tests each read a field of the other operand, which is
        // only valid once both being null is ruled out.
        if (a == nullptr && b == nullptr)
            return true;
        if (b == nullptr)
            return a->m_CachedPtr == nullptr;
        if (a == nullptr)
            return b->m_CachedPtr == nullptr;
        // With two real references only the IDs count, not the native pointers. Destroyed objects
        // with IDs 42 and 43 each equal null, yet they do not equal each other.
        return a->m_InstanceID == b->m_InstanceID;
    }

    bool Object::IsNativeObjectAlive(Object* object)
    {
        // Unlike the comparison operators and OpImplicit, which accept null, this needs a real
        // object because it reads the field directly.
        if (object == nullptr)
            Tarmic::RaiseNullReference();
        return object->m_CachedPtr != nullptr;
    }

    bool Object::Equals(TarmicObject* other)
    {
        // For an object of a foreign class the comparison becomes this against null, so the result
        // depends on m_CachedPtr alone: false while the native object lives, true once it is gone.
        Object* engineObject = Tarmic::ObjectIsInstanceOf(other, Class()) ? static_cast<Object*>(other) : nullptr;
        return CompareBaseObjects(this, engineObject);
    }

    TarmicString* Object::ToString()
    {
        return CallInternal<InternalCalls::Object_ToString>(this);
    }

    TarmicString* Object::GetName()
    {
        return CallInternal<InternalCalls::Object_get_name>(this);
    }

    void Object::SetName(TarmicString* name)
    {
        CallInternal<InternalCalls::Object_set_name>(this, name);
    }

    void Object::SetHideFlags(int32_t flags)
    {
        CallInternal<InternalCalls::Object_set_hideFlags>(this, flags);
    }

    Object* Object::Instantiate(Object* original)
    {
        if (original == nullptr)
            Tarmic::RaiseArgument("Instantiate needs an object to copy, not null.");
        return CallInternal<InternalCalls::Object_Internal_CloneSingle>(original);
    }

    // Does not touch m_CachedPtr itself. The object starts to compare equal to null only when that
    // field becomes zero, not merely because this was called.
    void Object::Destroy(Object* object, float delay)
    {
        CallInternal<InternalCalls::Object_Destroy>(object, delay);
    }

    void Object::DestroyObject(Object* object, float delay)
    {
        CallInternal<InternalCalls::Object_DestroyObject>(object, delay);
    }

    void Object::DestroyImmediate(Object* object, bool allowDestroyingAssets)
    {
        CallInternal<InternalCalls::Object_DestroyImmediate>(object, allowDestroyingAssets);
    }

    Tarmic::Array<Object*>* Object::FindObjectsOfType(System::Type* type)
    {
        return CallInternal<InternalCalls::Object_FindObjectsOfType>(type);
    }

    Object* Object::FindObjectOfType(System::Type* type)
    {
        // The whole array is built even though one element is used, so this costs as much as
        // FindObjectsOfType.
        Tarmic::Array<Object*>* objects = FindObjectsOfType(type);
        // A null array is an error and raises, while an empty one is the normal result for no
        // match and yields null below.
        if (objects == nullptr)
            Tarmic::RaiseNullReference();
        return objects->Length() > 0 ? (*objects)[0] : nullptr;
    }

    void Object::DontDestroyOnLoad(Object* target)
    {
        CallInternal<InternalCalls::Object_DontDestroyOnLoad>(target);
    }

    // ---- Component ----

    Component* Component::GetTransformObject()
    {
        return CallInternal<InternalCalls::Component_get_transform>(this);
    }

    Object* Component::GetGameObjectObject()
    {
        return CallInternal<InternalCalls::Component_get_gameObject>(this);
    }

    // Makes the same engine call as GetTransformObject, but returns the derived type for use from
    // C++.
    Transform* Component::transform()
    {
        return CallInternal<InternalCalls::Component_get_transform>(this);
    }

    GameObject* Component::gameObject()
    {
        return CallInternal<InternalCalls::Component_get_gameObject>(this);
    }

    namespace
    {
        // Shared by the three lookups below. It checks the owner before they call a member on it,
        // so a missing game object surfaces as a script exception instead of a call through a null
        // pointer.
        GameObject* GameObjectOrRaise(Component* component)
        {
            GameObject* owner = component->gameObject();
            if (owner == nullptr)
                Tarmic::RaiseNullReference();
            return owner;
        }
    }

    Component* Component::GetComponent(System::Type* type)
    {
        return GameObjectOrRaise(this)->GetComponent(type);
    }

    Component* Component::GetComponentInChildren(System::Type* type)
    {
        return GameObjectOrRaise(this)->GetComponentInChildren(type);
    }

    Component* Component::GetComponentInParent(System::Type* type)
    {
        return GameObjectOrRaise(this)->GetComponentInParent(type);
    }

    // The second argument is the address one pointer past the result, as CastRecord lays it out.
    // With 8-byte pointers, passing record + 8 makes the engine write the component at record + 0;
    // passing the address of the result itself would overwrite the word before it.
    void Component::GetComponentFastPath(System::Type* type, void* oneFurtherThanResultValue)
    {
        CallInternal<InternalCalls::Component_GetComponentFastPath>(this, type, oneFurtherThanResultValue);
    }

    // The list arrives as a plain TarmicObject, so the compiler cannot tie its element type to
    // searchType; the caller has to keep the two in step.
    void Component::GetComponentsForListInternal(System::Type* searchType, TarmicObject* resultList)
    {
        CallInternal<InternalCalls::Component_GetComponentsForListInternal>(this, searchType, resultList);
    }

    // ---- Behaviour ----

    bool Behaviour::GetEnabled()
    {
        return CallInternal<InternalCalls::Behaviour_get_enabled>(this);
    }

    void Behaviour::SetEnabled(bool enabled)
    {
        CallInternal<InternalCalls::Behaviour_set_enabled>(this, enabled);
    }

    bool Behaviour::GetIsActiveAndEnabled()
    {
        return CallInternal<InternalCalls::Behaviour_get_isActiveAndEnabled>(this);
    }

    Coroutine* TarmicBehaviour::StartCoroutine(System::Collections::IEnumerator* routine)
    {
        return CallInternal<InternalCalls::TarmicBehaviour_StartCoroutine_Auto>(this, routine);
    }

    // The overload that takes only a name arrives here with a null value.
    Coroutine* TarmicBehaviour::StartCoroutine(TarmicString* methodName, TarmicObject* value)
    {
        return CallInternal<InternalCalls::TarmicBehaviour_StartCoroutine>(this, methodName, value);
    }

    // Stopping by name, by enumerator and by Coroutine are three different engine calls, picked by
    // the argument's static type. A bare nullptr would be ambiguous among them.
    void TarmicBehaviour::StopCoroutine(TarmicString* methodName)
    {
        CallInternal<InternalCalls::TarmicBehaviour_StopCoroutine>(this, methodName);
    }

    void TarmicBehaviour::StopCoroutine(System::Collections::IEnumerator* routine)
    {
        CallInternal<InternalCalls::TarmicBehaviour_StopCoroutineViaEnumerator_Auto>(this, routine);
    }

    void TarmicBehaviour::StopCoroutine(Coroutine* routine)
    {
        CallInternal<InternalCalls::TarmicBehaviour_StopCoroutine_Auto>(this, routine);
    }

    void TarmicBehaviour::StopAllCoroutines()
    {
        CallInternal<InternalCalls::TarmicBehaviour_StopAllCoroutines>(this);
    }
}

// Defines the tables that Object.h declares with TARMIC_EXTERN_TABLE. A class added to that header
// needs its own line here, and in one source file only.
TARMIC_DEFINE_TABLE(OrvixEngine::Object)
TARMIC_DEFINE_TABLE(OrvixEngine::Component)
TARMIC_DEFINE_TABLE(OrvixEngine::Behaviour)
TARMIC_DEFINE_TABLE(OrvixEngine::TarmicBehaviour)
TARMIC_DEFINE_TABLE(OrvixEngine::ScriptableObject)
