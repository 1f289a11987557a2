// Object references by instance ID, native classes of script classes, and FindObjectsOfType.
#include "Runtime/Tarmic/ScriptObjectQueries.h"

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicLayout.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/PersistentObjectBridge.h"
#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/ScriptComponentBridge.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/ScriptingArrays.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "Runtime/Tarmic/TarmicScriptCache.h"

namespace
{
    // Bit 16 of the packed word is hide flag 4 (the hide flags start at bit 14).
    constexpr uint32_t kSkippedHideFlag = 1u << (16 - 14);
    // Limits the on-stack result buffer of FindAllObjectsOfType in bytes, not in elements.
    constexpr size_t kStackBufferLimit = 2000;

    // Null while there is no scripting manager, so callers test the result before they read a
    // class from it.
    const CommonScriptingClasses* Common()
    {
        const TarmicManager* manager = GetScriptingManagerPtr();
        return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
    }

    // A null on either side counts as not derived, which lets a walk up the parents end at the
    // null after the root class.
    bool DerivesFrom(ScriptingClassPtr klass, ScriptingClassPtr base)
    {
        return klass != nullptr && base != nullptr && ScriptingClassIsSubclassOf(klass, base);
    }

    // A script asset: a script behaviour without a game object whose script derives from
    // ScriptableObject.
    bool IsScriptAsset(Object& object)
    {
        // The class ID test has to come before the static_cast below, which checks nothing itself.
        if (!object.IsDerivedFromClassID(kTarmicBehaviourClassID))
            return false;
        Component& behaviour = static_cast<Component&>(object);
        if (behaviour.GetGameObjectPtr() != nullptr)
            return false;
        // Without an installed hook the script cannot be reached, and the object then does not
        // count as a script asset.
        const ScriptComponentHooks& hooks = GetScriptComponentHooks();
        Object* script = hooks.getBehaviourScript != nullptr ? hooks.getBehaviourScript(behaviour) : nullptr;
        if (script == nullptr || !script->IsDerivedFromClassID(TarmicScript::kClassID))
            return false;
        return static_cast<TarmicScript*>(script)->GetScriptType() == kScriptTypeScriptableObject;
    }

    bool PassesMode(Object& object, int32_t mode)
    {
        // Tested before the hide flags, so this mode lets hidden objects through as well.
        if (mode == kFindObjectsAll)
            return true;
        if ((object.GetHideFlags() & kSkippedHideFlag) != 0)
            return false;
        // Any mode value other than 1 and 2 ends up here and behaves like kFindObjectsVisible;
        // there is no range check.
        if (mode != kFindObjectsActiveInScene)
            return true;
        // Comes before the script asset test further down, so a persistent script asset is left
        // out of mode 1 and only a non-persistent one stays in.
        if (object.IsPersistent())
            return false;
        if (object.IsDerivedFromClassID(GameObject::kClassID))
            return static_cast<GameObject&>(object).IsActiveInHierarchy();
        if (object.IsDerivedFromClassID(Component::kClassID))
        {
            GameObject* gameObject = static_cast<Component&>(object).GetGameObjectPtr();
            if (gameObject != nullptr)
                return gameObject->IsActiveInHierarchy();
            // A component without a game object has no hierarchy to be active in; it passes only
            // as a script asset.
            return IsScriptAsset(object);
        }
        // Objects that are neither game objects nor components have no active state, so being
        // non-persistent is enough.
        return true;
    }
}

ScriptingObjectPtr InstanceIDToScriptObject(int32_t instanceID, uint32_t transferFlags)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = nullptr;
    if ((transferFlags & kThreadedReadTransferFlag) != 0)
    {
        // The lock covers the map lookup alone and is released before the read hook runs.
        LockObjectCreation();
        object = Object::IDToPointer(instanceID);
        UnlockObjectCreation();
        if (object == nullptr)
        {
            const PersistentObjectHooks& hooks = GetPersistentObjectHooks();
            // With no hook installed the object stays null, as for an ID that names nothing.
            if (hooks.readObject != nullptr)
                object = hooks.readObject(instanceID);
        }
    }
    else
    {
        object = Object::IDToPointerOrLoad(instanceID);
    }
    return GetOrCreateScriptingObject(object);
}

