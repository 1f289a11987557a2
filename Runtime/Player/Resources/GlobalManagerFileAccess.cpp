// The persistent manager's side of the global-manager file hooks.
#include "Runtime/Player/Resources/GlobalManagerFileAccess.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GlobalManagers/GlobalManagerFileHooks.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
    // Supplies the file hooks the core calls for the global managers by forwarding each one to the
    // persistent manager, with a fallback when there is none. The lock and unlock hooks look the
    // manager up separately, so it must not appear or vanish between the two calls.
    void LockFiles()
    {
        if (PersistentManager* manager = GetPersistentManagerPtr())
            manager->Lock();
    }

    void UnlockFiles()
    {
        if (PersistentManager* manager = GetPersistentManagerPtr())
            manager->Unlock();
    }

    void GetFileObjects(const std::string& path, std::vector<int64_t>& outPathIDs, std::vector<int32_t>& outClassIDs)
    {
        // Cleared first, so that without a manager the caller gets empty lists and not its old
        // contents.
        outPathIDs.clear();
        outClassIDs.clear();
        if (PersistentManager* manager = GetPersistentManagerPtr())
            manager->GetAllFileIDsAndClassIDs(path, outPathIDs, outClassIDs);
    }

    int32_t LoadFileObject(const std::string& path, int64_t pathID)
    {
        PersistentManager* manager = GetPersistentManagerPtr();
        if (manager == nullptr)
            return 0;
        const int32_t instanceID = manager->SerializedObjectIdentifierToInstanceID(path, pathID);
        // The ID is returned only once the object has loaded; a failed load gives 0, like a
        // missing manager.
        return manager->LoadObject(instanceID) != nullptr ? instanceID : 0;
    }

    void ReservePersistentInstanceIDs()
    {
        if (PersistentManager* manager = GetPersistentManagerPtr())
            manager->ReserveGlobalManagerInstanceIDs();
        else
            Object::ReserveRuntimeInstanceIDs();
    }
}

void InstallGlobalManagerFileHooks()
{
    // Zeroed, so a hook not assigned below is null.
    GlobalManagerFileHooks hooks = {};
    hooks.lock = LockFiles;
    hooks.unlock = UnlockFiles;
    hooks.getFileObjects = GetFileObjects;
    hooks.loadFileObject = LoadFileObject;
    hooks.reservePersistentInstanceIDs = ReservePersistentInstanceIDs;
    SetGlobalManagerFileHooks(hooks);
}

void RemoveGlobalManagerFileHooks()
{
    SetGlobalManagerFileHooks(GlobalManagerFileHooks{});
}
