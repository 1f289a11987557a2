// One open serialized file: its header and metadata (types, object table, script and external
// references) read and checked once, then single objects read on request into given objects.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Memory/MemLabel.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/ResourceImage.h"

class CacheReaderBase;
class Object;
class TypeTree;

// An object's script: file index 0 is this file, n >= 1 the external reference n - 1.
struct ScriptReference
{
    int32_t fileIndex = -1;
    int64_t pathID = 0;

    bool operator==(const ScriptReference& other) const { return fileIndex == other.fileIndex && pathID == other.pathID; }
};

struct ExternalReference
{
    std::string pathName;
    int32_t type = 0;
    uint32_t guid[4] = { 0, 0, 0, 0 };
};

// Names the script of a script behaviour in the message of a size mismatch; installed by the
// script bridge, which knows behaviours' scripts. Null or an empty answer: the script is unknown.
typedef std::string (*ScriptBehaviourNameFunction)(Object& behaviour);
void SetSerializedFileScriptBehaviourName(ScriptBehaviourNameFunction function);

class SerializedFile
{
public:
    // Open results.
    enum
    {
        kOpenFailed = -1,
        kOpenSucceeded = 0,
        kOpenVersionTooNew = 1,
    };

    struct ObjectEntry
    {
        int64_t pathID = 0;
        // Data offset already added; relative to the read offset.
        uint32_t byteStart = 0;
        uint32_t byteSize = 0;
        int32_t typeID = 0;
        int16_t classID = 0;
        // Index into the script references, -1 for none.
        int16_t scriptTypeIndex = -1;
        uint8_t stripped = 0;
    };

    struct SerializedType
    {
        enum
        {
            kLayoutUnknown = -1,
            kLayoutEqual = 0,
            kLayoutDifferent = 1,
        };

        SerializedType() = default;
        ~SerializedType();
        SerializedType(const SerializedType&) = delete;
        SerializedType& operator=(const SerializedType&) = delete;
        SerializedType(SerializedType&& other) noexcept;
        SerializedType& operator=(SerializedType&& other) noexcept;

        uint32_t scriptID[4] = { 0, 0, 0, 0 };
        uint32_t typeHash[4] = { 0, 0, 0, 0 };
        uint32_t reserved = 0;
        // Owned; null when the file has no type trees.
        TypeTree* typeTree = nullptr;
        int32_t layoutState = kLayoutUnknown;
    };

    typedef std::map<int32_t, SerializedType, std::less<int32_t>, LabelAllocator<std::pair<const int32_t, SerializedType>, kMemSerialization>> TypeMap;
    typedef std::vector<ObjectEntry, LabelAllocator<ObjectEntry, kMemSerialization>> ObjectArray;
    typedef std::vector<ScriptReference, LabelAllocator<ScriptReference, kMemSerialization>> ScriptReferenceArray;
    // Stable element addresses while it grows, like the chunked array it stands for.
    typedef std::deque<ExternalReference, LabelAllocator<ExternalReference, kMemSerialization>> ExternalArray;
    typedef std::vector<int64_t> PathIDArray;

    // Empty: no types, objects or references; one reference held; build target -2. Made with
    // How ReadObject reads: a threaded read gives the transfer kThreadedSerialization, so the object's
    // transfer takes the loading thread's path (references resolved through its lookup).
    enum ReadMode
    {
        kReadOnMainThread = 0,
        kReadThreaded = 1,
    };

    // ORVIX_NEW(SerializedFile, kMemSerialization)() and destroyed only by the last Release.
    SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // Opens the file at `path` (any path of the file system, "mem:/" included) through a file
    // cacher with `cacheSize` byte blocks. The file takes ownership of the images (any may be
    // null). readEnd is an end position in the file; -1 means its length. Returns kOpenSucceeded,
    // kOpenVersionTooNew, or kOpenFailed; every refusal of the header or the metadata logs its reason
    // once (the field, its value and the file's size), and the caller adds its own line.
    int Open(const char* path, const ResourceImageGroup& images, size_t cacheSize, uint32_t options, uint64_t readOffset = 0, int64_t readEnd = -1);
    // The same over a block source the caller made (memory, tests); the file takes ownership of it.
    int OpenFromCacher(CacheReaderBase* cacher, const ResourceImageGroup& images, uint32_t options, uint64_t readOffset = 0, int64_t readEnd = -1);

    void Retain();
    // Drops one reference; the last one destroys the file.
    void Release();
    int32_t GetReferenceCount() const { return m_ReferenceCount; }

    // Reads the stored data of pathID into the given, already constructed object. False, with the
    // object untouched, for an unknown path ID; false, logged, when the object's data could not be
    // read as stored (size mismatch, data past its range): the caller must not keep the object.
    // outTypeTree (may be null) receives the stored tree of the entry's type; outConverted (may be
    // null) whether the object was read with conversion. mode is a ReadMode.
    bool ReadObject(int64_t pathID, int mode, bool isPersistent, const TypeTree** outTypeTree, bool* outConverted, Object& object);

    bool IsAvailable(int64_t pathID) const;
    // Only defined for a path ID IsAvailable confirmed.
    int32_t GetClassID(int64_t pathID) const;
    // Appends, in table order, the path IDs of the entries whose class can be produced.
    void GetAllFileIDs(PathIDArray& outPathIDs) const;
    // The last entry's path ID, 0 when there is none.
    int64_t GetHighestID() const;
    // False when absent; else the class ID, the script reference (file index -1, path ID 0 for
    // none) and the memory label for the object.
    bool GetProduceData(int64_t pathID, int32_t& outClassID, ScriptReference& outScript, MemLabelId& outLabel) const;
    void AddExternalRef(const ExternalReference& reference);
    // The stored type tree of the entry's type, or null.
    const TypeTree* GetObjectTypeTree(int64_t pathID) const;

