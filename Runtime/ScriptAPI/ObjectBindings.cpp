// Objects, components and game objects reached from script.
#include "Runtime/ScriptAPI/ObjectBindings.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Clone/CloneObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/DontDestroyOnLoad.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/ComponentQueries.h"
#include "Runtime/Tarmic/ScriptObjectDestroy.h"
#include "Runtime/Tarmic/ScriptObjectQueries.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicBehaviourMessages.h"

namespace
{
    // The type queries take the type as a plain script object, so each binding passes its
    // System::Type through here.
    ScriptingObjectPtr AsScriptingType(System::Type* type)
    {
        return ToScriptingObject(type);
    }

    // Takes a reference, so a caller that may have no game object must test for null first, as
    // ComponentGetTransform does.
    OrvixEngine::Transform* TransformOf(::GameObject& gameObject)
    {
        return AsScript<OrvixEngine::Transform>(GetOrCreateScriptingObject(gameObject.GetTransformPtr()));
    }

    // The single-component lookup, written through the cast record.
    void WriteFastPathResult(::GameObject* gameObject, System::Type* type, void* oneFurtherThanResultValue)
    {
        // The address passed in lies one pointer past the result slot, so the slot is found by
        // stepping back. With 8-byte pointers, an argument of 0x1008 means the result goes to
        // 0x1000. The slot must directly precede that address, or other memory is overwritten.
        ScriptingObjectPtr* result = reinterpret_cast<ScriptingObjectPtr*>(static_cast<char*>(oneFurtherThanResultValue) - sizeof(void*));
        *result = gameObject != nullptr ? GetComponentByType(*gameObject, AsScriptingType(type)) : nullptr;
    }
}

namespace ObjectBindings
{
    OrvixEngine::Object* CloneSingle(OrvixEngine::Object* original)
    {
        ::Object* copy = CloneObject(ScriptingObjectToNative<::Object>(original));
        // The copy is a native object first; its script object is looked up or made only now, for
        // the return value.
        return AsScript<OrvixEngine::Object>(GetOrCreateScriptingObject(copy));
    }

    void Destroy(OrvixEngine::Object* object, float delay)
    {
        // Passes the instance ID and not the native pointer: an ID does not dangle if the object
        // goes away before the delay ends. A null reference becomes ID 0.
        DestroyObjectDelayed(object != nullptr ? object->m_InstanceID : 0, delay);
    }

    // Reads the cached pointer directly, so a null reference and a script object with no native
    // object both reach the engine as null.
    void DestroyImmediate(OrvixEngine::Object* object, bool allowDestroyingAssets)
    {
        ::DestroyImmediate(object != nullptr ? static_cast<::Object*>(object->m_CachedPtr) : nullptr, allowDestroyingAssets);
    }

    Tarmic::Array<OrvixEngine::Object*>* FindObjectsOfType(System::Type* type)
    {
        // The search flag is fixed here, so a script cannot widen the search through this call.
        return AsScript<Tarmic::Array<OrvixEngine::Object*>>(FindAllObjectsOfType(AsScriptingType(type), kFindObjectsActiveInScene));
    }

    TarmicString* GetName(OrvixEngine::Object* self)
    {
        return ScriptStringResult(ScriptingObjectToNative<::Object>(self)->GetName());
    }

    void SetName(OrvixEngine::Object* self, TarmicString* name)
    {
        ::Object* native = ScriptingObjectToNative<::Object>(self);
        // The converted string is a temporary, so the character pointer is valid only during this
        // call.
        native->SetName(ScriptStringArgument(name).c_str());
    }

    void DontDestroyOnLoad(OrvixEngine::Object* target)
    {
        // A null reference or a script object with no native object is ignored without an
        // exception.
        if (target != nullptr && target->m_CachedPtr != nullptr)
            ::DontDestroyOnLoad(static_cast<::Object*>(target->m_CachedPtr));
    }

    void SetHideFlags(OrvixEngine::Object* self, int32_t flags)
    {
        // The cast keeps the bit pattern, so -1 from script sets all 32 bits.
        ScriptingObjectToNative<::Object>(self)->SetHideFlags(static_cast<uint32_t>(flags));
    }

