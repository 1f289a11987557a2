// The engine's object family as scripts see it: every script object bound to an engine object
// derives from OrvixEngine.Object, whose first two fields are the link to the native object.
// Components and behaviours are here too; GameObject, Transform and RectTransform have their own
// headers, which also hold the generic component getters.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Enumerators.h"
#include "Platform/Tarmic/ClassLibrary/SystemType.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicObject.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Scripts/Engine/YieldInstructions.h"

namespace OrvixEngine
{
    struct GameObject;
    struct Transform;

    struct Object : TarmicObject
    {
        TARMIC_CLASS(Object, TarmicObject, "OrvixEngine", "Object")
        TARMIC_FIELD(int32_t, m_InstanceID, Tarmic::kFieldPrivate)
        TARMIC_FIELD(void*, m_CachedPtr, Tarmic::kFieldPrivate)
        TARMIC_METHOD(CompareBaseObjects)
        TARMIC_METHOD(IsNativeObjectAlive)
        TARMIC_METHOD_NAMED("op_Equality", OpEquality)
        TARMIC_METHOD_NAMED("op_Inequality", OpInequality)
        TARMIC_METHOD_NAMED("op_Implicit", OpImplicit)
        TARMIC_METHOD(Equals, Tarmic::kOverride)
        TARMIC_METHOD(GetHashCode, Tarmic::kOverride)
        TARMIC_METHOD(GetInstanceID)
        TARMIC_METHOD(GetCachedPtr)
        TARMIC_METHOD(ToString, Tarmic::kOverride)
        TARMIC_METHOD_NAMED("get_name", GetName)
        TARMIC_METHOD_NAMED("set_name", SetName)
        TARMIC_METHOD_NAMED("set_hideFlags", SetHideFlags)
        TARMIC_METHOD_OVERLOAD(Instantiate, Tarmic::kMethodPublic, Object* (*)(Object*))
        TARMIC_METHOD_OVERLOAD(Destroy, Tarmic::kMethodPublic, void (*)(Object*, float))
        TARMIC_METHOD_OVERLOAD(Destroy, Tarmic::kMethodPublic, void (*)(Object*))
        TARMIC_METHOD_OVERLOAD(DestroyObject, Tarmic::kMethodPublic, void (*)(Object*, float))
        TARMIC_METHOD_OVERLOAD(DestroyObject, Tarmic::kMethodPublic, void (*)(Object*))
        TARMIC_METHOD_OVERLOAD(DestroyImmediate, Tarmic::kMethodPublic, void (*)(Object*, bool))
        TARMIC_METHOD_OVERLOAD(DestroyImmediate, Tarmic::kMethodPublic, void (*)(Object*))
        TARMIC_METHOD(FindObjectsOfType)
        TARMIC_METHOD_OVERLOAD(FindObjectOfType, Tarmic::kMethodPublic, Object* (*)(System::Type*))
        TARMIC_METHOD(DontDestroyOnLoad)

        // Identity by instance ID; a destroyed object (cached pointer zero) compares equal to null.
        static bool CompareBaseObjects(Object* a, Object* b);
        // Raises NullReferenceException for null.
        static bool IsNativeObjectAlive(Object* object);
        static bool OpEquality(Object* a, Object* b) { return CompareBaseObjects(a, b); }
        static bool OpInequality(Object* a, Object* b) { return !CompareBaseObjects(a, b); }
        // True when the object is not null and its native object is alive.
        static bool OpImplicit(Object* object) { return !CompareBaseObjects(object, nullptr); }
        // Anything that is not an engine object counts as null.
        bool Equals(TarmicObject* other);
        int32_t GetHashCode() { return m_InstanceID; }
        int32_t GetInstanceID() { return m_InstanceID; }
        void* GetCachedPtr() { return m_CachedPtr; }
        TarmicString* ToString();
        TarmicString* GetName();
        void SetName(TarmicString* name);
        void SetHideFlags(int32_t flags);

        // ArgumentException for a null source, before the engine is asked.
        static Object* Instantiate(Object* original);
        static void Destroy(Object* object, float delay);
        static void Destroy(Object* object) { Destroy(object, 0.0f); }
        static void DestroyObject(Object* object, float delay);
        static void DestroyObject(Object* object) { DestroyObject(object, 0.0f); }
        // The flag changes nothing: the player's data files are read-only.
        static void DestroyImmediate(Object* object, bool allowDestroyingAssets);
        static void DestroyImmediate(Object* object) { DestroyImmediate(object, false); }
        static Tarmic::Array<Object*>* FindObjectsOfType(System::Type* type);
        // Element 0 of FindObjectsOfType, or null for an empty array.
        static Object* FindObjectOfType(System::Type* type);
        static void DontDestroyOnLoad(Object* target);

        template<class T>
        static T* Instantiate(T* original);
        template<class T>
        static T* FindObjectOfType();
    };

    static_assert(TARMIC_OFFSETOF(Object, m_InstanceID) == Tarmic::kInstanceIDOffset, "the engine reads the instance ID here");
    static_assert(TARMIC_OFFSETOF(Object, m_CachedPtr) == Tarmic::kCachedPtrOffset, "the engine reads the native pointer here");

    // The System.Type of a script class compiled into the build.
    template<class T>
    System::Type* TypeOf()
    {
        return static_cast<System::Type*>(Tarmic::ClassGetSystemType(T::Class()));
    }

    // The generic getters' cast: null stays null, another class raises InvalidCastException.
    template<class T>
    T* CastTo(TarmicObject* object)
    {
        return static_cast<T*>(Tarmic::ObjectCastChecked(object, T::Class()));
    }

