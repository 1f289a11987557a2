// The installed persistent-manager hooks and the bridge functions over them.
#include "Runtime/Core/BaseClasses/PersistentObjectBridge.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
    // Forwards questions about objects stored in files to a table of function pointers, which
    // SetPersistentObjectHooks replaces as a whole. While an entry is null, the function over it
    // gives a neutral answer: false, 0, null or an empty path. ResolveImmediatePtr looks in memory
    // first and turns to a hook only for an object that is not there. The message functions use
    // the same ID translation to say where an object is stored.
    PersistentObjectHooks s_PersistentHooks = { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr };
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
    // Cleared before the hook check, so with no hook the caller reads 0 and 0, not whatever its
    // variables held.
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
    // This path bypasses LoadObjectByInstanceID and so repeats its ID check: an ID of -12 that is
    // not in memory gives null on both paths. It does not fall back to loadObject when readObject
    // is null.
    if (instanceID <= 0 || s_PersistentHooks.readObject == nullptr)
        return nullptr;
    return s_PersistentHooks.readObject(instanceID);
}

std::string DescribePersistentPlace(int32_t instanceID)
{
    int32_t fileIndex = 0;
    int64_t pathID = 0;
    if (!InstanceIDToPersistentID(instanceID, fileIndex, pathID))
        return Format("instance ID %d, in no file", instanceID);
    std::string path;
    if (s_PersistentHooks.fileIndexToPathName != nullptr)
        path = s_PersistentHooks.fileIndexToPathName(fileIndex);
    // The cast makes the argument match %lld on platforms where int64_t is long. Without a path
    // hook the file shows as ''.
    return Format("path ID %lld in '%s'", static_cast<long long>(pathID), path.c_str());
}

void ReportUnresolvedReference(const Object& holder, const char* field, int32_t instanceID)
{
    // Both texts are kept in locals because the c_str() pointers passed to Format must outlive
    // that call.
    const std::string holderPlace = DescribePersistentPlace(holder.GetInstanceID());
    const std::string missingPlace = DescribePersistentPlace(instanceID);
    // No object ID with the message: the holder may still be on the loading thread, unregistered.
    ErrorString(Format("The %s '%s' (%s) refers in %s to %s, which cannot be loaded as the kind it must be; the reference is dropped.",
                          holder.GetClassName(), holder.GetName(), holderPlace.c_str(), field, missingPlace.c_str()));
}