    // Reads the cached pointer itself so that a null or unbound object yields the text "null"
    // instead of an exception, which keeps it usable in log messages.
    TarmicString* ToString(OrvixEngine::Object* self)
    {
        ::Object* native = self != nullptr ? static_cast<::Object*>(self->m_CachedPtr) : nullptr;
        if (native == nullptr)
            return ScriptStringResult("null");
        std::string className;
        // The class ID is compared exactly before the downcast; an object with another ID is
        // described by its native class name.
        TarmicBehaviour* behaviour = native->GetClassIDVirtual() == TarmicBehaviour::kClassID ? static_cast<TarmicBehaviour*>(native) : nullptr;
        // A behaviour without a script class also falls back to the native name.
        if (behaviour != nullptr && behaviour->GetScriptClass() != nullptr)
            className = ScriptingClassGetName(behaviour->GetScriptClass());
        else
            className = std::string("OrvixEngine.") + native->GetClassName();
        // An object named "Door" whose native class name is "Transform" gives "Door
        // (OrvixEngine.Transform)"; a behaviour with script class "Mover" gives "Door (Mover)",
        // without the prefix.
        return ScriptStringResult(std::string(native->GetName()) + " (" + className + ")");
    }

    OrvixEngine::Transform* ComponentGetTransform(OrvixEngine::Component* self)
    {
        ::GameObject* gameObject = ScriptingObjectToNative<::Component>(self)->GetGameObjectPtr();
        // Has to come before TransformOf, which takes a reference and so cannot be given a missing
        // game object.
        if (gameObject == nullptr)
            RaiseOrvixException("The component is not attached to any game object!");
        return TransformOf(*gameObject);
    }

    OrvixEngine::GameObject* ComponentGetGameObject(OrvixEngine::Component* self)
    {
        return AsScript<OrvixEngine::GameObject>(GetOrCreateScriptingObject(ScriptingObjectToNative<::Component>(self)->GetGameObjectPtr()));
    }

    // Returns its result through the caller's record instead of a return value. A component with
    // no native object raises, while one that has no game object just yields null.
    void ComponentGetComponentFastPath(OrvixEngine::Component* self, System::Type* type, void* oneFurtherThanResultValue)
    {
        ::Component* native = self != nullptr ? static_cast<::Component*>(self->m_CachedPtr) : nullptr;
        if (native == nullptr)
        {
            // The slot is written before raising, since control does not come back afterwards; the
            // caller's record then holds null and not whatever was there before.
            WriteFastPathResult(nullptr, type, oneFurtherThanResultValue);
            RaiseNullReferenceExceptionForObject(ToScriptingObject(self));
        }
        WriteFastPathResult(native->GetGameObjectPtr(), type, oneFurtherThanResultValue);
    }

    // Fills the list the script supplied and drops what FindComponents returns. Unlike the fast
    // path, a component without a game object raises here.
    void ComponentGetComponentsForList(OrvixEngine::Component* self, System::Type* type, TarmicObject* resultList)
    {
        ComponentSearchRequest request;
        request.gameObject = ScriptingObjectToNative<::Component>(self)->GetGameObjectPtr();
        if (request.gameObject == nullptr)
            RaiseNullReferenceExceptionForObject(ToScriptingObject(self));
        request.type = AsScriptingType(type);
        request.resultList = ToScriptingObject(resultList);
        // Inactive components are asked for explicitly; the request fields not assigned here keep
        // their defaults.
        request.includeInactive = true;
        FindComponents(request);
    }

    void CreateGameObject(OrvixEngine::GameObject* self, TarmicString* name)
    {
        // Kept in a named variable because the character pointer taken from it is used in the next
        // statement. A null name is passed on as null, so it stays distinct from an empty one.
        const std::string text = ScriptStringArgument(name);
        ::GameObject* gameObject = CreateGameObjectForScript(name != nullptr ? text.c_str() : nullptr);
        // The script object already exists, so the new native object is bound to it.
        // GetOrCreateScriptingObject is not used here because it would supply a script object of
        // its own choosing.
        BindScriptingObject(ToScriptingObject(self), gameObject);
    }

    OrvixEngine::Component* GameObjectGetComponent(OrvixEngine::GameObject* self, System::Type* type)
    {
        // The lookup already returns a script object, so it only needs the cast to the declared
        // type.
        return AsScript<OrvixEngine::Component>(GetComponentByType(*ScriptingObjectToNative<::GameObject>(self), AsScriptingType(type)));
    }

