// Instance IDs of persistent objects: the two maps, their node pool and the bulk-load range.
#include "Runtime/Serialize/Remapper.h"

#include "Runtime/Core/Allocator/MemoryPool.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    // Big enough for a node of either map (three links, colour, key and value).
    const size_t kPoolBlockSize = 64;
    const size_t kPoolBubbleSize = 16 * 1024;
    // 2147483646, the largest even 32-bit ID. Persistent IDs start from 0 and grow in steps of
    // two, so they stay even.
    const int32_t kInstanceIDMax = INT32_MAX - 1;
}

void* RemapperPoolAllocate(MemoryPool* pool, size_t size)
{
    // The size alone decides where memory comes from, and RemapperPoolFree repeats this test to
    // find its way back; change both together. With 64-byte blocks, 48 bytes come from the pool
    // and 80 from the heap.
    if (pool != nullptr && size <= pool->GetBlockSize())
        return pool->Allocate();
    return AllocateLabeled(size, 16, kMemSerialization, kAllocateOptionNone, __FILE__, __LINE__);
}

void RemapperPoolFree(MemoryPool* pool, void* ptr, size_t size)
{
    if (ptr == nullptr)
        return;
    if (pool != nullptr && size <= pool->GetBlockSize())
        pool->Deallocate(ptr);
    else
        FreeLabeled(ptr, kMemSerialization);
}

// The pool has to exist before the maps, whose allocators copy its pointer; the declaration order
// of the members ensures this. Starting the highest ID at 0 makes the first one handed out 2,
// leaving 0 to mean no object.
Remapper::Remapper()
    : m_Pool(ORVIX_NEW(MemoryPool, kMemSerialization)(kMemSerialization, "Remapper pool", kPoolBlockSize, kPoolBubbleSize))
    , m_SerializedObjectIdentifierToInstanceID(RemapperPoolAllocator<IdentifierToIDPair>(m_Pool))
    , m_InstanceIDToSerializedObjectIdentifier(RemapperPoolAllocator<IDToIdentifierPair>(m_Pool))
    , m_HighestMappedInstanceID(0)
    , m_ActivePreallocatedIDBase(0)
    , m_ActivePreallocatedIDEnd(0)
    , m_ActivePreallocatedSerializedFileIndex(-1)
{
}

Remapper::~Remapper()
{
    // The nodes go back to the pool before the pool itself goes.
    m_SerializedObjectIdentifierToInstanceID.clear();
    m_InstanceIDToSerializedObjectIdentifier.clear();
    ORVIX_DELETE(m_Pool, kMemSerialization);
}

bool Remapper::InPreallocatedRange(const SerializedObjectIdentifier& identifier) const
{
    if (m_ActivePreallocatedSerializedFileIndex == -1 || identifier.serializedFileIndex != m_ActivePreallocatedSerializedFileIndex)
        return false;
    // Only the path IDs the range was made for: any other would land on an ID outside it, which may
    // belong to another object.
    const int64_t highestPathID = (static_cast<int64_t>(m_ActivePreallocatedIDEnd) - m_ActivePreallocatedIDBase) / 2;
    // With base 102 and end 122 the highest path ID is 10; path ID 11 would give 124, past the
    // end.
    return identifier.localIdentifierInFile >= 0 && identifier.localIdentifierInFile <= highestPathID;
}

bool Remapper::InstanceIDToSerializedObjectIdentifier(int32_t instanceID, SerializedObjectIdentifier& out) const
{
    // Answered by arithmetic, so an ID in the active range counts as mapped although neither map
    // holds it. With base 102, ID 108 gives path ID 3.
    if (m_ActivePreallocatedSerializedFileIndex != -1 && instanceID >= m_ActivePreallocatedIDBase && instanceID <= m_ActivePreallocatedIDEnd)
    {
        out = SerializedObjectIdentifier(m_ActivePreallocatedSerializedFileIndex, (instanceID - m_ActivePreallocatedIDBase) / 2);
        return true;
    }
    IDToIdentifierMap::const_iterator found = m_InstanceIDToSerializedObjectIdentifier.find(instanceID);
    if (found == m_InstanceIDToSerializedObjectIdentifier.end())
    {
        out = SerializedObjectIdentifier();
        return false;
    }
    out = found->second;
    return true;
}

