// The installed persistent-manager hooks and the bridge functions over them.
#include "Runtime/Core/BaseClasses/PersistentObjectBridge.h"

#include "Runtime/Core/BaseClasses/Object.h"

namespace
{
    PersistentObjectHooks s_PersistentHooks = { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr };
}

void SetPersistentObjectHooks(const PersistentObjectHooks& hooks)
{
    s_PersistentHooks = hooks;
}

const PersistentObjectHooks& GetPersistentObjectHooks()
{
    return s_PersistentHooks;
}

bool InstanceIDToPersistentID(int32_t instanceID, int32_t& fileIndex, int64_t& pathID)
{
    fileIndex = 0;
    pathID = 0;
    if (s_PersistentHooks.instanceIDToPersistentID == nullptr)
        return false;
    return s_PersistentHooks.instanceIDToPersistentID(instanceID, fileIndex, pathID);
}

int32_t PersistentIDToInstanceID(int32_t fileIndex, int64_t pathID)
{
    if (s_PersistentHooks.persistentIDToInstanceID == nullptr)
        return 0;
    return s_PersistentHooks.persistentIDToInstanceID(fileIndex, pathID);
}

Object* LoadObjectByInstanceID(int32_t instanceID)
{
    // Run-time objects (negative IDs) live only in the instance map; no file can bring them back.
    if (instanceID <= 0 || s_PersistentHooks.loadObject == nullptr)
        return nullptr;
    return s_PersistentHooks.loadObject(instanceID);
}

Object* ResolveImmediatePtr(int32_t instanceID, bool threadedLoad)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = Object::IDToPointer(instanceID);
    if (object != nullptr)
        return object;
    if (!threadedLoad)
        return LoadObjectByInstanceID(instanceID);
    if (instanceID <= 0 || s_PersistentHooks.readObject == nullptr)
        return nullptr;
    return s_PersistentHooks.readObject(instanceID);
}