    void GameObjectGetComponentFastPath(OrvixEngine::GameObject* self, System::Type* type, void* oneFurtherThanResultValue)
    {
        ::GameObject* native = self != nullptr ? static_cast<::GameObject*>(self->m_CachedPtr) : nullptr;
        if (native == nullptr)
        {
            // Null is stored before the raise for the same reason as in
            // ComponentGetComponentFastPath.
            WriteFastPathResult(nullptr, type, oneFurtherThanResultValue);
            RaiseNullReferenceExceptionForObject(ToScriptingObject(self));
        }
        WriteFastPathResult(native, type, oneFurtherThanResultValue);
    }

    // The general search behind the multi-component queries: the script's flags are copied into
    // one request, and the object FindComponents returns goes back unchanged.
    TarmicObject* GameObjectGetComponentsInternal(OrvixEngine::GameObject* self, System::Type* type, bool useSearchTypeAsArrayReturnType,
        bool recursive, bool includeInactive, bool reverse, TarmicObject* resultList)
    {
        ComponentSearchRequest request;
        request.gameObject = ScriptingObjectToNative<::GameObject>(self);
        request.type = AsScriptingType(type);
        request.resultList = ToScriptingObject(resultList);
        request.recursive = recursive;
        request.includeInactive = includeInactive;
        // The request holds the direction as a number, 1 for a search upward and 0 otherwise.
        request.upward = reverse ? 1 : 0;
        request.typeAsElementClass = useSearchTypeAsArrayReturnType;
        return FindComponents(request);
    }

    OrvixEngine::Transform* GameObjectGetTransform(OrvixEngine::GameObject* self)
    {
        // No null test on the game object's transform is made here; TransformOf hands it straight
        // to the script object lookup.
        return TransformOf(*ScriptingObjectToNative<::GameObject>(self));
    }

    int32_t GetLayer(OrvixEngine::GameObject* self)
    {
        // Layers are unsigned in the engine and signed in script, hence the casts here and in
        // SetLayer.
        return static_cast<int32_t>(ScriptingObjectToNative<::GameObject>(self)->GetLayer());
    }

    void SetLayer(OrvixEngine::GameObject* self, int32_t layer)
    {
        ScriptingObjectToNative<::GameObject>(self)->SetLayer(static_cast<uint32_t>(layer));
    }

    void SetActive(OrvixEngine::GameObject* self, bool value)
    {
        ScriptingObjectToNative<::GameObject>(self)->SetActive(value);
    }

    bool GetActiveSelf(OrvixEngine::GameObject* self)
    {
        return ScriptingObjectToNative<::GameObject>(self)->IsActive();
    }

    bool GetActiveInHierarchy(OrvixEngine::GameObject* self)
    {
        return ScriptingObjectToNative<::GameObject>(self)->IsActiveInHierarchy();
    }

    void SendMessage(OrvixEngine::GameObject* self, TarmicString* methodName, TarmicObject* value, OrvixEngine::SendMessageOptions)
    {
        ::GameObject* gameObject = ScriptingObjectToNative<::GameObject>(self);
        // The method name is converted into a temporary string that lives until the call returns.
        SendMessageToScripts(*gameObject, ScriptStringArgument(methodName), ToScriptingObject(value));
    }

    OrvixEngine::Component* AddComponentWithType(OrvixEngine::GameObject* self, System::Type* type)
    {
        // The new component comes back as a script object, ready to be returned after the cast.
        return AsScript<OrvixEngine::Component>(AddComponentByScriptType(*ScriptingObjectToNative<::GameObject>(self), AsScriptingType(type)));
    }

    OrvixEngine::GameObject* Find(TarmicString* name)
    {
        // The search yields a transform, while the script expects the game object that owns it. A
        // path that matches nothing gives null rather than an exception, so scripts can test the
        // result.
        Transform* found = Transform::FindByPath(ScriptStringArgument(name).c_str());
        return found != nullptr ? AsScript<OrvixEngine::GameObject>(GetOrCreateScriptingObject(found->GetGameObjectPtr())) : nullptr;
    }
}