int32_t Remapper::FindInstanceID(const SerializedObjectIdentifier& identifier) const
{
    if (identifier.serializedFileIndex == -1)
        return 0;
    // The active range is asked before the map, so its arithmetic answer wins while the range
    // lasts.
    if (InPreallocatedRange(identifier))
        return m_ActivePreallocatedIDBase + static_cast<int32_t>(identifier.localIdentifierInFile) * 2;
    IdentifierToIDMap::const_iterator found = m_SerializedObjectIdentifierToInstanceID.find(identifier);
    return found != m_SerializedObjectIdentifierToInstanceID.end() ? found->second : 0;
}

int32_t Remapper::SerializedObjectIdentifierToInstanceID(const SerializedObjectIdentifier& identifier)
{
    if (identifier.serializedFileIndex == -1)
        return 0;
    if (InPreallocatedRange(identifier))
        return m_ActivePreallocatedIDBase + static_cast<int32_t>(identifier.localIdentifierInFile) * 2;
    IdentifierToIDMap::const_iterator found = m_SerializedObjectIdentifierToInstanceID.find(identifier);
    if (found != m_SerializedObjectIdentifierToInstanceID.end())
        return found->second;
    // Wrapping past the largest ID would hand out negative IDs that belong to run-time objects.
    if (m_HighestMappedInstanceID > kInstanceIDMax - 2)
        return 0;
    // With the highest ID at 10000, the new identity gets 10002.
    const int32_t instanceID = m_HighestMappedInstanceID + 2;
    m_HighestMappedInstanceID = instanceID;
    // Both maps gain the pair together; Remove relies on each entry having its counterpart in the
    // other map.
    m_SerializedObjectIdentifierToInstanceID.insert(IdentifierToIDPair(identifier, instanceID));
    m_InstanceIDToSerializedObjectIdentifier.insert(IDToIdentifierPair(instanceID, identifier));
    return instanceID;
}

void Remapper::Remove(int32_t instanceID)
{
    // IDs that exist only through the active range are not in this map, so removing one does
    // nothing.
    IDToIdentifierMap::iterator found = m_InstanceIDToSerializedObjectIdentifier.find(instanceID);
    if (found == m_InstanceIDToSerializedObjectIdentifier.end())
        return;
    // The reverse entry goes first, because its key is read from the node that the next line
    // destroys.
    m_SerializedObjectIdentifierToInstanceID.erase(found->second);
    m_InstanceIDToSerializedObjectIdentifier.erase(found);
}

bool Remapper::IsMapped(int32_t instanceID) const
{
    SerializedObjectIdentifier identifier;
    return InstanceIDToSerializedObjectIdentifier(instanceID, identifier);
}

void Remapper::ReserveGlobalManagerInstanceIDs()
{
    // Only ever raises the value; lowering it would hand out IDs already in use.
    if (m_HighestMappedInstanceID < kGlobalManagerInstanceIDLimit)
        m_HighestMappedInstanceID = kGlobalManagerInstanceIDLimit;
}

bool Remapper::BeginPreallocatedRange(int32_t fileIndex, int64_t highestPathID, int32_t& outBase)
{
    outBase = 0;
    if (fileIndex < 0 || highestPathID < 0)
        return false;
    // Worked out in 64 bits so that a base near the limit does not wrap. With the highest ID at
    // 10000 and highest path ID 5, base is 10002 and end 10012.
    const int64_t base = static_cast<int64_t>(m_HighestMappedInstanceID) + 2;
    const int64_t end = base + highestPathID * 2;
    if (highestPathID > kInstanceIDMax / 2 || end > kInstanceIDMax)
        return false;
    // There is room for one range only, so a second call replaces the active one. Members change
    // only after the checks, and a failed call leaves the current range alone.
    m_ActivePreallocatedIDBase = static_cast<int32_t>(base);
    m_ActivePreallocatedIDEnd = static_cast<int32_t>(end);
    m_ActivePreallocatedSerializedFileIndex = fileIndex;
    // Moved past the whole range at once, so identities mapped during the load get IDs above it:
    // after an end of 10012 the next is 10014.
    m_HighestMappedInstanceID = static_cast<int32_t>(end);
    outBase = static_cast<int32_t>(base);
    return true;
}

// The range's IDs stop resolving here, as nothing was stored for them. The highest mapped ID stays
// where it is, so they are not handed out again.
void Remapper::EndPreallocatedRange()
{
    m_ActivePreallocatedIDBase = 0;
    m_ActivePreallocatedIDEnd = 0;
    m_ActivePreallocatedSerializedFileIndex = -1;
}
