// The persistent manager: streams opened on demand, identity translation, on-demand and bulk
// loading through the activation queue, and the loader hooks of the object model.
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>

#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/PersistentObjectBridge.h"
#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Strings/StringCompare.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Core/Transfer/AwakeFromLoadQueue.h"
#include "Runtime/Core/Transfer/Converters.h"
#include "Runtime/Serialize/LoadedObjectQueue.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Core/Transfer/ResourceImage.h"
#include "Runtime/Serialize/ResourceImageFile.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Core/Transfer/TransferOptions.h"

namespace
{
    // LoadObject reports this when the calling thread is itself in the middle of a read, and then
    // returns null.
    const char* const kRecursiveLoadMessage =
        "Recursive Serialization is not supported. You can't dereference a PPtr while loading. (Constructors of script classes may not load "
        "objects either; move such loading to OnEnable. See stacktrace.)";

    // Set by InitPersistentManager and cleared by CleanupPersistentManager before the manager is
    // deleted. The hooks below test it on each call, so without a manager they answer null, false,
    // 0 or an empty string, or do nothing.
    PersistentManager* s_PersistentManager = nullptr;
    // Connects a newly produced behaviour with its script. ProduceObject leaves that step out
    // while this is null.
    SetScriptOnLoadFunction s_SetScriptOnLoad = nullptr;

    // GetStream passes the path name as it was before remapping, so the two built-in files are
    // recognised wherever they lie on disk.
    bool IsBuiltinResourcesPath(const std::string& path)
    {
        return CompareStringNoCase(path.c_str(), "library/orvix default resources") == 0 || CompareStringNoCase(path.c_str(), "library/orvix editor resources") == 0;
    }

    bool IsDerived(int32_t classID, int32_t baseClassID)
    {
        return ClassRegistry::Get().IsDerivedFrom(classID, baseClassID);
    }

    // The object model's loader hooks.
    Object* HookLoadObject(int32_t instanceID)
    {
        return s_PersistentManager != nullptr ? s_PersistentManager->LoadObject(instanceID) : nullptr;
    }
    // The lookup for references met during a read. The object returned may still be unread: it is
    // produced and queued, and LoadRemainingPreallocatedObjects reads it later. HookLoadObject, by
    // contrast, reads and integrates the object before it returns.
    Object* HookReadObject(int32_t instanceID)
    {
        return s_PersistentManager != nullptr ? s_PersistentManager->FindOrProduceObjectThreaded(instanceID) : nullptr;
    }
    Object* HookFindObjectBeingLoaded(int32_t instanceID)
    {
        return s_PersistentManager != nullptr ? s_PersistentManager->FindThreadedObject(instanceID) : nullptr;
    }
    bool HookIsObjectAvailable(int32_t instanceID)
    {
        return s_PersistentManager != nullptr && s_PersistentManager->IsObjectAvailable(instanceID);
    }
    void HookMakeObjectUnpersistent(int32_t instanceID, int32_t mode)
    {
        if (s_PersistentManager != nullptr)
            s_PersistentManager->MakeObjectUnpersistent(instanceID, mode);
    }
    bool HookInstanceIDToPersistentID(int32_t instanceID, int32_t& fileIndex, int64_t& pathID)
    {
        // Cleared before the checks, so a caller that gets false finds 0 and 0 here and not values
        // from an earlier call.
        fileIndex = 0;
        pathID = 0;
        SerializedObjectIdentifier identifier;
        if (instanceID == 0 || s_PersistentManager == nullptr || !s_PersistentManager->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
            return false;
        fileIndex = identifier.serializedFileIndex;
        pathID = identifier.localIdentifierInFile;
        return true;
    }
    // References read from a file name the file being read (local file index 0) or one of its
    // external references.
    int32_t HookPersistentIDToInstanceID(int32_t fileIndex, int64_t pathID)
    {
        if (s_PersistentManager == nullptr)
            return 0;
        LocalSerializedObjectIdentifier local;
        local.localSerializedFileIndex = fileIndex;
        local.localIdentifierInFile = pathID;
        // Uses the file that is being read at this moment. Outside a read there is none, and the
        // result is 0.
        return s_PersistentManager->LocalSerializedObjectIdentifierToInstanceID(local);
    }
    std::string HookFileIndexToPathName(int32_t fileIndex)
    {
        return s_PersistentManager != nullptr ? s_PersistentManager->PathIDToPathName(fileIndex) : std::string();
    }
}

void SetPersistentManagerScriptOnLoad(SetScriptOnLoadFunction function)
{
    s_SetScriptOnLoad = function;
}

// Counts one object and publishes the scaled progress. With total 4 and maxProgress 0.5, the third
// step stores 3 x 0.5 / 4 = 0.375. The count stops at total, so extra steps cannot push the value
// past maxProgress, and a total of 0 stores 1 instead of dividing by zero.
void LoadProgress::Step()
{
    current = std::min(current + 1.0f, total);
    if (progressOut != nullptr)
        progressOut->store(total != 0.0f ? current * maxProgress / total : 1.0f, std::memory_order_relaxed);
}

// Objects that a load has produced but that are not yet registered, keyed by instance ID. Until
// integration takes them out, Object::IDToPointer does not find them, so lookups during a load
// have to ask here as well. Access is guarded by m_ActivationLock.
struct PersistentManager::ActivationQueue
{
    ActivationQueue()
    {
        // The hash map marks free and erased slots with these two keys, so no object may be stored
        // under instance ID -1 or -2. Find answers null for them without touching the map, and
        // ProduceThreadedObject refuses them.
        entries.set_empty_key(-1);
        entries.set_deleted_key(-2);
    }

    ThreadedObjectActivation* Find(int32_t instanceID)
    {
        if (!InstanceIDMapStorable(instanceID))
            return nullptr;
        Map::iterator found = entries.find(instanceID);
        return found != entries.end() ? &found->second : nullptr;
    }
    static bool InstanceIDMapStorable(int32_t instanceID) { return instanceID != -1 && instanceID != -2; }