// Walks from the class towards the engine's Object and takes the first name the registry accepts.
// For a script class Enemy deriving from TarmicBehaviour, "Enemy" is normally unknown to the
// registry, so the next step looks up "TarmicBehaviour" and returns its ID.
int32_t GetNativeClassIDForScriptClass(ScriptingClassPtr klass)
{
    const CommonScriptingClasses* common = Common();
    if (common == nullptr || !DerivesFrom(klass, common->engineObject))
        return -1;
    const ClassRegistry& registry = ClassRegistry::Get();
    // Decided once for the class asked about, not for each base, because the candidates found on
    // the way up are all measured against it.
    const bool scriptIsBehaviour = DerivesFrom(klass, common->tarmicBehaviour) || DerivesFrom(klass, common->scriptableObject);
    for (ScriptingClassPtr current = klass; DerivesFrom(current, common->engineObject); current = ScriptingClassGetParent(current))
    {
        const char* name = current == common->scriptableObject ? "TarmicBehaviour" : ScriptingClassGetName(current);
        const int32_t classID = registry.StringToClassID(name);
        if (classID < 0)
            continue;
        // Guards against a chance match of names: a script behaviour that shares its name with a
        // native class outside the behaviour family is passed over, and the walk goes on to its
        // base.
        if (registry.IsDerivedFrom(classID, kTarmicBehaviourClassID) != scriptIsBehaviour)
            continue;
        return classID;
    }
    return -1;
}

// Searches by native class first, since that is what the object system knows, then narrows the
// hits by mode and by script class.
ScriptingArrayPtr FindAllObjectsOfType(ScriptingObjectPtr systemType, int32_t mode)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(systemType);
    if (klass == nullptr)
    {
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    const int32_t classID = GetNativeClassIDForScriptClass(klass);
    if (classID < 0 || ClassRegistry::Get().GetClassInfo(classID) == nullptr)
    {
        ErrorString(std::string("FindAllObjectsOfType: The type has to be derived from OrvixEngine.Object. Type is ") + ScriptingClassGetName(klass) + ".");
        return nullptr;
    }
    std::vector<Object*> objects;
    Object::FindObjectsOfType(classID, objects, true);

    // The stack buffer's test was written for 4-byte pointers ("count x 4 + 15"); it takes the
    // pointer size so the buffer holds every pointer it admits. Whether the pointers sit on the
    // stack or in temporary memory, each script object is also held by its native object's handle.
    const size_t bytes = objects.size() * Tarmic::kPointerSize + 15;
    ScriptingObjectPtr stackBuffer[kStackBufferLimit / Tarmic::kPointerSize];
    std::vector<ScriptingObjectPtr> heapBuffer;
    ScriptingObjectPtr* found = stackBuffer;
    // The size is taken from all candidates before filtering, so the writes to found cannot run
    // past either buffer. With 8-byte pointers, 248 candidates give 1999 bytes and stay on the
    // stack, while 249 give 2007 and go to the vector.
    if (bytes >= kStackBufferLimit)
    {
        heapBuffer.resize(objects.size());
        found = heapBuffer.data();
    }
    int32_t count = 0;
    for (Object* object : objects)
    {
        // Filtering by mode first avoids creating script objects for candidates that would be
        // dropped anyway.
        if (!PassesMode(*object, mode))
            continue;
        ScriptingObjectPtr scriptObject = GetOrCreateScriptingObject(object);
        // Many script classes share one native class, so a search for one behaviour class also
        // meets the others here; the script object's own class decides.
        if (scriptObject != nullptr && DerivesFrom(ScriptingObjectGetClass(scriptObject), klass))
            found[count++] = scriptObject;
    }
    // Made only now that count is final, so the array has no empty tail. When nothing matches, the
    // result is an array of length 0, not null.
    ScriptingArrayPtr array = ScriptingArrayNew(klass, static_cast<int32_t>(Tarmic::kReferenceSize), count);
    if (array == nullptr)
        return nullptr;
    for (int32_t i = 0; i < count; ++i)
        ScriptingArraySetObject(array, i, found[i]);
    return array;
}
