// The process-wide map from instance IDs to live objects. Lookups are safe while another thread
// inserts or erases: writers take the map's own short lock, which is never held while foreign
// code runs (ForEach's visitor excepted), and lookups take no lock at all.
#pragma once

#include <cstddef>
#include <cstdint>

class Object;

class InstanceIDMap
{
public:
    // A typical count of live objects in a loaded game, for tables built to compare against.
    enum { kExpectedObjectCount = 0x20000 };
    enum : int32_t
    {
        kEmptyKey = -1,
        kDeletedKey = -2,
    };

    InstanceIDMap();
    ~InstanceIDMap();
    InstanceIDMap(const InstanceIDMap&) = delete;
    InstanceIDMap& operator=(const InstanceIDMap&) = delete;

    enum InsertResult
    {
        kInserted,
        kAlreadyPresent, // the existing entry is kept
        kInvalidID,      // 0 and the two reserved keys are never stored
    };
    InsertResult Insert(int32_t instanceID, Object* object);
    // Erases only when the ID maps to this object, so an object that never made it into the map
    // cannot remove the entry of the object that holds its ID.
    bool Erase(int32_t instanceID, const Object* object);
    Object* Find(int32_t instanceID) const;
    size_t Size() const;
    size_t BucketCount() const;

    // Calls visit for every entry under the write lock; visit may look objects up but must not
    // change the map.
    typedef void (*Visitor)(Object* object, void* userData);
    void ForEach(Visitor visit, void* userData) const;

    static bool IsStorableID(int32_t instanceID) { return instanceID != 0 && instanceID != kEmptyKey && instanceID != kDeletedKey; }

    // The process-wide map (label 43 record, label 58 table).
    static InstanceIDMap& Get();

private:
    struct Storage;
    Storage* m_Storage;
};