    typedef IntHashMap<ThreadedObjectActivation, kMemSerialization> Map;
    Map entries;
};

PersistentManager::PersistentManager()
    : m_Remapper(ORVIX_NEW(Remapper, kMemSerialization)())
    , m_CurrentLoadingFileIndex(-1)
    , m_CurrentWritingFileIndex(-1)
    , m_ThreadedObjectActivationQueue(ORVIX_NEW(ActivationQueue, kMemSerialization)())
{
    // Paired with ClearConverters at the end of the destructor.
    RegisterAllConverters();
}

PersistentManager::~PersistentManager()
{
    Mutex::AutoLock lock(m_LoadLock);
    // Closes the files but leaves the slots in place. CleanupStream calls no virtual method, which
    // matters here: the derived class and its path table are already gone when this destructor
    // runs.
    for (size_t i = 0; i < m_Streams.size(); ++i)
        CleanupStream(static_cast<int32_t>(i), true);
    ORVIX_DELETE(m_Remapper, kMemSerialization);
    m_Remapper = nullptr;
    {
        Mutex::AutoLock activation(m_ActivationLock);
        // Never registered, so nothing can reach them by instance ID any more.
        for (ActivationQueue::Map::iterator it = m_ThreadedObjectActivationQueue->entries.begin(); it != m_ThreadedObjectActivationQueue->entries.end(); ++it)
            Object::DeleteWithoutUnregister(it->second.object);
        ORVIX_DELETE(m_ThreadedObjectActivationQueue, kMemSerialization);
        m_ThreadedObjectActivationQueue = nullptr;
    }
    ClearConverters();
}

// ---- Paths and streams -------------------------------------------------------------------------

void PersistentManager::AddStream()
{
    Mutex::AutoLock lock(m_LoadLock);
    // Growing the vector can move its elements, so a StreamNameSpace reference taken before a path
    // is inserted must not be used afterwards.
    m_Streams.push_back(StreamNameSpace());
    m_GlobalToLocalNameSpace.push_back(NameSpace());
    m_LocalToGlobalNameSpace.push_back(NameSpace());
}

int32_t PersistentManager::GetStreamCount()
{
    Mutex::AutoLock lock(m_LoadLock);
    return static_cast<int32_t>(m_Streams.size());
}

// Keeps m_PathRemap sorted by name without regard to case; RemapToAbsolutePath does a binary
// search with the same comparison. An empty real path removes the entry, and removing a name that
// has none does nothing.
void PersistentManager::SetPathRemap(const std::string& pathName, const std::string& realPath)
{
    auto less = [](const std::pair<std::string, std::string>& entry, const std::string& name) { return CompareStringNoCase(entry.first.c_str(), name.c_str()) < 0; };
    std::vector<std::pair<std::string, std::string>>::iterator at = std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), pathName, less);
    const bool exists = at != m_PathRemap.end() && CompareStringNoCase(at->first.c_str(), pathName.c_str()) == 0;
    if (realPath.empty())
    {
        if (exists)
            m_PathRemap.erase(at);
        return;
    }
    if (!exists)
        m_PathRemap.insert(at, std::make_pair(pathName, realPath));
}

// An entry in the remap table wins over the file system. Without an entry the file system makes
// the path absolute, and without a file system the name comes back unchanged.
std::string PersistentManager::RemapToAbsolutePath(const std::string& pathName)
{
    auto less = [](const std::pair<std::string, std::string>& entry, const std::string& name) { return CompareStringNoCase(entry.first.c_str(), name.c_str()) < 0; };
    std::vector<std::pair<std::string, std::string>>::const_iterator at = std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), pathName, less);
    if (at != m_PathRemap.end() && CompareStringNoCase(at->first.c_str(), pathName.c_str()) == 0)
        return at->second;
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr ? fileSystem->ToAbsolutePath(pathName.c_str()) : pathName;
}

// A name space is a vector of pairs sorted by key, with one pair per key. Inserting at the lower
// bound keeps that order, which FindNameSpaceValue needs for its binary search; an existing key
// gets the new value.
void PersistentManager::SetNameSpaceValue(NameSpace& nameSpace, int32_t key, int32_t value)
{
    NameSpace::iterator at = std::lower_bound(nameSpace.begin(), nameSpace.end(), key, [](const std::pair<int32_t, int32_t>& entry, int32_t k) { return entry.first < k; });
    if (at != nameSpace.end() && at->first == key)
        at->second = value;
    else
        nameSpace.insert(at, std::make_pair(key, value));
}

// Leaves outValue untouched when the key is missing, so callers must test the result before they
// use it.
bool PersistentManager::FindNameSpaceValue(const NameSpace& nameSpace, int32_t key, int32_t& outValue)
{
    NameSpace::const_iterator at = std::lower_bound(nameSpace.begin(), nameSpace.end(), key, [](const std::pair<int32_t, int32_t>& entry, int32_t k) { return entry.first < k; });
    if (at == nameSpace.end() || at->first != key)
        return false;
    outValue = at->second;
    return true;
}

// Returns the open file for an index and opens it on first need. Null means a bad index, an
// unknown path, a missing file or a failed open; a later call tries again. The load lock must be
// held, and since opening can add paths, references into m_Streams have to be taken after this
// call.
SerializedFile* PersistentManager::GetStream(int32_t index, bool reportError)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Streams.size())
        return nullptr;
    if (m_Streams[index].stream != nullptr)
        return m_Streams[index].stream;
    // Marked only where the stream is opened.
    FrameTraceMark("PersistentManager::GetStream");
    const std::string pathName = PathIDToPathName(index);
    if (pathName.empty())
        return nullptr;
    const std::string realPath = RemapToAbsolutePath(pathName);
    FileSystem* fileSystem = GetFileSystem();
    // A missing file is not an error here: loadError keeps its value and nothing is logged.
    if (fileSystem == nullptr || !fileSystem->Exists(realPath.c_str()))
        return nullptr;
    // The header's block is the first thing read: the read thread wakes while the resource images
    // are looked for and the file is opened, instead of after the request.
    if (AsyncReadManager* reads = GetAsyncReadManager())
        reads->ExpectRequest();

    const uint32_t flags = IsBuiltinResourcesPath(pathName) ? static_cast<uint32_t>(kBuiltinResourcesFile) : 0u;
    SerializedFile* file = ORVIX_NEW(SerializedFile, kMemSerialization)();
    ResourceImageGroup images;
    // Resource images sit beside the file under its own name with one of these extensions, one per
    // slot in this order. A slot whose file does not exist keeps its empty default, and the open
    // goes ahead without it.
    const char* const extensions[ResourceImageGroup::kSlotCount] = { "resG", "res", "resS" };
    for (int slot = 0; slot < ResourceImageGroup::kSlotCount; ++slot)
    {
        const std::string imagePath = AppendPathNameExtension(realPath, extensions[slot]);
        if (fileSystem->Exists(imagePath.c_str()))
            images.images[slot] = ReadResourceImage(imagePath.c_str(), slot == ResourceImageGroup::kStreamedSlot);
    }
    // Read before it is overwritten, to tell a first failure from a repeated one. The new result
    // is stored even when reportError is false, so a failure first met through GetLoadError is not
    // logged by later calls.
    const int32_t previousError = m_Streams[index].loadError;
    const int32_t result = file->Open(realPath.c_str(), images, kCacheSize, flags, 0, -1);
    m_Streams[index].loadError = result;
    if (result != SerializedFile::kOpenSucceeded)
    {
        file->Release();
        // Every later need tries again; the reason is told once, not once per object.
        if (previousError == kLoadErrorNone && reportError)
            ErrorString(result == kLoadErrorVersionTooNew ? Format("Failed to load '%s' because its serialized file version is higher than what this version of Orvix supports.", pathName.c_str())
                                                          : Format("Unknown error occurred while loading '%s'.", pathName.c_str()));
        return nullptr;
    }
    // Stored before PostLoadStream, which takes the file from this slot.
    m_Streams[index].stream = file;
    PostLoadStream(index);
    return file;
}

// Builds the two tables that translate between the file's own reference numbers and the manager's
// indices. For a file with index 3 whose externals get indices 7 and 5, local to global becomes
// 0:3, 1:7, 2:5 and global to local becomes 3:0, 5:2, 7:1.
void PersistentManager::PostLoadStream(int32_t index)
{
    SerializedFile* file = m_Streams[index].stream;
    m_Streams[index].highestLocalID = std::max(m_Streams[index].highestLocalID, file->GetHighestID());
    const SerializedFile::ExternalArray& externals = file->GetExternals();
    for (size_t i = 0; i < externals.size(); ++i)
    {
        // May add indices, so the tables are indexed afresh each time.
        const int32_t global = InsertPathName(externals[i].pathName, true);
        if (global < 0)
            continue;
        // Local index 0 stands for the file itself, so the first external reference is number 1.
        const int32_t local = static_cast<int32_t>(i + 1);
        SetNameSpaceValue(m_GlobalToLocalNameSpace[index], global, local);
        SetNameSpaceValue(m_LocalToGlobalNameSpace[index], local, global);
    }
    // Written after the externals so that it wins: if a file lists itself as an external
    // reference, its own index still translates to 0, while the listed number also leads back to
    // it.
    SetNameSpaceValue(m_GlobalToLocalNameSpace[index], index, 0);
    SetNameSpaceValue(m_LocalToGlobalNameSpace[index], 0, index);
}