    // Null when absent. The entry after the one found last is tried inline: loaders ask in table
    // order.
    const ObjectEntry* FindObject(int64_t pathID) const
    {
        const size_t next = m_LastFound.load(std::memory_order_relaxed) + 1;
        if (next < m_Objects.size() && m_Objects[next].pathID == pathID)
        {
            m_LastFound.store(next, std::memory_order_relaxed);
            return &m_Objects[next];
        }
        return FindObjectSearched(pathID);
    }

    uint32_t GetVersion() const { return m_Version; }
    bool ShouldSwapEndian() const { return m_SwapEndian; }
    bool HasTypeTrees() const { return m_HasTypeTrees; }
    int32_t GetBuildTarget() const { return m_BuildTarget; }
    uint32_t GetOptions() const { return m_Options; }
    const std::string& GetEngineVersion() const { return m_EngineVersion; }
    uint64_t GetReadOffset() const { return m_ReadOffset; }
    uint64_t GetReadEnd() const { return m_ReadEnd; }
    MemLabelId GetObjectMemoryLabel() const { return m_ObjectMemoryLabel; }
    const TypeMap& GetTypes() const { return m_Types; }
    const ObjectArray& GetObjects() const { return m_Objects; }
    const ScriptReferenceArray& GetScriptReferences() const { return m_ScriptReferences; }
    const ExternalArray& GetExternals() const { return m_Externals; }
    CacheReaderBase* GetCacher() const { return m_Cacher; }
    const ResourceImageGroup& GetResourceImages() const { return m_ResourceImages; }
    // The path the file was opened from (the cacher's source name), for messages.
    const char* GetPathName() const;

    // State the persistent manager keeps on the file.
    bool IsLoadedFromExternalStream() const { return m_LoadedFromExternalStream; }
    void SetLoadedFromExternalStream(bool loaded) { m_LoadedFromExternalStream = loaded; }

private:
    ~SerializedFile();

    // Logs one line naming the damaged field and its value, with the file's name and size.
    void ReportDamage(const std::string& what) const;
    int ReadHeader();
    bool ReadMetadata(const uint8_t* data, size_t size, uint32_t dataOffset, uint64_t objectLimit);
    bool ExtractScriptReferences();
    void PatchClassIDs();
    void ReportSizeMismatch(const ObjectEntry& entry, uint64_t bytesRead, Object& object) const;
    bool ReadTookEntryBytes(const ObjectEntry& entry, uint64_t position, bool outOfBounds, uint64_t end, Object& object) const;
    template<class TransferType>
    bool ReadStreamedObject(TransferType& kept, const ObjectEntry& entry, uint64_t position, uint32_t options, MemLabelId label, Object& object);
    // The rarer paths of ReadObject, kept out of its frame: a read nested in another object's
    // transfer, the first comparison of a type's layout, and the read with conversion.
    template<class TransferType>
    [[gnu::noinline]] bool ReadNestedStreamedObject(const ObjectEntry& entry, uint64_t position, uint32_t options, MemLabelId label, Object& object);
    [[gnu::noinline]] void CompareLayout(SerializedType& type, Object& object);
    [[gnu::noinline]] bool ReadConvertedObject(const SerializedType& type, const ObjectEntry& entry, uint64_t position, uint32_t options, MemLabelId label, Object& object);
    // Lets go of the block the kept streamed reads hold.
    void EndKeptReads();

    TypeMap m_Types;
    uint64_t m_ReadOffset;
    uint64_t m_ReadEnd;
    ObjectArray m_Objects;
    // FindObject past its inline test: the entry found last, then a binary search.
    const ObjectEntry* FindObjectSearched(int64_t pathID) const;
    // Where FindObject last found an entry: loaders ask in table order, so the next question is
    // most often about that entry or the one after it. Only a hint, so relaxed order suffices.
    mutable std::atomic<size_t> m_LastFound{ 0 };
    // The type of the last object read: loaders read runs of objects of one type, and the types map
    // would otherwise be searched for each. Map nodes keep their addresses; null before any read.
    int32_t m_LastTypeID = 0;
    SerializedType* m_LastType = nullptr;
    // The streamed reads of this file's objects (one for each byte order; only the file's own is
    // used), kept across objects so that their reader keeps the last object's block locked and the
    // next object, most often in the same block, starts without a block change. A read that starts
    // while the kept one is in use (an object read from inside another's transfer) takes its own.
    BinaryReadTransfer m_KeptRead;
    SwappedBinaryReadTransfer m_KeptSwappedRead;
    bool m_KeptReadBusy = false;
    // Whether the object table holds a class ID that PatchClassIDs may change.
    bool m_HasPatchedClassIDs = false;
    bool m_SwapEndian;
    bool m_LoadedFromExternalStream;
    uint32_t m_Options;
    bool m_HasTypeTrees;
    int32_t m_BuildTarget;
    uint32_t m_Version;
    std::string m_EngineVersion;
    MemLabelId m_ObjectMemoryLabel;
    ScriptReferenceArray m_ScriptReferences;
    ExternalArray m_Externals;
    CacheReaderBase* m_Cacher;
    ResourceImageGroup m_ResourceImages;
    volatile int32_t m_ReferenceCount;
};