    // GetComponent<T> hands the engine the address of the second word; the engine writes the
    // component one pointer width before it, into the first.
    struct CastRecord
    {
        TarmicObject* m_Value;
        void* m_OnePointerFurtherThanValue;
    };

    struct Component : Object
    {
        TARMIC_CLASS(Component, Object, "OrvixEngine", "Component")
        // Declared with base types: Transform and GameObject are defined after this class. The values
        // are always a Transform and a GameObject.
        TARMIC_METHOD_NAMED("get_transform", GetTransformObject)
        TARMIC_METHOD_NAMED("get_gameObject", GetGameObjectObject)
        TARMIC_METHOD_OVERLOAD(GetComponent, Tarmic::kMethodPublic, Component* (Component::*)(System::Type*))
        TARMIC_METHOD_OVERLOAD(GetComponentInChildren, Tarmic::kMethodPublic, Component* (Component::*)(System::Type*))
        TARMIC_METHOD_OVERLOAD(GetComponentInParent, Tarmic::kMethodPublic, Component* (Component::*)(System::Type*))

        Component* GetTransformObject();
        Object* GetGameObjectObject();
        Transform* transform();
        GameObject* gameObject();
        // The game object's forms; a component without a game object raises NullReferenceException.
        Component* GetComponent(System::Type* type);
        Component* GetComponentInChildren(System::Type* type);
        Component* GetComponentInParent(System::Type* type);

        template<class T>
        T* GetComponent();
        template<class T>
        T* GetComponentInChildren();
        template<class T>
        T* GetComponentInParent();
        // Into the list's storage, through the engine's list form.
        template<class T>
        void GetComponents(TarmicObject* list);

        void GetComponentFastPath(System::Type* type, void* oneFurtherThanResultValue);
        void GetComponentsForListInternal(System::Type* searchType, TarmicObject* resultList);
    };

    struct Behaviour : Component
    {
        TARMIC_CLASS(Behaviour, Component, "OrvixEngine", "Behaviour")
        TARMIC_METHOD_NAMED("get_enabled", GetEnabled)
        TARMIC_METHOD_NAMED("set_enabled", SetEnabled)
        TARMIC_METHOD_NAMED("get_isActiveAndEnabled", GetIsActiveAndEnabled)

        bool GetEnabled();
        void SetEnabled(bool enabled);
        bool GetIsActiveAndEnabled();
    };

    // Base of the game's script components.
    struct TarmicBehaviour : Behaviour
    {
        TARMIC_CLASS(TarmicBehaviour, Behaviour, "OrvixEngine", "TarmicBehaviour")
        TARMIC_METHOD_OVERLOAD(StartCoroutine, Tarmic::kMethodPublic, Coroutine* (TarmicBehaviour::*)(System::Collections::IEnumerator*))
        TARMIC_METHOD_OVERLOAD(StartCoroutine, Tarmic::kMethodPublic, Coroutine* (TarmicBehaviour::*)(TarmicString*))
        TARMIC_METHOD_OVERLOAD(StartCoroutine, Tarmic::kMethodPublic, Coroutine* (TarmicBehaviour::*)(TarmicString*, TarmicObject*))
        TARMIC_METHOD_OVERLOAD(StopCoroutine, Tarmic::kMethodPublic, void (TarmicBehaviour::*)(TarmicString*))
        TARMIC_METHOD_OVERLOAD(StopCoroutine, Tarmic::kMethodPublic, void (TarmicBehaviour::*)(System::Collections::IEnumerator*))
        TARMIC_METHOD_OVERLOAD(StopCoroutine, Tarmic::kMethodPublic, void (TarmicBehaviour::*)(Coroutine*))
        TARMIC_METHOD(StopAllCoroutines)

        Coroutine* StartCoroutine(System::Collections::IEnumerator* routine);
        Coroutine* StartCoroutine(TarmicString* methodName) { return StartCoroutine(methodName, nullptr); }
        Coroutine* StartCoroutine(TarmicString* methodName, TarmicObject* value);
        void StopCoroutine(TarmicString* methodName);
        void StopCoroutine(System::Collections::IEnumerator* routine);
        void StopCoroutine(Coroutine* routine);
        void StopAllCoroutines();
    };

    // Script-defined data objects. The constructor binds a native object only when the object was
    // made with new (warned): CreateInstance binds before the constructor runs.
    struct ScriptableObject : Object
    {
        TARMIC_CLASS(ScriptableObject, Object, "OrvixEngine", "ScriptableObject")
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD_OVERLOAD(CreateInstance, Tarmic::kMethodPublic, ScriptableObject* (*)(TarmicString*))
        TARMIC_METHOD_OVERLOAD(CreateInstance, Tarmic::kMethodPublic, ScriptableObject* (*)(System::Type*))

        void Construct();
        // Null, with the error logged, when no script of that class name derives from ScriptableObject.
        static ScriptableObject* CreateInstance(TarmicString* className);
        static ScriptableObject* CreateInstance(System::Type* type);
        template<class T>
        static T* CreateInstance()
        {
            return CastTo<T>(CreateInstance(TypeOf<T>()));
        }
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::Object)
TARMIC_EXTERN_TABLE(OrvixEngine::Component)
TARMIC_EXTERN_TABLE(OrvixEngine::Behaviour)
TARMIC_EXTERN_TABLE(OrvixEngine::TarmicBehaviour)
TARMIC_EXTERN_TABLE(OrvixEngine::ScriptableObject)