// Closes the file of a slot but keeps the slot, so its index stays valid and GetStream can open
// the file again. With cleanupDestroyed false the list of destroyed objects survives, and they
// stay hidden after a reopen. The name spaces are not touched; callers that unload a file clear
// them with ClearNameSpaces.
void PersistentManager::CleanupStream(int32_t index, bool cleanupDestroyed)
{
    StreamNameSpace& entry = m_Streams[index];
    if (cleanupDestroyed && entry.destroyedLocalIDs != nullptr)
    {
        ORVIX_DELETE(entry.destroyedLocalIDs, kMemDynamicArray);
        entry.destroyedLocalIDs = nullptr;
    }
    // A reopened file is read afresh.
    if (entry.unreadableLocalIDs != nullptr)
    {
        ORVIX_DELETE(entry.unreadableLocalIDs, kMemDynamicArray);
        entry.unreadableLocalIDs = nullptr;
    }
    if (entry.stream != nullptr)
    {
        entry.stream->Release();
        entry.stream = nullptr;
    }
}

// PostLoadStream fills both tables again when the file is next opened. Until then references from
// this file to other files resolve to 0.
void PersistentManager::ClearNameSpaces(int32_t index)
{
    m_GlobalToLocalNameSpace[index].clear();
    m_LocalToGlobalNameSpace[index].clear();
}

bool PersistentManager::IsListed(const PathIDList* list, int64_t pathID) const
{
    return list != nullptr && std::find(list->begin(), list->end(), pathID) != list->end();
}

// The gate for loading an object by its identifier: the file must open and list the path ID, and
// the object must be neither destroyed nor found unreadable in this session of the file. Otherwise
// the result is null, which callers treat as a missing object.
SerializedFile* PersistentManager::GetSerializedFileIfObjectAvailable(int32_t fileIndex, int64_t pathID)
{
    if (fileIndex == -1)
        return nullptr;
    SerializedFile* file = GetStream(fileIndex);
    if (file == nullptr || !file->IsAvailable(pathID))
        return nullptr;
    // Taken after GetStream, because opening a file can grow m_Streams and move its slots.
    const StreamNameSpace& entry = m_Streams[fileIndex];
    if (IsListed(entry.destroyedLocalIDs, pathID) || IsListed(entry.unreadableLocalIDs, pathID))
        return nullptr;
    return file;
}

// ---- Identity translation and queries ------------------------------------------------------------

bool PersistentManager::InstanceIDToSerializedObjectIdentifier(int32_t instanceID, SerializedObjectIdentifier& out)
{
    Mutex::AutoLock lock(m_LoadLock);
    return m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, out);
}

// Gives the path an index if it has none yet, but does not open the file, so an ID can be handed
// out before anyone knows whether the object exists.
int32_t PersistentManager::SerializedObjectIdentifierToInstanceID(const std::string& path, int64_t pathID)
{
    Mutex::AutoLock lock(m_LoadLock);
    const int32_t index = InsertPathName(path, true);
    return m_Remapper->SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(index, pathID));
}

int32_t PersistentManager::LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& local)
{
    Mutex::AutoLock lock(m_LoadLock);
    // Between reads the current index is -1, which the overload below answers with 0.
    return LocalSerializedObjectIdentifierToInstanceID(m_CurrentLoadingFileIndex, local);
}

// Translates a reference as written in the file fileIndex into an instance ID. If that file has
// index 3 and its first external reference has index 7, then (1, 42) becomes object 42 of file 7
// and (0, 42) becomes object 42 of file 3. A path ID of 0 is the null reference, and a number
// missing from the table also gives 0.
int32_t PersistentManager::LocalSerializedObjectIdentifierToInstanceID(int32_t fileIndex, const LocalSerializedObjectIdentifier& local)
{
    Mutex::AutoLock lock(m_LoadLock);
    if (local.localIdentifierInFile == 0)
        return 0;
    if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_Streams.size())
        return 0;
    int32_t global = fileIndex;
    if (local.localSerializedFileIndex != 0 && !FindNameSpaceValue(m_LocalToGlobalNameSpace[fileIndex], local.localSerializedFileIndex, global))
        return 0;
    return m_Remapper->SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(global, local.localIdentifierInFile));
}

