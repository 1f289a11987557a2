// OrvixEngine.GameObject, and the generic component getters of components and game objects, which
// need both classes.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"

namespace OrvixEngine
{
    // The value SendMessage passes on; the engine does not read it.
    enum class SendMessageOptions : int32_t
    {
        RequireReceiver = 0,
        DontRequireReceiver = 1,
    };
    TARMIC_ENUM(SendMessageOptions, "OrvixEngine", "SendMessageOptions", { "RequireReceiver", 0 }, { "DontRequireReceiver", 1 })

    struct GameObject : Object
    {
        TARMIC_CLASS(GameObject, Object, "OrvixEngine", "GameObject", Tarmic::kTypeSealed)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_CONSTRUCTOR(ConstructNamed)
        TARMIC_METHOD_NAMED("get_transform", GetTransform)
        TARMIC_METHOD_NAMED("get_gameObject", GetGameObject)
        TARMIC_METHOD_NAMED("get_layer", GetLayer)
        TARMIC_METHOD_NAMED("set_layer", SetLayer)
        TARMIC_METHOD_NAMED("get_activeSelf", GetActiveSelf)
        TARMIC_METHOD_NAMED("get_activeInHierarchy", GetActiveInHierarchy)
        TARMIC_METHOD(SetActive)
        TARMIC_METHOD_OVERLOAD(SendMessage, Tarmic::kMethodPublic, void (GameObject::*)(TarmicString*, TarmicObject*, SendMessageOptions))
        TARMIC_METHOD_OVERLOAD(SendMessage, Tarmic::kMethodPublic, void (GameObject::*)(TarmicString*, TarmicObject*))
        TARMIC_METHOD_OVERLOAD(AddComponent, Tarmic::kMethodPublic, Component* (GameObject::*)(System::Type*))
        TARMIC_METHOD_OVERLOAD(GetComponent, Tarmic::kMethodPublic, Component* (GameObject::*)(System::Type*))
        TARMIC_METHOD_OVERLOAD(GetComponentInChildren, Tarmic::kMethodPublic, Component* (GameObject::*)(System::Type*))
        TARMIC_METHOD_OVERLOAD(GetComponentInParent, Tarmic::kMethodPublic, Component* (GameObject::*)(System::Type*))
        TARMIC_METHOD(Find)

        // "New Game Object" with its transform.
        void Construct() { ConstructNamed(nullptr); }
        void ConstructNamed(TarmicString* name);
        Transform* GetTransform();
        GameObject* GetGameObject() { return this; }
        int32_t GetLayer();
        // Outside 0 to 31: logged, unchanged.
        void SetLayer(int32_t layer);
        bool GetActiveSelf();
        bool GetActiveInHierarchy();
        void SetActive(bool value);
        void SendMessage(TarmicString* methodName, TarmicObject* value, SendMessageOptions options);
        void SendMessage(TarmicString* methodName, TarmicObject* value) { SendMessage(methodName, value, SendMessageOptions::RequireReceiver); }
        Component* AddComponent(System::Type* type);
        // Moves on every AddComponent (before the component's own callbacks run and after them): a
        // walk that keeps the components it found on objects looks again once it moved.
        static uint64_t GetComponentAdditions() { return s_ComponentAdditions; }
        Component* GetComponent(System::Type* type);
        // Depth first, parents before children; inactive game objects contribute nothing.
        Component* GetComponentInChildren(System::Type* type);
        // This game object, then each ancestor; inactive ones contribute nothing.
        Component* GetComponentInParent(System::Type* type);
        // A path through the hierarchy, as the engine's transform search reads it.
        static GameObject* Find(TarmicString* name);

        // The search of the engine's GetComponentsInternal.
        Tarmic::Array<Component*>* GetComponentsInternal(System::Type* type, bool useSearchTypeAsArrayReturnType, bool recursive, bool includeInactive,
            bool reverse, TarmicObject* resultList);

        static inline uint64_t s_ComponentAdditions = 0;

        template<class T>
        T* GetComponent()
        {
            CastRecord record = {};
            GetComponentFastPath(TypeOf<T>(), &record.m_OnePointerFurtherThanValue);
            return static_cast<T*>(record.m_Value);
        }
        template<class T>
        T* AddComponent()
        {
            return CastTo<T>(AddComponent(TypeOf<T>()));
        }
        template<class T>
        T* GetComponentInChildren()
        {
            return CastTo<T>(GetComponentInChildren(TypeOf<T>()));
        }
        template<class T>
        T* GetComponentInParent()
        {
            return CastTo<T>(GetComponentInParent(TypeOf<T>()));
        }
        template<class T>
        Tarmic::Array<T*>* GetComponents()
        {
            return reinterpret_cast<Tarmic::Array<T*>*>(GetComponentsInternal(TypeOf<T>(), true, false, true, false, nullptr));
        }
        template<class T>
        void GetComponents(System::Collections::Generic::List<T*>* list)
        {
            GetComponentsInternal(TypeOf<T>(), false, false, true, false, list);
        }
        template<class T>
        Tarmic::Array<T*>* GetComponentsInChildren(bool includeInactive)
        {
            return reinterpret_cast<Tarmic::Array<T*>*>(GetComponentsInternal(TypeOf<T>(), true, true, includeInactive, false, nullptr));
        }
        template<class T>
        void GetComponentsInChildren(bool includeInactive, System::Collections::Generic::List<T*>* list)
        {
            GetComponentsInternal(TypeOf<T>(), true, true, includeInactive, false, list);
        }
        template<class T>
        void GetComponentsInParent(bool includeInactive, System::Collections::Generic::List<T*>* list)
        {
            GetComponentsInternal(TypeOf<T>(), true, true, includeInactive, true, list);
        }

    private:
        void GetComponentFastPath(System::Type* type, void* oneFurtherThanResultValue);
    };

    // ---- the generic members declared with the other classes ----

    template<class T>
    T* Object::Instantiate(T* original)
    {
        return CastTo<T>(Instantiate(static_cast<Object*>(original)));
    }

    template<class T>
    T* Object::FindObjectOfType()
    {
        return CastTo<T>(FindObjectOfType(TypeOf<T>()));
    }

    template<class T>
    T* Component::GetComponent()
    {
        CastRecord record = {};
        GetComponentFastPath(TypeOf<T>(), &record.m_OnePointerFurtherThanValue);
        return static_cast<T*>(record.m_Value);
    }

    template<class T>
    T* Component::GetComponentInChildren()
    {
        return CastTo<T>(GetComponentInChildren(TypeOf<T>()));
    }

    template<class T>
    T* Component::GetComponentInParent()
    {
        return CastTo<T>(GetComponentInParent(TypeOf<T>()));
    }

    template<class T>
    void Component::GetComponents(TarmicObject* list)
    {
        GetComponentsForListInternal(TypeOf<T>(), list);
    }
}

TARMIC_EXTERN_TABLE(OrvixEngine::GameObject)
