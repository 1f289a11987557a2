// The two-way table between run-time instance IDs and the persistent identities of objects in
// serialized files (global file index, path ID), with the arithmetic range of one bulk load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "Runtime/Core/Memory/MemLabel.h"

class MemoryPool;

// Where an object lives: the global path index of its file (-1 for none) and its path ID there.
struct SerializedObjectIdentifier
{
    int32_t serializedFileIndex = -1;
    int64_t localIdentifierInFile = 0;

    SerializedObjectIdentifier() = default;
    SerializedObjectIdentifier(int32_t fileIndex, int64_t pathID) : serializedFileIndex(fileIndex), localIdentifierInFile(pathID) {}

    bool operator<(const SerializedObjectIdentifier& other) const
    {
        if (serializedFileIndex != other.serializedFileIndex)
            return serializedFileIndex < other.serializedFileIndex;
        return localIdentifierInFile < other.localIdentifierInFile;
    }
    bool operator==(const SerializedObjectIdentifier& other) const
    {
        return serializedFileIndex == other.serializedFileIndex && localIdentifierInFile == other.localIdentifierInFile;
    }
};

// A reference as one file stores it: local file index 0 is the file itself, n >= 1 its n-th
// external reference; path ID 0 is the null reference.
struct LocalSerializedObjectIdentifier
{
    int32_t localSerializedFileIndex = 0;
    int64_t localIdentifierInFile = 0;
};

// Map nodes come from one pool shared by both maps; the maps are only touched under the persistent
// manager's load lock, which is what the pool's lack of a lock relies on.
template<class T>
class RemapperPoolAllocator
{
public:
    typedef T value_type;

    explicit RemapperPoolAllocator(MemoryPool* pool) noexcept : m_Pool(pool) {}
    template<class U>
    RemapperPoolAllocator(const RemapperPoolAllocator<U>& other) noexcept : m_Pool(other.GetPool()) {}

    T* allocate(size_t count);
    void deallocate(T* ptr, size_t count) noexcept;
    MemoryPool* GetPool() const { return m_Pool; }

    template<class U>
    bool operator==(const RemapperPoolAllocator<U>& other) const noexcept { return m_Pool == other.GetPool(); }
    template<class U>
    bool operator!=(const RemapperPoolAllocator<U>& other) const noexcept { return m_Pool != other.GetPool(); }

private:
    MemoryPool* m_Pool;
};

// Allocation that does not fit a pool block (never a map node) goes to the labelled heap.
void* RemapperPoolAllocate(MemoryPool* pool, size_t size);
void RemapperPoolFree(MemoryPool* pool, void* ptr, size_t size);

template<class T>
T* RemapperPoolAllocator<T>::allocate(size_t count)
{
    return static_cast<T*>(RemapperPoolAllocate(m_Pool, count * sizeof(T)));
}

template<class T>
void RemapperPoolAllocator<T>::deallocate(T* ptr, size_t count) noexcept
{
    RemapperPoolFree(m_Pool, ptr, count * sizeof(T));
}

class Remapper
{
public:
    enum : int32_t
    {
        // After the global managers the next persistent ID is at least this + 2.
        kGlobalManagerInstanceIDLimit = 10000,
    };

    Remapper();
    ~Remapper();
    Remapper(const Remapper&) = delete;
    Remapper& operator=(const Remapper&) = delete;

    // False, with (-1, 0), when the ID has no identity.
    bool InstanceIDToSerializedObjectIdentifier(int32_t instanceID, SerializedObjectIdentifier& out) const;
    // The instance ID of the identity; a new identity gets the next even ID above every ID handed
    // out so far. File index -1 gives 0; so does an identity that no longer fits a 32-bit ID.
    int32_t SerializedObjectIdentifierToInstanceID(const SerializedObjectIdentifier& identifier);
    // The instance ID of an identity already mapped (or inside the active range); 0 otherwise.
    int32_t FindInstanceID(const SerializedObjectIdentifier& identifier) const;
    void Remove(int32_t instanceID);
    bool IsMapped(int32_t instanceID) const;
    size_t GetMappedCount() const { return m_InstanceIDToSerializedObjectIdentifier.size(); }

    int32_t GetHighestMappedInstanceID() const { return m_HighestMappedInstanceID; }
    // Raises the highest mapped ID to the limit when it is below it.
    void ReserveGlobalManagerInstanceIDs();

    // One bulk load of one file: instance ID base + 2 x path ID for path IDs 0..(end - base) / 2 of
    // that file, with nothing stored. Fails (false) when the range does not fit 32-bit IDs; the
    // highest mapped ID moves past the range.
    bool BeginPreallocatedRange(int32_t fileIndex, int64_t highestPathID, int32_t& outBase);
    void EndPreallocatedRange();
    bool HasPreallocatedRange() const { return m_ActivePreallocatedSerializedFileIndex != -1; }

private:
    typedef std::pair<const SerializedObjectIdentifier, int32_t> IdentifierToIDPair;
    typedef std::pair<const int32_t, SerializedObjectIdentifier> IDToIdentifierPair;
    typedef std::map<SerializedObjectIdentifier, int32_t, std::less<SerializedObjectIdentifier>, RemapperPoolAllocator<IdentifierToIDPair>> IdentifierToIDMap;
    typedef std::map<int32_t, SerializedObjectIdentifier, std::less<int32_t>, RemapperPoolAllocator<IDToIdentifierPair>> IDToIdentifierMap;

    bool InPreallocatedRange(const SerializedObjectIdentifier& identifier) const;

    MemoryPool* m_Pool;
    IdentifierToIDMap m_SerializedObjectIdentifierToInstanceID;
    IDToIdentifierMap m_InstanceIDToSerializedObjectIdentifier;
    int32_t m_HighestMappedInstanceID;
    int32_t m_ActivePreallocatedIDBase;
    int32_t m_ActivePreallocatedIDEnd;
    int32_t m_ActivePreallocatedSerializedFileIndex;
};