// The reverse direction, for writing: the object's file is looked up in the table of the file
// being written. The default identifier comes back for ID 0, for an object without a file, when no
// file is being written, and when the target's file is not in that table.
LocalSerializedObjectIdentifier PersistentManager::InstanceIDToLocalSerializedObjectIdentifier(int32_t instanceID)
{
    Mutex::AutoLock lock(m_LoadLock);
    LocalSerializedObjectIdentifier local;
    SerializedObjectIdentifier identifier;
    if (instanceID == 0 || m_CurrentWritingFileIndex == -1 || !m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return local;
    int32_t localIndex = 0;
    if (!FindNameSpaceValue(m_GlobalToLocalNameSpace[m_CurrentWritingFileIndex], identifier.serializedFileIndex, localIndex))
        return local;
    local.localSerializedFileIndex = localIndex;
    local.localIdentifierInFile = identifier.localIdentifierInFile;
    return local;
}

// Finds the class without loading the object, though the file may be opened for it. The destroyed
// and unreadable lists are not consulted, so a class ID here does not mean that the object can be
// loaded; IsObjectAvailable answers that.
int32_t PersistentManager::GetSerializedClassID(int32_t instanceID)
{
    Mutex::AutoLock lock(m_LoadLock);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return -1;
    SerializedFile* file = GetStream(identifier.serializedFileIndex);
    if (file == nullptr || !file->IsAvailable(identifier.localIdentifierInFile))
        return -1;
    return file->GetClassID(identifier.localIdentifierInFile);
}

bool PersistentManager::IsObjectAvailable(int32_t instanceID)
{
    Mutex::AutoLock lock(m_LoadLock);
    SerializedObjectIdentifier identifier;
    SerializedFile* file = FindAvailableObjectFile(instanceID, identifier);
    if (file == nullptr)
        return false;
    // An object whose class is unknown or abstract cannot be produced, so it counts as unavailable
    // even though the file lists it.
    const ClassInfo* info = Object::GetClassInfo(file->GetClassID(identifier.localIdentifierInFile));
    return info != nullptr && !info->isAbstract;
}

void PersistentManager::GetAllFileIDs(const std::string& path, std::vector<int64_t>& outPathIDs)
{
    std::vector<int32_t> classIDs;
    GetAllFileIDsAndClassIDs(path, outPathIDs, classIDs);
}

// Fills two parallel arrays: outClassIDs[i] is the class of outPathIDs[i]. Both are cleared first,
// so a file that cannot be opened gives two empty arrays. Objects on the destroyed or unreadable
// list are left out of both.
void PersistentManager::GetAllFileIDsAndClassIDs(const std::string& path, std::vector<int64_t>& outPathIDs, std::vector<int32_t>& outClassIDs)
{
    Mutex::AutoLock lock(m_LoadLock);
    outPathIDs.clear();
    outClassIDs.clear();
    const int32_t index = InsertPathName(path, true);
    SerializedFile* file = GetStream(index);
    if (file == nullptr)
        return;
    SerializedFile::PathIDArray all;
    file->GetAllFileIDs(all);
    const StreamNameSpace& entry = m_Streams[index];
    for (int64_t pathID : all)
    {
        if (IsListed(entry.destroyedLocalIDs, pathID) || IsListed(entry.unreadableLocalIDs, pathID))
            continue;
        outPathIDs.push_back(pathID);
        outClassIDs.push_back(file->GetClassID(pathID));
    }
}

std::string PersistentManager::GetLoadError(const std::string& path)
{
    Mutex::AutoLock lock(m_LoadLock);
    const int32_t index = InsertPathName(path, true);
    if (index < 0)
        return std::string();
    // The caller reports the answer, in a line of its own that names what failed.
    GetStream(index, false);
    // Indexed only now, since the call above may have grown m_Streams.
    const int32_t error = m_Streams[index].loadError;
    if (error == kLoadErrorVersionTooNew)
        return Format("Failed to load '%s' because its serialized file version is higher than what this version of Orvix supports.", path.c_str());
    if (error == kLoadErrorFailed)
        return Format("Unknown error occurred while loading '%s'.", path.c_str());
    return std::string();
}

bool PersistentManager::IsStreamLoaded(const std::string& path)
{
    Mutex::AutoLock lock(m_LoadLock);
    // Asking with create false keeps a mere question from giving an unknown path an index and a
    // slot.
    const int32_t index = InsertPathName(path, false);
    return index >= 0 && m_Streams[index].stream != nullptr;
}

bool PersistentManager::IsExternalStream(const std::string& path)
{
    // This set has a lock of its own, so the question does not wait for a load that holds the load
    // lock. Code that needs both takes the load lock first.
    Mutex::AutoLock lock(m_ExternalPathLock);
    return m_ExternalStreamPaths.count(path) != 0;
}

int32_t PersistentManager::GetHighestMappedInstanceID()
{
    Mutex::AutoLock lock(m_LoadLock);
    return m_Remapper->GetHighestMappedInstanceID();
}

void PersistentManager::ReserveGlobalManagerInstanceIDs()
{
    {
        // The inner block ends the load lock before Object is called.
        Mutex::AutoLock lock(m_LoadLock);
        m_Remapper->ReserveGlobalManagerInstanceIDs();
    }
    Object::ReserveRuntimeInstanceIDs();
}

// ---- Producing and reading objects -------------------------------------------------------------

Object* PersistentManager::ProduceObject(SerializedFile& file, int32_t fileIndex, int64_t pathID, int32_t instanceID)
{
    int32_t classID = 0;
    ScriptReference script;
    MemLabelId label = kMemBaseObject;
    if (!file.GetProduceData(pathID, classID, script, label))
        return nullptr;
    Object* object = Object::Produce(classID, instanceID, label, kCreateNoRegistration);
    if (object == nullptr)
    {
        ErrorString(Format("Could not produce class with ID %d", classID));
        return nullptr;
    }
    // A plain object, or one that names no script, is finished here. The rest is for behaviours
    // with a script reference.
    if (script.pathID == 0 || !IsDerived(classID, SerializedFileFormat::kTarmicBehaviourClassID))
        return object;

    LocalSerializedObjectIdentifier local;
    local.localSerializedFileIndex = script.fileIndex;
    local.localIdentifierInFile = script.pathID;
    const int32_t scriptID = LocalSerializedObjectIdentifierToInstanceID(fileIndex, local);
    Object* scriptObject = nullptr;
    // A script read earlier in the same load is still in the queue and not registered, so the
    // queue is asked first and the registered objects after it. In both places the class is
    // checked, so an ID that now belongs to something else is not taken for a script.
    if (ThreadedObjectActivation* entry = m_ThreadedObjectActivationQueue->Find(scriptID))
    {
        if (entry->object != nullptr && IsDerived(entry->object->GetClassID(), SerializedFileFormat::kTarmicScriptClassID))
            scriptObject = entry->object;
    }
    if (scriptObject == nullptr && scriptID != 0)
    {
        LockObjectCreation();
        Object* found = Object::IDToPointer(scriptID);
        if (found != nullptr && IsDerived(found->GetClassID(), SerializedFileFormat::kTarmicScriptClassID))
            scriptObject = found;
        UnlockObjectCreation();
    }
    // The behaviour takes its script class when it is made, so a script that is not there yet
    // leaves it without one for good: say so instead of loading a behaviour that does nothing.
    if (scriptObject == nullptr)
        ErrorString(Format("The script behaviour with path ID %lld in '%s' refers to a script (file index %d, path ID %lld) that was not loaded before it; "
                           "it is loaded without a script.",
            static_cast<long long>(pathID), file.GetPathName(), script.fileIndex, static_cast<long long>(script.pathID)));
    // Called even when the script was not found; scriptObject is then null, while scriptID still
    // says which one was meant.
    if (s_SetScriptOnLoad != nullptr)
        s_SetScriptOnLoad(*object, scriptID, scriptObject);
    return object;
}

// Makes sure that an instance ID has one object in the queue, however many references lead to it.
// An existing entry is returned as it is, with outCreated false; this tells ReadThreadedObject
// that others may already point at the object. IDs 0, -1 and -2 give null.
Object* PersistentManager::ProduceThreadedObject(SerializedFile& file, int32_t fileIndex, int64_t pathID, int32_t instanceID, bool loadStarted, bool* outCreated)
{
    Mutex::AutoLock lock(m_ActivationLock);
    if (outCreated != nullptr)
        *outCreated = false;
    if (instanceID == 0 || !ActivationQueue::InstanceIDMapStorable(instanceID))
        return nullptr;
    if (ThreadedObjectActivation* entry = m_ThreadedObjectActivationQueue->Find(instanceID))
    {
        // An object first produced for a reference waits with loadStarted false. Setting the flag
        // when its own read begins keeps LoadRemainingPreallocatedObjects from picking it up
        // again.
        if (loadStarted)
            entry->loadStarted = true;
        return entry->object;
    }
    Object* object = ProduceObject(file, fileIndex, pathID, instanceID);
    if (object == nullptr)
        return nullptr;
    ThreadedObjectActivation activation;
    activation.instanceID = instanceID;
    activation.object = object;
    activation.loadStarted = loadStarted;
    m_ThreadedObjectActivationQueue->entries.insert(std::make_pair(instanceID, activation));
    if (outCreated != nullptr)
        *outCreated = true;
    return object;
}

// Reads the data of an object that is already queued. It returns the object only on success. After
// a failure the outcome depends on created: an object made for this read is deleted and its path
// ID blocked, while one that was there before stays queued with default values.
Object* PersistentManager::ReadThreadedObject(SerializedFile& file, int32_t fileIndex, int64_t pathID, int32_t instanceID, Object& object, bool persistent, bool created)
{
    // The current index tells the reference hooks which file's table to use, and LoadObject
    // whether a read is running. The old value is put back instead of -1, because
    // LoadFileCompletelyThreaded keeps its own index set around these calls.
    const int32_t previousIndex = m_CurrentLoadingFileIndex;
    m_CurrentLoadingFileIndex = fileIndex;
    const TypeTree* typeTree = nullptr;
    bool converted = false;
    const bool read = file.ReadObject(pathID, SerializedFile::kReadThreaded, persistent, &typeTree, &converted, object);
    m_CurrentLoadingFileIndex = previousIndex;
    if (read)
    {
        MarkThreadedObjectLoaded(instanceID, typeTree, converted);
        return &object;
    }

    if (created)
    {
        // Nothing points at an object made for this read but the object itself: drop it, and keep
        // the file from producing it again so references to it stay null.
        StreamNameSpace& entry = m_Streams[fileIndex];
        if (entry.unreadableLocalIDs == nullptr)
            entry.unreadableLocalIDs = ORVIX_NEW(PathIDList, kMemDynamicArray)();
        entry.unreadableLocalIDs->push_back(pathID);
        {
            Mutex::AutoLock lock(m_ActivationLock);
            // Erased before the object is deleted, so no lookup can find a queue entry that points
            // at freed memory.
            m_ThreadedObjectActivationQueue->entries.erase(instanceID);
        }
        Object::DeleteWithoutUnregister(&object);
        ErrorString(Format("The object with path ID %lld in '%s' could not be read and is not loaded.", static_cast<long long>(pathID), file.GetPathName()));
        return nullptr;
    }
    // Objects read earlier already hold pointers to this one, so it cannot go away: it gets the
    // defaults of its class instead of the partly read data.
    object.ResetToDefaults();
    MarkThreadedObjectLoaded(instanceID, nullptr, false);
    ErrorString(Format("The object with path ID %lld in '%s' could not be read; it keeps its default values because other objects refer to it.",
        static_cast<long long>(pathID), file.GetPathName()));
    return nullptr;
}

// Finishes a queued object after its read, or after it was given defaults; in the second case
// typeTree is null. An ID without an entry is ignored.
void PersistentManager::MarkThreadedObjectLoaded(int32_t instanceID, const TypeTree* typeTree, bool didTypeTreeChange)
{
    Mutex::AutoLock lock(m_ActivationLock);
    ThreadedObjectActivation* entry = m_ThreadedObjectActivationQueue->Find(instanceID);
    if (entry == nullptr)
        return;
    Object* object = entry->object;
    // The loading thread's after-read step; it may not add entries, so the pointer stays valid.
    if (object != nullptr)
        object->PrepareAfterLoad();
    // Looked up again because PrepareAfterLoad runs code of the object's class, after which the
    // entry might be gone.
    entry = m_ThreadedObjectActivationQueue->Find(instanceID);
    if (entry == nullptr)
        return;
    entry->typeTree = typeTree;
    entry->didTypeTreeChange = didTypeTreeChange;
    // From here on LoadObject may take the entry out and wake the object, so this is set after
    // PrepareAfterLoad has run.
    entry->completed = true;
    entry->loadStarted = true;
}

// Also returns objects that have not been read yet or are being read. FindCompletedThreadedObject
// returns null for those.
Object* PersistentManager::FindThreadedObject(int32_t instanceID)
{
    Mutex::AutoLock lock(m_ActivationLock);
    ThreadedObjectActivation* entry = m_ThreadedObjectActivationQueue->Find(instanceID);
    return entry != nullptr ? entry->object : nullptr;
}

Object* PersistentManager::FindCompletedThreadedObject(int32_t instanceID)
{
    Mutex::AutoLock lock(m_ActivationLock);
    ThreadedObjectActivation* entry = m_ThreadedObjectActivationQueue->Find(instanceID);
    return entry != nullptr && entry->completed ? entry->object : nullptr;
}

size_t PersistentManager::GetActivationQueueSize()
{
    Mutex::AutoLock lock(m_ActivationLock);
    return m_ThreadedObjectActivationQueue->entries.size();
}

// Sets the IDs of objects that are already queued or registered to 0. The array keeps its length
// and order, so callers can go on using the same position in a parallel array of path IDs.
void PersistentManager::SkipLoadedInstanceIDs(int32_t* instanceIDs, size_t count)
{
    {
        // The queue is checked before the registered objects because integration moves objects
        // from the first to the second. An object that has just left the queue is then found by
        // the second loop; in the reverse order it could slip between the two checks and be loaded
        // twice.
        Mutex::AutoLock lock(m_ActivationLock);
        for (size_t i = 0; i < count; ++i)
            if (instanceIDs[i] != 0 && m_ThreadedObjectActivationQueue->Find(instanceIDs[i]) != nullptr)
                instanceIDs[i] = 0;
    }
    LockObjectCreation();
    for (size_t i = 0; i < count; ++i)
        if (instanceIDs[i] != 0 && Object::IDToPointer(instanceIDs[i]) != nullptr)
            instanceIDs[i] = 0;
    UnlockObjectCreation();
}

// The open file that holds the object with this instance ID, or null when the ID is not from a
// file or the file no longer lists it.
SerializedFile* PersistentManager::FindAvailableObjectFile(int32_t instanceID, SerializedObjectIdentifier& identifier)
{
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return nullptr;
    return GetSerializedFileIfObjectAvailable(identifier.serializedFileIndex, identifier.localIdentifierInFile);
}

// Reads one object unless its read has already begun, and leaves it in the queue for the main
// thread. The load lock is taken before the activation lock, which is the order used wherever both
// are held.
Object* PersistentManager::ReadAndActivateObjectThreaded(int32_t instanceID)
{
    Mutex::AutoLock load(m_LoadLock);
    {
        Mutex::AutoLock activation(m_ActivationLock);
        ThreadedObjectActivation* entry = m_ThreadedObjectActivationQueue->Find(instanceID);
        // Read already, or being read further up this thread's stack.
        if (entry != nullptr && entry->loadStarted)
            return entry->object;
    }
    SerializedObjectIdentifier identifier;
    SerializedFile* file = FindAvailableObjectFile(instanceID, identifier);
    if (file == nullptr)
        return nullptr;
    bool created = false;
    // Another object may already have caused this one to be produced; created is then false and a
    // failed read must keep it.
    Object* object = ProduceThreadedObject(*file, identifier.serializedFileIndex, identifier.localIdentifierInFile, instanceID, true, &created);
    if (object == nullptr)
        return nullptr;
    return ReadThreadedObject(*file, identifier.serializedFileIndex, identifier.localIdentifierInFile, instanceID, *object, true, created);
}

// Reads the objects that were produced for references but not yet read, in passes, since each read
// can queue more. If A refers to B and B to C, the first pass reads B and queues C, the second
// reads C, and the third finds nothing and returns.
void PersistentManager::LoadRemainingPreallocatedObjects()
{
    Mutex::AutoLock load(m_LoadLock);
    std::vector<int32_t> attempted;
    std::vector<int32_t> pending;
    for (;;)
    {
        pending.clear();
        pending.reserve(100);
        {
            // The IDs are copied under the lock and read after it is released, because reading
            // inserts and erases entries, which must not happen while the map is being walked.
            Mutex::AutoLock activation(m_ActivationLock);
            for (ActivationQueue::Map::iterator it = m_ThreadedObjectActivationQueue->entries.begin(); it != m_ThreadedObjectActivationQueue->entries.end(); ++it)
                if (!it->second.loadStarted)
                    pending.push_back(it->first);
        }
        if (pending.empty())
            return;
        // The binary search below needs this order; the IDs of the last pass were simply appended.
        std::sort(attempted.begin(), attempted.end());
        for (int32_t instanceID : pending)
        {
            // An entry whose file no longer offers it is not read again on every pass: it stays
            // with the defaults it was produced with.
            if (std::binary_search(attempted.begin(), attempted.end(), instanceID))
            {
                // Marks the entry as started and completed, so the next pass does not find it
                // again and the loop comes to an end.
                MarkThreadedObjectLoaded(instanceID, nullptr, false);
                ErrorString(Format("The object with instance ID %d could not be read from its file; it keeps its default values.", instanceID));
                continue;
            }
            ReadAndActivateObjectThreaded(instanceID);
        }
        attempted.insert(attempted.end(), pending.begin(), pending.end());
    }
}

void PersistentManager::CallProgressCallbacks(LoadProgress* progress, Object& object)
{
    if (progress == nullptr)
        return;
    for (const std::pair<LoadProgress::ObjectCallback, void*>& callback : progress->callbacks)
        if (callback.first != nullptr)
            callback.first(object, callback.second);
}

// Loads a list of objects into the queue, along with what they refer to. The objects are not
// registered or woken here; that happens when the queue is integrated. IDs that are already
// loaded, that have no available file entry or that fail to read are passed over without stopping
// the rest.
void PersistentManager::LoadObjectsThreaded(const int32_t* instanceIDs, int32_t count, LoadProgress* progress)
{
    if (count <= 0 || instanceIDs == nullptr)
        return;
    Mutex::AutoLock load(m_LoadLock);
    // Copied because SkipLoadedInstanceIDs overwrites entries with 0 and the caller's list is
    // const.
    std::vector<int32_t> ids(instanceIDs, instanceIDs + count);
    SkipLoadedInstanceIDs(ids.data(), ids.size());
    for (int32_t instanceID : ids)
    {
        // Steps before the checks, so skipped IDs count as well and the progress still reaches its
        // total.
        if (progress != nullptr)
            progress->Step();
        if (instanceID == 0)
            continue;
        SerializedObjectIdentifier identifier;
        SerializedFile* file = FindAvailableObjectFile(instanceID, identifier);
        if (file == nullptr)
            continue;
        bool created = false;
        Object* object = ProduceThreadedObject(*file, identifier.serializedFileIndex, identifier.localIdentifierInFile, instanceID, true, &created);
        if (object == nullptr)
            continue;
        if (ReadThreadedObject(*file, identifier.serializedFileIndex, identifier.localIdentifierInFile, instanceID, *object, true, created) != nullptr)
            CallProgressCallbacks(progress, *object);
    }
    // Reads the objects that the loop only produced because something referred to them.
    LoadRemainingPreallocatedObjects();
}

// Loads the first count objects of pathIDs, or the whole file when count is -1, in which case
// pathIDs is filled here. Returns true on failure: no index, a file that does not open, or a count
// that does not fit the list. Success is false, even if single objects could not be read.
bool PersistentManager::LoadFileCompletelyThreaded(const std::string& path, std::vector<int64_t>& pathIDs, std::vector<int32_t>& outInstanceIDs, int32_t count,
    bool preallocateIDs, LoadProgress* progress)
{
    FrameTraceMark("PersistentManager::LoadFileCompletelyThreaded");
    Mutex::AutoLock load(m_LoadLock);
    const int32_t index = InsertPathName(path, true);
    if (index < 0)
        return true;
    SerializedFile* file = GetStream(index);
    if (file == nullptr)
        return true;

    if (count == -1)
    {
        std::vector<int32_t> classIDs;
        GetAllFileIDsAndClassIDs(path, pathIDs, classIDs);
        count = static_cast<int32_t>(pathIDs.size());
        // The caller cannot know the number of objects in the file beforehand, so the total grows
        // by it before the first step.
        if (progress != nullptr)
            progress->total += static_cast<float>(count);
    }
    else if (count < 0 || static_cast<size_t>(count) > pathIDs.size())
    {
        ErrorString(Format("Cannot load %d objects of '%s': only %d path IDs were given.", count, path.c_str(), static_cast<int>(pathIDs.size())));
        return true;
    }
    // One entry per path ID, in the same order. An entry that stays or becomes 0 is not loaded by
    // this call, but an ID other than 0 is no proof of success: objects that are blocked or fail
    // to read keep theirs.
    outInstanceIDs.assign(static_cast<size_t>(count), 0);

    bool preallocated = false;
    if (preallocateIDs && count > 0)
    {
        int64_t lowest = pathIDs[0];
        int64_t highest = pathIDs[0];
        for (int32_t i = 0; i < count; ++i)
        {
            lowest = std::min(lowest, pathIDs[i]);
            highest = std::max(highest, pathIDs[i]);
        }
        int32_t base = 0;
        // The range is base + 2 x path ID: a path ID below 1 would land on an ID below the range,
        // one too large past the 32-bit IDs; such a file gets its IDs one by one instead.
        if (lowest >= 1 && m_Remapper->BeginPreallocatedRange(index, highest, base))
        {
            preallocated = true;
            // With base 100, the path IDs 1, 2 and 5 become the instance IDs 102, 104 and 110. The
            // result depends only on the path ID, so gaps in the file leave gaps in the range.
            for (int32_t i = 0; i < count; ++i)
                outInstanceIDs[i] = base + static_cast<int32_t>(pathIDs[i]) * 2;
        }
        else
            ErrorString(Format("The path IDs of '%s' do not fit one range of instance IDs; its objects are mapped one by one.", path.c_str()));
    }
    if (!preallocated)
    {
        for (int32_t i = 0; i < count; ++i)
            outInstanceIDs[i] = pathIDs[i] != 0 ? m_Remapper->SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(index, pathIDs[i])) : 0;
        // Mapping one by one may return the ID of an object that is already loaded. Those are set
        // to 0 here so that the loop does not read them again.
        SkipLoadedInstanceIDs(outInstanceIDs.data(), outInstanceIDs.size());
    }

    const int32_t previousIndex = m_CurrentLoadingFileIndex;
    // Stays set for the whole loop, progress callbacks included. A callback that calls LoadObject
    // for an object that is not finished yet therefore gets the recursion error and null.
    m_CurrentLoadingFileIndex = index;
    for (int32_t i = 0; i < count; ++i)
    {
        if (progress != nullptr)
            progress->Step();
        const int32_t instanceID = outInstanceIDs[i];
        if (instanceID == 0)
            continue;
        // Needed although the full listing leaves these out: a list given by the caller may
        // contain them.
        if (IsListed(m_Streams[index].destroyedLocalIDs, pathIDs[i]) || IsListed(m_Streams[index].unreadableLocalIDs, pathIDs[i]))
            continue;
        bool created = false;
        Object* object = ProduceThreadedObject(*file, index, pathIDs[i], instanceID, true, &created);
        if (object == nullptr)
            continue;
        // Objects of a preallocated range are read with persistent false, those mapped one by one
        // with true.
        if (ReadThreadedObject(*file, index, pathIDs[i], instanceID, *object, !preallocated, created) != nullptr)
            CallProgressCallbacks(progress, *object);
    }
    m_CurrentLoadingFileIndex = previousIndex;
    LoadRemainingPreallocatedObjects();
    // The range is closed only after the objects reached through references have been read too.
    if (preallocated)
        m_Remapper->EndPreallocatedRange();
    return false;
}

