// The instance-ID map over the engine's integer hash map, guarded by a reader/writer lock.
#include "Runtime/Core/BaseClasses/InstanceIDMap.h"

#include <mutex>
#include <shared_mutex>

#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

struct InstanceIDMap::Storage
{
    typedef IntHashMap<Object*, kMemSTL> Map;

    Storage()
        : map(kExpectedObjectCount)
    {
        map.set_empty_key(kEmptyKey);
        map.set_deleted_key(kDeletedKey);
        // Never shrink: a scene unload followed by a load would otherwise rehash twice.
        map.min_load_factor(0.0f);
    }

    mutable std::shared_mutex lock;
    Map map;
};

namespace
{
    InstanceIDMap* s_InstanceIDMap = nullptr;

    void CreateInstanceIDMap(void*)
    {
        if (s_InstanceIDMap == nullptr)
            s_InstanceIDMap = ORVIX_NEW(InstanceIDMap, kMemBaseObject)();
    }

    void DestroyInstanceIDMap(void*)
    {
        ORVIX_DELETE(s_InstanceIDMap, kMemBaseObject);
        s_InstanceIDMap = nullptr;
    }

    InitCleanupRegistration s_InstanceIDMapRegistration(CreateInstanceIDMap, DestroyInstanceIDMap);
}

InstanceIDMap::InstanceIDMap()
    : m_Storage(ORVIX_NEW(Storage, kMemBaseObject)())
{
}

InstanceIDMap::~InstanceIDMap()
{
    ORVIX_DELETE(m_Storage, kMemBaseObject);
}

InstanceIDMap::InsertResult InstanceIDMap::Insert(int32_t instanceID, Object* object)
{
    if (!IsStorableID(instanceID))
        return kInvalidID;
    std::unique_lock<std::shared_mutex> guard(m_Storage->lock);
    bool inserted = m_Storage->map.insert(Storage::Map::value_type(instanceID, object)).second;
    return inserted ? kInserted : kAlreadyPresent;
}

bool InstanceIDMap::Erase(int32_t instanceID, const Object* object)
{
    if (!IsStorableID(instanceID))
        return false;
    std::unique_lock<std::shared_mutex> guard(m_Storage->lock);
    Storage::Map::iterator found = m_Storage->map.find(instanceID);
    if (found == m_Storage->map.end() || found->second != object)
        return false;
    m_Storage->map.erase(found);
    return true;
}

Object* InstanceIDMap::Find(int32_t instanceID) const
{
    if (!IsStorableID(instanceID))
        return nullptr;
    std::shared_lock<std::shared_mutex> guard(m_Storage->lock);
    Storage::Map::const_iterator found = m_Storage->map.find(instanceID);
    return found != m_Storage->map.end() ? found->second : nullptr;
}

size_t InstanceIDMap::Size() const
{
    std::shared_lock<std::shared_mutex> guard(m_Storage->lock);
    return m_Storage->map.size();
}

size_t InstanceIDMap::BucketCount() const
{
    std::shared_lock<std::shared_mutex> guard(m_Storage->lock);
    return m_Storage->map.bucket_count();
}

void InstanceIDMap::ForEach(Visitor visit, void* userData) const
{
    std::shared_lock<std::shared_mutex> guard(m_Storage->lock);
    for (Storage::Map::const_iterator it = m_Storage->map.begin(); it != m_Storage->map.end(); ++it)
        visit(it->second, userData);
}

InstanceIDMap& InstanceIDMap::Get()
{
    // Objects made before the static-initialiser registry starts still find a map.
    if (s_InstanceIDMap == nullptr)
        CreateInstanceIDMap(nullptr);
    return *s_InstanceIDMap;
}
