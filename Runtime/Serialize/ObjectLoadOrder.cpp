// Sorting objects into their load order.
#include "Runtime/Serialize/ObjectLoadOrder.h"

#include <algorithm>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileFormat.h"

// Builds a sort record for each instance ID and writes the sorted IDs back over the caller's
// array. SortObjectsToLoad asks the persistent manager for the file index and local identifier,
// and IsStoredScript for the script key, then sorts on those three values. IsStoredScript prefers
// the class stored in the file and falls back to the live object, so an object without a readable
// file entry can still count as a script.
bool IsStoredScript(PersistentManager& persistentManager, int32_t instanceID)
{
    int32_t classID = persistentManager.GetSerializedClassID(instanceID);
    if (classID < 0)
    {
        const Object* object = Object::IDToPointer(instanceID);
        classID = object != nullptr ? object->GetClassID() : -1;
    }
    return classID >= 0 && ClassRegistry::Get().IsDerivedFrom(classID, SerializedFileFormat::kTarmicScriptClassID);
}

void SortObjectsToLoad(PersistentManager& persistentManager, int32_t* instanceIDs, size_t count)
{
    struct Record
    {
        // -1 for scripts, 0 for everything else.
        int32_t orderKey;
        SerializedObjectIdentifier identifier;
        int32_t instanceID;
    };
    std::vector<Record> records;
    records.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        Record record{ 0, SerializedObjectIdentifier(), instanceIDs[i] };
        persistentManager.InstanceIDToSerializedObjectIdentifier(record.instanceID, record.identifier);
        record.orderKey = IsStoredScript(persistentManager, record.instanceID) ? -1 : 0;
        records.push_back(record);
    }
    // A script at file 2, local 9 goes before a non-script at file 0, local 1, because the key is
    // compared first. Records equal in all three values keep their input order.
    std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
        if (a.orderKey != b.orderKey)
            return a.orderKey < b.orderKey;
        if (a.identifier.serializedFileIndex != b.identifier.serializedFileIndex)
            return a.identifier.serializedFileIndex < b.identifier.serializedFileIndex;
        return a.identifier.localIdentifierInFile < b.identifier.localIdentifierInFile;
    });
    for (size_t i = 0; i < count; ++i)
        instanceIDs[i] = records[i].instanceID;
}