// Gives a reference something to point at without reading it: the registered object, the queued
// one, or a new one queued with loadStarted false. Reading it at once would recurse through whole
// chains of references, and two objects that refer to each other would never finish.
Object* PersistentManager::FindOrProduceObjectThreaded(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    // The load lock first, as everywhere: a caller that does not hold it yet cannot invert the order.
    Mutex::AutoLock load(m_LoadLock);
    // Held across both lookups. Integration registers objects under this lock before it lets go of
    // it, so an object cannot change from queued to registered unseen and be produced a second
    // time.
    Mutex::AutoLock activation(m_ActivationLock);
    LockObjectCreation();
    Object* object = Object::IDToPointer(instanceID);
    UnlockObjectCreation();
    if (object != nullptr)
        return object;
    if (ThreadedObjectActivation* entry = m_ThreadedObjectActivationQueue->Find(instanceID))
        return entry->object;
    SerializedObjectIdentifier identifier;
    SerializedFile* file = FindAvailableObjectFile(instanceID, identifier);
    if (file == nullptr)
        return nullptr;
    return ProduceThreadedObject(*file, identifier.serializedFileIndex, identifier.localIdentifierInFile, instanceID, false, nullptr);
}

// ---- Integration on the main thread ------------------------------------------------------------

Object* PersistentManager::TakeCompletedThreadedObject(int32_t instanceID)
{
    ThreadedObjectActivation* entry = m_ThreadedObjectActivationQueue->Find(instanceID);
    if (entry == nullptr || !entry->completed || entry->object == nullptr)
    {
        m_ActivationLock.Unlock();
        return nullptr;
    }
    Object* object = entry->object;
    m_ThreadedObjectActivationQueue->entries.erase(instanceID);
    // Registered before the lock is released, so other threads find the object either in the queue
    // or by its ID.
    object->RegisterInstanceLocked();
    // Released before the after-load call, which may run code that loads further objects and needs
    // this lock.
    m_ActivationLock.Unlock();
    object->AwakeFromLoad(kDidLoadFromDiskAwakeFromLoad);
    return object;
}

