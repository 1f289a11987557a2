// The one place that knows which engine objects live in which serialized file: path indices, the
// files opened on demand, instance IDs of file objects, loading on demand and in bulk, and the
// activation queue through which objects read on a loading thread reach the main thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Serialize/Remapper.h"

class AwakeFromLoadQueue;
class LoadedObjectQueue;
class Object;
class SerializedFile;
class TypeTree;

// Progress of a bulk load, owned by its caller (scene loading).
struct LoadProgress
{
    typedef void (*ObjectCallback)(Object& object, void* userData);

    std::atomic<float>* progressOut = nullptr;
    // Reached when every expected object has been read.
    float maxProgress = 1.0f;
    float total = 0.0f;
    float current = 0.0f;
    // Each is called once for every object read in bulk, after it is marked completed.
    std::vector<std::pair<ObjectCallback, void*>> callbacks;

    void Step();
};

// One object produced on a loading thread and waiting for the main thread.
struct ThreadedObjectActivation
{
    int32_t instanceID = 0;
    const TypeTree* typeTree = nullptr;
    Object* object = nullptr;
    bool didTypeTreeChange = false;
    // Its data has been read.
    bool completed = false;
    // A loader has taken on reading it; clear while it was only produced to wire a reference.
    bool loadStarted = false;
};

// The script side of producing a script behaviour, installed by the script bridge. It stores the
// script's instance ID in the behaviour's script reference and gives the behaviour the script's
// class and the script itself (script null: no class and no script).
typedef void (*SetScriptOnLoadFunction)(Object& behaviour, int32_t scriptInstanceID, Object* script);
void SetPersistentManagerScriptOnLoad(SetScriptOnLoadFunction function);

class PersistentManager
{
public:
    // GetStream's open results kept per file.
    enum
    {
        kLoadErrorNone = 0,
        kLoadErrorVersionTooNew = 1,
        kLoadErrorFailed = -1,
    };
    // Every stream's cacher block: two per open file (in use, read ahead), so open files stay cheap.
    enum { kCacheSize = 7168 };

    PersistentManager();
    virtual ~PersistentManager();
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // Global path index of a path (ASCII letters compared case-insensitively); -1 when unknown and
    // not created.
    virtual int32_t InsertPathName(const std::string& path, bool create) = 0;
    // The spelling first given for the index; "" for an index never given.
    virtual std::string PathIDToPathName(int32_t index) = 0;

    // Streams of this path name are read from realPath; an empty realPath removes the entry, an
    // existing entry is kept. Start-up only: no lock.
    void SetPathRemap(const std::string& pathName, const std::string& realPath);
    std::string RemapToAbsolutePath(const std::string& pathName);

