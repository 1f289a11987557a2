// Writes in-memory engine objects as one serialized file, through the engine's own transfer
// framework in write mode: objects get local path IDs, references become (file ID, path ID) pairs.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Serialize/SerializedFile.h"

class Object;

struct SerializedFileWriteSettings
{
    // 8 to 15; 8, 9, 10, 11 and 15 are the layouts the reader is tested against.
    uint32_t version = 15;
    bool bigEndian = false;
    // Versions 12 and earlier store type trees whenever they store types at all.
    bool typeTrees = true;
    std::string engineVersion = "7.2.3p3";
    int32_t buildTarget = 9;
    // Added to the options of every object write and type tree generation.
    uint32_t transferOptions = 0;
    // A file whose objects are loaded one at a time by ID, each behaviour's script fetched first by
    // its caller (the built-in resources), may hold a behaviour before its script; a file loaded
    // whole may not.
    bool scriptsMayFollowBehaviours = false;
};

class SerializedFileWriter
{
public:
    explicit SerializedFileWriter(const SerializedFileWriteSettings& settings = SerializedFileWriteSettings());
    SerializedFileWriter(const SerializedFileWriter&) = delete;
    SerializedFileWriter& operator=(const SerializedFileWriter&) = delete;

    const SerializedFileWriteSettings& GetSettings() const { return m_Settings; }

    // Adds an object (it must have an instance ID, as every produced object has) to be written with
    // the next free path ID; the IDs are handed out by AssignPathIDs. False, logged, for an object
    // without an instance ID or one added twice.
    bool AddObject(Object* object);
    // Adds an object with a path ID of the caller's choice (not 0).
    bool AddObject(Object* object, int64_t pathID);
    // Adds the objects in order; false at the first one refused.
    bool AddObjects(const std::vector<Object*>& objects);

    // Gives every object added without a path ID the next free one: script objects first, so that
    // a behaviour's script is always produced before the behaviour when the file is loaded in
    // order. Runs by itself before writing and from GetPathID.
    void AssignPathIDs();
    // 0 when the object is not in the file.
    int64_t GetPathID(const Object* object);

    // Appends an external file; its file ID (1 for the first) is returned.
    int32_t AddExternal(const ExternalReference& reference);
    // A reference to the object with this instance ID is written as (fileID, pathID): for objects
    // that live in the external files.
    void MapExternalObject(int32_t instanceID, int32_t fileID, int64_t pathID);

    // The whole file. False, logged, when an object could not be written as the version can store
    // it (a path ID beyond 32 bits before version 14, an unmapped reference, a behaviour whose
    // script would be produced after it).
    bool WriteToMemory(std::vector<uint8_t>& outBytes);
    // Through the engine's file system: any path it knows, "mem:/" included.
    bool WriteToFile(const char* path);

private:
    struct Entry
    {
        Object* object = nullptr;
        int64_t pathID = 0;
    };

    struct PersistentID
    {
        int32_t fileID = 0;
        int64_t pathID = 0;
    };

    bool LookUpReference(int32_t instanceID, int32_t& outFileID, int64_t& outPathID);
    static bool LookUpReferenceHook(int32_t instanceID, int32_t& outFileID, int64_t& outPathID);

    SerializedFileWriteSettings m_Settings;
    std::vector<Entry> m_Entries;
    // Index of each object's entry; and the path IDs given so far.
    std::map<const Object*, size_t> m_EntryIndex;
    std::set<int64_t> m_UsedPathIDs;
    std::map<int32_t, PersistentID> m_References;
    std::vector<ExternalReference> m_Externals;
    int64_t m_HighestPathID;
    size_t m_UnassignedCount;
    // Set while objects are written: a reference that could not be stored.
    bool m_ReferenceFailed;
};