// Moves the whole queue to the live objects: register, check, then wake. It does not ask whether
// an entry was read, so LoadRemainingPreallocatedObjects has to run first, as
// IntegrateAllThreadedObjects does.
void PersistentManager::IntegrateThreadedObjects()
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    {
        Mutex::AutoLock activation(m_ActivationLock);
        ActivationQueue::Map& entries = m_ThreadedObjectActivationQueue->entries;
        queue.Reserve(entries.size());
        for (ActivationQueue::Map::iterator it = entries.begin(); it != entries.end(); ++it)
            if (it->second.object != nullptr)
                queue.Add(*it->second.object);
        // Registered before the entries go, so a lookup never finds an object in neither place
        // and reads it from its file a second time.
        queue.RegisterObjectInstanceIDs();
        entries.clear();
    }
    // Assets and prefabs are mended as a level's objects are: nothing that wakes or is destroyed
    // later meets a null component, a child of another class or a parent cycle.
    queue.CheckConsistencyOfAll();
    // Runs without the activation lock and after the check of the whole batch, so an object that
    // wakes can already reach the others by instance ID.
    queue.AwakeAllInInstanceIDOrder();
}

void PersistentManager::IntegrateAllThreadedObjects()
{
    // Held throughout so that no loading thread is half-way through the objects taken here.
    Mutex::AutoLock load(m_LoadLock);
    // Waking objects can load others and fill the queue again, so this repeats until a round
    // leaves it empty.
    while (GetActivationQueueSize() != 0)
    {
        LoadRemainingPreallocatedObjects();
        IntegrateThreadedObjects();
    }
}