    // Identity translation, under the load lock.
    bool InstanceIDToSerializedObjectIdentifier(int32_t instanceID, SerializedObjectIdentifier& out);
    int32_t SerializedObjectIdentifierToInstanceID(const std::string& path, int64_t pathID);
    // A reference read from the file being read right now.
    int32_t LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& local);
    int32_t LocalSerializedObjectIdentifierToInstanceID(int32_t fileIndex, const LocalSerializedObjectIdentifier& local);
    // Always the null reference: this system writes no serialized files through the manager.
    LocalSerializedObjectIdentifier InstanceIDToLocalSerializedObjectIdentifier(int32_t instanceID);

    // Queries, under the load lock.
    int32_t GetSerializedClassID(int32_t instanceID);
    bool IsObjectAvailable(int32_t instanceID);
    void GetAllFileIDs(const std::string& path, std::vector<int64_t>& outPathIDs);
    void GetAllFileIDsAndClassIDs(const std::string& path, std::vector<int64_t>& outPathIDs, std::vector<int32_t>& outClassIDs);
    // Opens the file when needed and answers why it cannot be; the answer is not logged, the
    // caller reports it.
    std::string GetLoadError(const std::string& path);
    bool IsStreamLoaded(const std::string& path);
    bool IsExternalStream(const std::string& path);

    // Main thread: the on-demand load of an object not in the instance map (null when it cannot be
    // loaded, or when called from inside a read), re-reading an object from its file, and the
    // registration and waking of everything the activation queue holds.
    Object* LoadObject(int32_t instanceID);
    bool ReloadFromDisk(Object& object);
    void IntegrateAllThreadedObjects();

    // Loading thread. count -1 loads every object of the file and fills pathIDs; otherwise the first
    // count path IDs are loaded. outInstanceIDs receives one ID per path ID (0 when skipped).
    // Returns true when the load failed.
    bool LoadFileCompletelyThreaded(const std::string& path, std::vector<int64_t>& pathIDs, std::vector<int32_t>& outInstanceIDs, int32_t count,
        bool preallocateIDs, LoadProgress* progress);
    void LoadObjectsThreaded(const int32_t* instanceIDs, int32_t count, LoadProgress* progress);
    // What a reference resolves to during a read on a loading thread: a loaded object, or one that
    // exists but whose data is not read yet.
    Object* FindOrProduceObjectThreaded(int32_t instanceID);
    // The activation-queue entry's object in any state, or null.
    Object* FindThreadedObject(int32_t instanceID);
    // The object only once its data is read.
    Object* FindCompletedThreadedObject(int32_t instanceID);
    // Moves the listed objects out of the activation queue into the awake queue.
    void ExtractAwakeFromLoadQueue(const int32_t* instanceIDs, size_t count, AwakeFromLoadQueue& queue);
    // Pushes the instance ID of every activation-queue entry, in table order (loading thread: the
    // queue's one producer).
    void PushActivationQueueIDs(LoadedObjectQueue& queue);
    // Reads one object of a loading thread's own choosing into the activation queue (or finds it
    // there); null when it cannot be read.
    Object* ReadAndActivateObjectThreaded(int32_t instanceID);
    size_t GetActivationQueueSize();

    // Registers and wakes one completed object of the activation queue; entered holding the
    // activation lock (LockActivation), which it releases before the object wakes.
    Object* TakeCompletedThreadedObject(int32_t instanceID);
    void LockActivation() { m_ActivationLock.Lock(); }
    // The main thread's non-waiting form: true when it took the lock.
    bool TryLockActivation() { return m_ActivationLock.TryLock(); }
    void UnlockActivation() { m_ActivationLock.Unlock(); }

    // The load lock, so that a caller can run several calls as one unit.
    void Lock() { m_LoadLock.Lock(); }
    void Unlock() { m_LoadLock.Unlock(); }

    // Forgets an object's identity; mode 1 also keeps its file from producing it again.
    void MakeObjectUnpersistent(int32_t instanceID, int32_t mode);
    // A serialized file known by path whose bytes are the whole file at realPath (an archive's file
    // written out by a web stream).
    bool LoadFileStream(const std::string& path, const std::string& realPath, uint32_t flags);
    // Publishing files while they arrive happens under this lock; it is taken before the load lock
    // (the order is integration, load, activation, object).
    void LockIntegration() { m_IntegrationLock.Lock(); }
    void UnlockIntegration() { m_IntegrationLock.Unlock(); }
    // A serialized file inside another container: `size` bytes from `offset` of realPath (-1: to
    // the end of the file).
    bool LoadExternalStream(const std::string& path, const std::string& realPath, uint32_t flags, uint64_t offset, int64_t size);
    void UnloadStream(const std::string& path, bool cleanupDestroyed);
    void UnloadUnusedStreams();
    // Once, after the global managers are loaded: later objects of both kinds start past their IDs.
    void ReserveGlobalManagerInstanceIDs();

    int32_t GetHighestMappedInstanceID();
    // Number of global path indices.
    int32_t GetStreamCount();

protected:
    // Every new path index gets its stream entry and name-space rows here.
    void AddStream();
    // Guards the path tables of derived managers too.
    Mutex& GetLoadLock() { return m_LoadLock; }

