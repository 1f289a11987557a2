// The add-component check and creation, and game objects made from code.
#include "Runtime/Core/GameObject/AddComponent.h"

#include <cstdarg>
#include <cstring>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/ComponentRequirements.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/ScriptComponentBridge.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
    const int32_t kComponentBaseClassID = 2;
    const int32_t kTransformBaseClassID = 4;
    // Set on the game objects of a generated prefab.
    const uint32_t kGeneratedPrefabHideFlag = 8;
    const char kEngineNamespacePrefix[] = "OrvixEngine.";
    const char kEngineNamespace[] = "OrvixEngine";

    const char* ClassName(int32_t classID)
    {
        return Object::ClassIDToName(classID);
    }

    bool IsAbstractClass(int32_t classID)
    {
        const ClassInfo* info = Object::GetClassInfo(classID);
        return info != nullptr && info->isAbstract;
    }

    void SetError(std::string* error, const std::string& text)
    {
        if (error != nullptr)
            *error = text;
    }

    Component* ExistingDerivedFrom(GameObject& gameObject, int32_t baseClassID)
    {
        return gameObject.FindComponentDerived(baseClassID);
    }

    const ComponentRequest* PendingDerivedFrom(const ComponentRequestList& pending, int32_t baseClassID)
    {
        for (const ComponentRequest& request : pending)
            if (IsDerivedFrom(request.classID, baseClassID))
                return &request;
        return nullptr;
    }

    // 'A' or 'B' for every concrete class derived from an abstract one.
    std::string ConcreteClassNames(int32_t abstractClassID)
    {
        std::vector<int32_t> concrete;
        Object::FindAllDerivedClasses(abstractClassID, concrete, true);
        std::string names;
        for (size_t i = 0; i < concrete.size(); ++i)
        {
            if (i != 0)
                names += " or ";
            names += "'";
            names += ClassName(concrete[i]);
            names += "'";
        }
        return names;
    }

    ScriptingClassPtr ScriptClassOfNativeClass(int32_t classID)
    {
        const ScriptComponentHooks& hooks = GetScriptComponentHooks();
        return hooks.getScriptClassForNativeClass != nullptr ? hooks.getScriptClassForNativeClass(classID) : nullptr;
    }

    ScriptingClassPtr ScriptClassOfRequest(const ComponentRequest& request)
    {
        return request.scriptClass != nullptr ? request.scriptClass : ScriptClassOfNativeClass(request.classID);
    }

    ScriptingClassPtr ScriptClassOfComponent(Component& component)
    {
        ScriptingClassPtr klass = GetComponentScriptClass(component);
        return klass != nullptr ? klass : ScriptClassOfNativeClass(component.GetClassIDVirtual());
    }

    Object* FindScriptForClass(ScriptingClassPtr klass)
    {
        const ScriptComponentHooks& hooks = GetScriptComponentHooks();
        return klass != nullptr && hooks.findScriptForClass != nullptr ? hooks.findScriptForClass(klass) : nullptr;
    }

    const char* ScriptStatusMessage(int32_t status, bool editorScript)
    {
        if (status == -3)
            return "Can't add script behaviour %s. The scripts file name does not match the name of the class defined in the script!";
        if (editorScript)
            return "Can't add script behaviour %s because it is an editor script. To attach a script it needs to be outside the 'Editor' folder.";
        switch (status)
        {
            case -5: return "Can't add script behaviour %s. The script can't be an interface!";
            case -4: return "Can't add script behaviour %s. The script class can't be abstract!";
            case -1: return "Script %s has not finished compilation yet. Please wait until compilation of the script has finished and try again.";
            case -6: return "Can't add script behaviour %s. Generic TarmicBehaviours are not supported!";
            default: return "Can't add script behaviour %s. The script needs to derive from TarmicBehaviour!";
        }
    }

    bool RequiredClassIsAbstract(GameObject& gameObject, int32_t requiredClassID, std::string* error)
    {
        if (!IsAbstractClass(requiredClassID))
            return false;
        SetError(error, Format("Adding component failed. Add required component of type %s to the game object '%s' first.",
            ConcreteClassNames(requiredClassID).c_str(), gameObject.GetName()));
        return true;
    }

    // The script behaviour checks: script status, one-instance classes and required types.
    bool CanAddScriptBehaviour(GameObject& gameObject, ScriptingClassPtr scriptClass, ComponentRequestList& toCreate, ComponentRequestList& pending, std::string* error)
    {
        const ScriptComponentHooks& hooks = GetScriptComponentHooks();
        const char* scriptName = GetScriptClassName(scriptClass);

        if (Object* script = FindScriptForClass(scriptClass))
        {
            int32_t status = hooks.getScriptStatus != nullptr ? hooks.getScriptStatus(*script) : -1;
            if (status != 0)
            {
                bool editorScript = hooks.isEditorScript != nullptr && hooks.isEditorScript(*script);
                SetError(error, Format(ScriptStatusMessage(status, editorScript), scriptName));
                return false;
            }
        }

        if (hooks.getDisallowMultipleBase != nullptr && scriptClass != nullptr)
        {
            if (ScriptingClassPtr forbidding = hooks.getDisallowMultipleBase(scriptClass))
            {
                for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
                {
                    Component* component = gameObject.GetComponentPtrAtIndex(i);
                    ScriptingClassPtr found = component != nullptr ? GetComponentScriptClass(*component) : nullptr;
                    if (found == nullptr || !ScriptClassIsSubclassOf(found, forbidding))
                        continue;
                    std::string text = Format("Can't add '%s' to %s because a '%s' is already added to the game object!", scriptName, gameObject.GetName(), GetScriptClassName(found));
                    if (found != forbidding)
                        text += Format("\nA GameObject can only contain one '%s' component", GetScriptClassName(forbidding));
                    SetError(error, text);
                    return false;
                }
            }
        }

        if (hooks.getRequiredTypes == nullptr || scriptClass == nullptr)
            return true;
        std::vector<ScriptingClassPtr> requiredTypes;
        hooks.getRequiredTypes(scriptClass, requiredTypes);
        for (ScriptingClassPtr required : requiredTypes)
        {
            if (required == nullptr)
                continue;
            bool satisfied = false;
            for (const ComponentRequest& request : pending)
                satisfied = satisfied || ScriptClassIsSubclassOf(ScriptClassOfRequest(request), required);
            for (size_t i = 0; i < gameObject.GetComponentCount() && !satisfied; ++i)
                if (Component* component = gameObject.GetComponentPtrAtIndex(i))
                    satisfied = ScriptClassIsSubclassOf(ScriptClassOfComponent(*component), required);
            if (satisfied)
                continue;

            int32_t requiredClassID = kUndefinedClassID;
            ScriptingClassPtr requiredScript = nullptr;
            const char* nameSpace = hooks.getClassNamespace != nullptr ? hooks.getClassNamespace(required) : nullptr;
            int32_t nativeID = Object::StringToClassID(GetScriptClassName(required));
            if (nameSpace != nullptr && strcmp(nameSpace, kEngineNamespace) == 0 && nativeID != kUndefinedClassID && IsDerivedFrom(nativeID, kComponentBaseClassID))
            {
                requiredClassID = nativeID;
            }
            else if (FindScriptForClass(required) != nullptr)
            {
                requiredClassID = kTarmicBehaviourClassID;
                requiredScript = required;
            }
            else
            {
                continue;
            }
            if (RequiredClassIsAbstract(gameObject, requiredClassID, error))
                return false;
            if (!CanAddComponent(gameObject, requiredClassID, requiredScript, toCreate, pending, error))
                return false;
        }
        return true;
    }

    GameObject* NewGameObject(const char* name, bool setHideFlags, uint32_t hideFlags)
    {
        Object* object = Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateNormal);
        if (object == nullptr)
        {
            ErrorString("GameObject cannot be produced; is the GameObject class registered?");
            return nullptr;
        }
        GameObject* gameObject = static_cast<GameObject*>(object);
        if (setHideFlags)
            gameObject->SetHideFlags(hideFlags);
        gameObject->Reset();
        gameObject->SetName(name);
        gameObject->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return gameObject;
    }

    void AddComponentsByNameV(GameObject& gameObject, const char* name, va_list names)
    {
        const int32_t instanceID = gameObject.GetInstanceID();
        for (; name != nullptr; name = va_arg(names, const char*))
        {
            // A component's after-load call may destroy the game object it was added to.
            if (Object::IDToPointer(instanceID) != &gameObject)
                return;
            std::string error;
            if (AddComponentByName(gameObject, name, &error) == nullptr)
                ErrorStringObject(error, instanceID);
        }
    }
}