// Hands the queued objects among the given IDs to the caller's queue in the order of the list.
// Unlike IntegrateThreadedObjects it does not register them, so that is left to the caller. An ID
// without an entry is skipped; since the entry is erased, a repeated ID adds its object once.
void PersistentManager::ExtractAwakeFromLoadQueue(const int32_t* instanceIDs, size_t count, AwakeFromLoadQueue& queue)
{
    Mutex::AutoLock activation(m_ActivationLock);
    queue.Reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        ThreadedObjectActivation* entry = m_ThreadedObjectActivationQueue->Find(instanceIDs[i]);
        if (entry == nullptr)
            continue;
        if (entry->object != nullptr)
            queue.Add(*entry->object);
        m_ThreadedObjectActivationQueue->entries.erase(instanceIDs[i]);
    }
}

// Copies the IDs and leaves the entries where they are. The order is that of the hash map, so
// nothing may be concluded from it.
void PersistentManager::PushActivationQueueIDs(LoadedObjectQueue& queue)
{
    Mutex::AutoLock activation(m_ActivationLock);
    for (ActivationQueue::Map::iterator it = m_ThreadedObjectActivationQueue->entries.begin(); it != m_ThreadedObjectActivationQueue->entries.end(); ++it)
        queue.Push(it->first);
}

// Loads an object on demand and returns it awake. A finished object is taken from the queue
// without waiting for the load lock; otherwise the object is read here and the whole queue is
// integrated with it, so its references are live too. IDs of 0 and below give null.
Object* PersistentManager::LoadObject(int32_t instanceID)
{
    if (instanceID <= 0)
        return nullptr;
    // An object a loading thread has finished is integrated on its own.
    m_ActivationLock.Lock();
    if (Object* object = TakeCompletedThreadedObject(instanceID))
        return object;

    Mutex::AutoLock load(m_LoadLock);
    // A read on another thread would still hold the load lock, so a read in progress is this
    // thread's own.
    if (m_CurrentLoadingFileIndex != -1)
    {
        ErrorString(kRecursiveLoadMessage);
        return nullptr;
    }
    // Loaded while this thread waited for the lock: the same object, not a second copy.
    if (Object* loaded = Object::IDToPointer(instanceID))
        return loaded;
    if (ReadAndActivateObjectThreaded(instanceID) == nullptr)
        return nullptr;
    IntegrateAllThreadedObjects();
    // Its own or an earlier object's after-load call may have destroyed it.
    return Object::IDToPointer(instanceID);
}

// Reads the stored data into an existing object, so pointers to it stay valid. Returns false when
// the object has no file entry or its data cannot be read; in the first case the object is left as
// it was.
bool PersistentManager::ReloadFromDisk(Object& object)
{
    Mutex::AutoLock load(m_LoadLock);
    const int32_t instanceID = object.GetInstanceID();
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
    {
        ErrorStringObject("Trying to reload asset from disk that is not stored on disk", instanceID);
        return false;
    }
    SerializedFile* file = GetSerializedFileIfObjectAvailable(identifier.serializedFileIndex, identifier.localIdentifierInFile);
    if (file == nullptr)
    {
        ErrorStringObject("Trying to reload asset but can't find object on disk", instanceID);
        return false;
    }
    const int32_t previousIndex = m_CurrentLoadingFileIndex;
    m_CurrentLoadingFileIndex = identifier.serializedFileIndex;
    const TypeTree* typeTree = nullptr;
    bool converted = false;
    // A reload on the main thread also reads threaded: references go through the loading thread's lookup.
    const bool read = file->ReadObject(identifier.localIdentifierInFile, SerializedFile::kReadThreaded, true, &typeTree, &converted, object);
    // Runs while the current index is still set, so references that this step resolves still go
    // through the object's own file.
    if (read)
        object.PrepareAfterLoad();
    m_CurrentLoadingFileIndex = previousIndex;
    if (!read)
    {
        // The live object cannot be dropped; it gets its class defaults rather than half the data.
        object.ResetToDefaults();
        ErrorStringObject("Trying to reload asset but its data on disk could not be read", instanceID);
        // Also needed after a failure: the read may have queued referenced objects before it
        // stopped, and they would otherwise stay unregistered.
        IntegrateAllThreadedObjects();
        return false;
    }
    object.AwakeFromLoad(kDidLoadFromDiskAwakeFromLoad);
    IntegrateAllThreadedObjects();
    return true;
}