private:
    typedef std::vector<int64_t, LabelAllocator<int64_t, kMemDynamicArray>> PathIDList;
    typedef std::vector<std::pair<int32_t, int32_t>> NameSpace;
    struct ActivationQueue;

    struct StreamNameSpace
    {
        SerializedFile* stream = nullptr;
        int64_t highestLocalID = 0;
        // Objects destroyed at run time; the file never produces them again.
        PathIDList* destroyedLocalIDs = nullptr;
        // Objects whose stored data could not be read; they resolve to nothing until the file is
        // opened anew.
        PathIDList* unreadableLocalIDs = nullptr;
        int32_t loadError = kLoadErrorNone;
    };

    // Opens the stream of an index on first need; the caller holds the load lock. Without
    // reportError the manager's line for a failed open is left to the caller.
    SerializedFile* GetStream(int32_t index, bool reportError = true);
    void PostLoadStream(int32_t index);
    void CleanupStream(int32_t index, bool cleanupDestroyed);
    void ClearNameSpaces(int32_t index);
    SerializedFile* GetSerializedFileIfObjectAvailable(int32_t fileIndex, int64_t pathID);
    SerializedFile* FindAvailableObjectFile(int32_t instanceID, SerializedObjectIdentifier& identifier);
    bool IsListed(const PathIDList* list, int64_t pathID) const;
    Object* ProduceObject(SerializedFile& file, int32_t fileIndex, int64_t pathID, int32_t instanceID);
    // The entry's object, made when there is no entry yet (outCreated). Entries move when the
    // queue grows, so callers keep the object, never a pointer to the entry.
    Object* ProduceThreadedObject(SerializedFile& file, int32_t fileIndex, int64_t pathID, int32_t instanceID, bool loadStarted, bool* outCreated);
    // Reads a produced object and marks it loaded; null when its data could not be read, in which
    // case an object made for this read is dropped, and one other objects already point at keeps
    // its defaults.
    Object* ReadThreadedObject(SerializedFile& file, int32_t fileIndex, int64_t pathID, int32_t instanceID, Object& object, bool persistent, bool created);
    void MarkThreadedObjectLoaded(int32_t instanceID, const TypeTree* typeTree, bool didTypeTreeChange);
    void SkipLoadedInstanceIDs(int32_t* instanceIDs, size_t count);
    void LoadRemainingPreallocatedObjects();
    void IntegrateThreadedObjects();
    void CallProgressCallbacks(LoadProgress* progress, Object& object);

    static void SetNameSpaceValue(NameSpace& nameSpace, int32_t key, int32_t value);
    static bool FindNameSpaceValue(const NameSpace& nameSpace, int32_t key, int32_t& outValue);

    std::vector<StreamNameSpace, LabelAllocator<StreamNameSpace, kMemDynamicArray>> m_Streams;
    std::vector<NameSpace> m_GlobalToLocalNameSpace;
    std::vector<NameSpace> m_LocalToGlobalNameSpace;
    Remapper* m_Remapper;
    std::vector<std::pair<std::string, std::string>> m_PathRemap;
    int32_t m_CurrentLoadingFileIndex;
    // The manager writes no files; kept at -1.
    int32_t m_CurrentWritingFileIndex;
    std::set<std::string> m_ExternalStreamPaths;
    Mutex m_IntegrationLock;
    Mutex m_LoadLock;
    Mutex m_ActivationLock;
    Mutex m_ExternalPathLock;
    ActivationQueue* m_ThreadedObjectActivationQueue;
};

// Creates the one persistent manager and installs it as the object model's loader of file objects;
// called once during engine start-up, after the file system exists.
void InitPersistentManager();
// Removes the loader hooks and destroys the manager; at engine clean-up.
void CleanupPersistentManager();
PersistentManager& GetPersistentManager();
// Null outside InitPersistentManager .. CleanupPersistentManager.
PersistentManager* GetPersistentManagerPtr();