bool CanAddComponent(GameObject& gameObject, int32_t classID, ScriptingClassPtr scriptClass, ComponentRequestList& toCreate, ComponentRequestList& pending, std::string* error)
{
    const char* className = ClassName(classID);
    const char* gameObjectName = gameObject.GetName();

    if (gameObject.IsDestroying())
    {
        SetError(error, "Can't add component to object that is being destroyed.");
        return false;
    }
    if (!IsDerivedFrom(classID, kComponentBaseClassID))
    {
        SetError(error, Format("Can't add component because '%s' is not derived from Component.", className));
        return false;
    }

    const ComponentClassList conflicts = GetConflictingComponents(classID);
    for (int32_t conflicting : conflicts)
    {
        if (Component* existing = ExistingDerivedFrom(gameObject, conflicting))
        {
            SetError(error, Format("Can't add component '%s' to %s because it conflicts with the existing '%s' derived component!", className, gameObjectName, existing->GetClassName()));
            return false;
        }
    }
    for (int32_t conflicting : conflicts)
    {
        if (const ComponentRequest* request = PendingDerivedFrom(pending, conflicting))
        {
            SetError(error, Format("Can't add component '%s' to %s because it conflicts with the '%s' derived component!", className, gameObjectName, ClassName(request->classID)));
            return false;
        }
    }
    if (!IsMultipleAllowed(classID) && ExistingDerivedFrom(gameObject, classID) != nullptr)
    {
        SetError(error, Format("Can't add component '%s' to %s because such a component is already added to the game object!", className, gameObjectName));
        return false;
    }
    if (gameObject.IsPersistent() && (gameObject.GetHideFlags() & kGeneratedPrefabHideFlag) != 0)
    {
        SetError(error, Format("Can't add component '%s' to %s because the game object is a generated prefab and can only be modified through an AssetPostprocessor.", className, gameObjectName));
        return false;
    }
    if (IsAbstractClass(classID))
    {
        SetError(error, Format("Cannot add component of type '%s' because it is abstract. Add component of type that is derived from '%s' instead.", className, className));
        return false;
    }

    pending.push_back(ComponentRequest{ classID, scriptClass });
    const ComponentClassList required = GetRequiredComponents(classID);
    for (int32_t requiredClassID : required)
    {
        if (ExistingDerivedFrom(gameObject, requiredClassID) != nullptr || PendingDerivedFrom(pending, requiredClassID) != nullptr)
            continue;
        if (RequiredClassIsAbstract(gameObject, requiredClassID, error))
            return false;
        if (!CanAddComponent(gameObject, requiredClassID, nullptr, toCreate, pending, error))
            return false;
    }

    if (classID == kTarmicBehaviourClassID && !CanAddScriptBehaviour(gameObject, scriptClass, toCreate, pending, error))
        return false;

    toCreate.push_back(ComponentRequest{ classID, scriptClass });
    return true;
}