// ---- Destruction and streams -------------------------------------------------------------------

void PersistentManager::MakeObjectUnpersistent(int32_t instanceID, int32_t mode)
{
    Object* object = Object::IDToPointer(instanceID);
    if (object != nullptr && !object->IsPersistent())
        return;
    {
        Mutex::AutoLock load(m_LoadLock);
        SerializedObjectIdentifier identifier;
        if (mode == 1 && m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier) && GetStream(identifier.serializedFileIndex) != nullptr)
        {
            StreamNameSpace& entry = m_Streams[identifier.serializedFileIndex];
            if (entry.destroyedLocalIDs == nullptr)
                entry.destroyedLocalIDs = ORVIX_NEW(PathIDList, kMemDynamicArray)();
            entry.destroyedLocalIDs->push_back(identifier.localIdentifierInFile);
        }
        // Must come after the lookup above, which needs the mapping to find the file and path ID.
        m_Remapper->Remove(instanceID);
    }
    if (object != nullptr)
        object->SetIsPersistent(false);
}

// Offset 0 and size -1 stand for the whole file.
bool PersistentManager::LoadFileStream(const std::string& path, const std::string& realPath, uint32_t flags)
{
    return LoadExternalStream(path, realPath, flags, 0, -1);
}

// Opens a file, or a part of one, under a name of the caller's choice. realPath is used as given,
// without the remap table, and no resource images are looked for. A path whose stream is open is
// refused, because replacing it would leave the first file without an owner.
bool PersistentManager::LoadExternalStream(const std::string& path, const std::string& realPath, uint32_t flags, uint64_t offset, int64_t size)
{
    Mutex::AutoLock load(m_LoadLock);
    const int32_t index = InsertPathName(path, true);
    if (index < 0)
        return false;
    if (m_Streams[index].stream != nullptr)
    {
        ErrorString("Tryng to load a stream which is already loaded.");
        return false;
    }
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr || !fileSystem->Exists(realPath.c_str()))
        return false;
    // Checked before the addition below, which could otherwise overflow a signed 64-bit value.
    if (size >= 0 && offset > static_cast<uint64_t>(INT64_MAX - size))
    {
        ErrorString(Format("Cannot load the stream '%s': its range does not fit the file.", path.c_str()));
        return false;
    }
    // An absolute end position: offset 1000 with size 500 gives 1500. A negative size gives -1,
    // which stands for no limit.
    const int64_t readEnd = size < 0 ? -1 : static_cast<int64_t>(offset) + size;
    SerializedFile* file = ORVIX_NEW(SerializedFile, kMemSerialization)();
    const int32_t result = file->Open(realPath.c_str(), ResourceImageGroup(), kCacheSize, flags, offset, readEnd);
    m_Streams[index].loadError = result;
    if (result != SerializedFile::kOpenSucceeded)
    {
        file->Release();
        return false;
    }
    // UnloadUnusedStreams leaves files with this mark open. GetStream could not simply reopen
    // them, since it knows neither the real path nor the range given here.
    file->SetLoadedFromExternalStream(true);
    m_Streams[index].stream = file;
    PostLoadStream(index);
    Mutex::AutoLock external(m_ExternalPathLock);
    m_ExternalStreamPaths.insert(path);
    return true;
}

// Closes one file and forgets its reference tables. A path that is unknown or not open is ignored.
// Objects already loaded from it are not touched, and their instance IDs stay mapped.
void PersistentManager::UnloadStream(const std::string& path, bool cleanupDestroyed)
{
    Mutex::AutoLock load(m_LoadLock);
    const int32_t index = InsertPathName(path, false);
    if (index < 0 || m_Streams[index].stream == nullptr)
        return;
    CleanupStream(index, cleanupDestroyed);
    ClearNameSpaces(index);
    Mutex::AutoLock external(m_ExternalPathLock);
    m_ExternalStreamPaths.erase(path);
}

// Closes the files that GetStream can open again when they are needed. Two kinds stay open: those
// loaded as external streams, and those with destroyed objects, whose list would be dropped here,
// so that a reopened file would offer the destroyed objects again.
void PersistentManager::UnloadUnusedStreams()
{
    Mutex::AutoLock load(m_LoadLock);
    int unloaded = 0;
    int kept = 0;
    for (size_t i = 0; i < m_Streams.size(); ++i)
    {
        StreamNameSpace& entry = m_Streams[i];
        if (entry.stream == nullptr)
            continue;
        const bool hasDestroyed = entry.destroyedLocalIDs != nullptr && !entry.destroyedLocalIDs->empty();
        if (!entry.stream->IsLoadedFromExternalStream() && !hasDestroyed)
        {
            CleanupStream(static_cast<int32_t>(i), true);
            ClearNameSpaces(static_cast<int32_t>(i));
            ++unloaded;
        }
        else
            ++kept;
    }
    PrintConsole("Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n", unloaded, kept);
}

// ---- The one manager -----------------------------------------------------------------------------

void InitPersistentManager()
{
    if (s_PersistentManager != nullptr)
        return;
    s_PersistentManager = ORVIX_NEW(PathNamePersistentManager, kMemSerialization)();
    // Cleared first, so a hook that is not set below is null and not a random pointer.
    PersistentObjectHooks hooks = {};
    hooks.loadObject = HookLoadObject;
    hooks.readObject = HookReadObject;
    hooks.findObjectBeingLoaded = HookFindObjectBeingLoaded;
    hooks.isObjectAvailable = HookIsObjectAvailable;
    hooks.makeObjectUnpersistent = HookMakeObjectUnpersistent;
    hooks.instanceIDToPersistentID = HookInstanceIDToPersistentID;
    hooks.persistentIDToInstanceID = HookPersistentIDToInstanceID;
    hooks.fileIndexToPathName = HookFileIndexToPathName;
    SetPersistentObjectHooks(hooks);
}

void CleanupPersistentManager()
{
    if (s_PersistentManager == nullptr)
        return;
    // The hooks go first, then the global pointer, then the manager. Deleting queued objects in
    // its destructor can therefore not call back into a manager that is half destroyed.
    SetPersistentObjectHooks(PersistentObjectHooks{});
    PersistentManager* manager = s_PersistentManager;
    s_PersistentManager = nullptr;
    ORVIX_DELETE(manager, kMemSerialization);
}

// Requires InitPersistentManager to have run, since the pointer is dereferenced unchecked. Code
// that may run before that or after the cleanup uses GetPersistentManagerPtr and tests for null.
PersistentManager& GetPersistentManager()
{
    return *s_PersistentManager;
}

PersistentManager* GetPersistentManagerPtr()
{
    return s_PersistentManager;
}
