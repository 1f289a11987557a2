// The object model's bridge to the persistent manager, which owns every object that comes from a
// file. The serialized-files code installs the hooks; until then objects are never loaded.
#pragma once

#include <cstdint>
#include <string>

class Object;

// Any entry may be null: the bridge then answers as if no file knew the object.
// A table because the persistent manager (serialization) sits above the object model it feeds:
// OrvixSerialize links OrvixCore, and every object's load on dereference starts here in the core.
struct PersistentObjectHooks
{
    // Loads the object from its file when needed; null when it cannot be loaded.
    Object* (*loadObject)(int32_t instanceID);
    // The object for a read on the loading thread.
    Object* (*readObject)(int32_t instanceID);
    // An object the loading thread has created but not yet registered.
    Object* (*findObjectBeingLoaded)(int32_t instanceID);
    bool (*isObjectAvailable)(int32_t instanceID);
    // Mode 1 also drops the stored identity (destroying a persistent object); mode 0 only the mapping.
    void (*makeObjectUnpersistent)(int32_t instanceID, int32_t mode);
    bool (*instanceIDToPersistentID)(int32_t instanceID, int32_t& fileIndex, int64_t& pathID);
    int32_t (*persistentIDToInstanceID)(int32_t fileIndex, int64_t pathID);
    // The path of a file index; empty when the index names no file.
    std::string (*fileIndexToPathName)(int32_t fileIndex);
};

void SetPersistentObjectHooks(const PersistentObjectHooks& hooks);
const PersistentObjectHooks& GetPersistentObjectHooks();

// False (and fileIndex 0, pathID 0) when the object belongs to no file.
bool InstanceIDToPersistentID(int32_t instanceID, int32_t& fileIndex, int64_t& pathID);
// 0 when there is no persistent manager.
int32_t PersistentIDToInstanceID(int32_t fileIndex, int64_t pathID);
// Null for an ID of 0 or less, or when nothing can load it.
Object* LoadObjectByInstanceID(int32_t instanceID);
// The live object, else the object read (threadedLoad) or loaded from its file.
Object* ResolveImmediatePtr(int32_t instanceID, bool threadedLoad);

// Logs one error for a reference read from data that names no loadable object of the expected kind:
// the holder (its class, name and place in its file), the field and the missing object's path ID
// and file. The caller drops the reference.
void ReportUnresolvedReference(const Object& holder, const char* field, int32_t instanceID);
// Where an object lives for messages: "path ID <n> in '<file>'", or its instance ID when no file
// holds it.
std::string DescribePersistentPlace(int32_t instanceID);