Component* AddComponent(GameObject& gameObject, int32_t classID, ScriptingClassPtr scriptClass, std::string* error)
{
    ComponentRequestList toCreate;
    ComponentRequestList pending;
    if (!CanAddComponent(gameObject, classID, scriptClass, toCreate, pending, error))
        return nullptr;
    Component* created = nullptr;
    for (const ComponentRequest& request : toCreate)
    {
        std::string creationError;
        created = AddComponentWithScript(gameObject, request.classID, request.scriptClass, &creationError);
        if (error != nullptr)
            *error += creationError;
        // What was made before stays; the requested component is not made without its needs.
        if (created == nullptr)
            return nullptr;
    }
    return created;
}

Component* AddComponentWithScript(GameObject& gameObject, int32_t classID, ScriptingClassPtr scriptClass, std::string* error)
{
    return AddComponentUnchecked(gameObject, classID, scriptClass, FindScriptForClass(scriptClass), error);
}

Component* AddComponentUnchecked(GameObject& gameObject, int32_t classID, ScriptingClassPtr scriptClass, Object* script, std::string* error)
{
    if (classID == kTransformBaseClassID && gameObject.FindComponentExact(kTransformBaseClassID) != nullptr)
    {
        SetError(error, Format("Can't add a %s component because one is already added.", ClassName(classID)));
        return nullptr;
    }
    Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateNormal);
    if (object != nullptr && !object->IsDerivedFromClassID(kComponentBaseClassID))
    {
        DestroySingleObject(object);
        object = nullptr;
    }
    if (object == nullptr)
    {
        SetError(error, Format("Can't add component because the component '%s' can't be produced.", ClassName(classID)));
        return nullptr;
    }
    Component* component = static_cast<Component*>(object);
    const int32_t componentID = component->GetInstanceID();
    // Every call out below may destroy the new component; it is looked up again after each.
    auto stillExists = [componentID, component]() { return Object::IDToPointer(componentID) == component; };

    component->Reset();
    gameObject.AddComponentInternal(component);
    if (!stillExists())
        return nullptr;

    if (IsDerivedFrom(classID, kTarmicBehaviourClassID))
    {
        const ScriptComponentHooks& hooks = GetScriptComponentHooks();
        if (hooks.setBehaviourScript != nullptr)
            hooks.setBehaviourScript(*component, script, scriptClass);
        if (!stillExists())
            return nullptr;
    }

    component->Reset();
    component->ResetToDefaults();
    if (IsTransformClassID(classID))
    {
        GameObject* owner = component->GetGameObjectPtr();
        if (owner != nullptr)
            owner->EnsureUniqueTransform(classID == kTransformBaseClassID, true);
        if (!stillExists())
            return nullptr;
    }
    component->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return stillExists() ? component : nullptr;
}

Component* AddComponentByName(GameObject& gameObject, const char* name, std::string* error)
{
    if (name == nullptr)
        name = "";
    if (strncmp(name, kEngineNamespacePrefix, sizeof(kEngineNamespacePrefix) - 1) == 0)
        name += sizeof(kEngineNamespacePrefix) - 1;

    int32_t classID = Object::StringToClassID(name);
    if (classID != kUndefinedClassID && IsDerivedFrom(classID, kComponentBaseClassID))
        return AddComponent(gameObject, classID, nullptr, error);

    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    Object* script = hooks.findScriptByClassName != nullptr ? hooks.findScriptByClassName(name) : nullptr;
    if (script != nullptr)
    {
        ScriptingClassPtr klass = hooks.getScriptAssetClass != nullptr ? hooks.getScriptAssetClass(*script) : nullptr;
        return AddComponent(gameObject, kTarmicBehaviourClassID, klass, error);
    }

    if (classID != kUndefinedClassID)
        SetError(error, Format("Can't add component because '%s' is not derived from Component.", name));
    else
        SetError(error, Format("Can't add component because class '%s' doesn't exist!", name));
    return nullptr;
}

void AddComponentsByName(GameObject& gameObject, const char* name, ...)
{
    va_list names;
    va_start(names, name);
    AddComponentsByNameV(gameObject, name, names);
    va_end(names);
}

ScriptingObjectPtr AddComponentByScriptType(GameObject& gameObject, ScriptingObjectPtr systemType)
{
    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    ScriptingClassPtr klass = hooks.classFromSystemType != nullptr && systemType != nullptr ? hooks.classFromSystemType(systemType) : nullptr;
    if (klass == nullptr)
    {
        WarningStringObject("AddComponent asking for invalid type", gameObject.GetInstanceID());
        return nullptr;
    }

    std::string error;
    Component* component = nullptr;
    ScriptingClassPtr behaviourBase = hooks.getBehaviourBaseClass != nullptr ? hooks.getBehaviourBaseClass() : nullptr;
    if (behaviourBase != nullptr && ScriptClassIsSubclassOf(klass, behaviourBase))
    {
        if (FindScriptForClass(klass) == nullptr && hooks.createRuntimeScript != nullptr)
            hooks.createRuntimeScript(klass);
        component = AddComponent(gameObject, kTarmicBehaviourClassID, klass, &error);
    }
    else
    {
        const char* name = GetScriptClassName(klass);
        int32_t classID = Object::StringToClassID(name);
        if (classID == kUndefinedClassID)
        {
            WarningStringObject(Format("AddComponent asking for \"%s\" which is not a Orvix engine type.", name), gameObject.GetInstanceID());
            return nullptr;
        }
        component = AddComponent(gameObject, classID, nullptr, &error);
    }

    if (component != nullptr)
        return hooks.getOrCreateScriptingObject != nullptr ? hooks.getOrCreateScriptingObject(*component) : nullptr;
    LogMessage(error, 0, __FILE__, __LINE__, kLog, gameObject.GetInstanceID());
    return nullptr;
}

GameObject* CreateGameObject(const char* name, const char* componentName, ...)
{
    GameObject* gameObject = NewGameObject(name, false, 0);
    if (gameObject == nullptr)
        return nullptr;
    const int32_t instanceID = gameObject->GetInstanceID();
    gameObject->Activate();
    va_list names;
    va_start(names, componentName);
    AddComponentsByNameV(*gameObject, componentName, names);
    va_end(names);
    return Object::IDToPointer(instanceID) == gameObject ? gameObject : nullptr;
}

GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, uint32_t hideFlags, const char* componentName, ...)
{
    GameObject* gameObject = NewGameObject(name, true, hideFlags);
    if (gameObject == nullptr)
        return nullptr;
    const int32_t instanceID = gameObject->GetInstanceID();
    if (activate)
        gameObject->Activate();
    va_list names;
    va_start(names, componentName);
    AddComponentsByNameV(*gameObject, componentName, names);
    va_end(names);
    return Object::IDToPointer(instanceID) == gameObject ? gameObject : nullptr;
}

GameObject* CreateGameObjectForScript(const char* name)
{
    return CreateGameObject(name != nullptr ? name : "New Game Object", "Transform", nullptr);
}

void ResetAndAwake(Object& object)
{
    object.Reset();
    object.ResetToDefaults();
    object.AwakeFromLoad(kDefaultAwakeFromLoad);
}
