// The engine's player-preferences calls and the ownership of the device's store.
#include "Runtime/Preferences/PlayerPrefs.h"

#include <atomic>

#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemPosix.h"
#include "Runtime/Preferences/FilePlayerPrefsStore.h"

namespace
{
    const char kPlayerPrefsFileName[] = "PlayerPrefs.dat";

    std::atomic<PlayerPrefsStore*> s_Installed(nullptr);
    std::atomic<FilePlayerPrefsStore*> s_DeviceStore(nullptr);

    // A function-local static is built on first use, so the lock works even for a call made during
    // static initialisation, whatever order the files are initialised in.
    Mutex& DeviceStoreLock()
    {
        static Mutex lock;
        return lock;
    }

    // Creates the store at most once between releases by double-checked locking: once the store
    // exists, callers take only the atomic load and never the lock.
    FilePlayerPrefsStore& GetDeviceStore()
    {
        FilePlayerPrefsStore* store = s_DeviceStore.load(std::memory_order_acquire);
        if (store != nullptr)
            return *store;
        Mutex::AutoLock lock(DeviceStoreLock());
        // Looked at again under the lock, because another thread may have created the store
        // between the first load and getting here; without this, two stores could be made for one
        // file.
        store = s_DeviceStore.load(std::memory_order_acquire);
        if (store == nullptr)
        {
            const std::string path = PlayerPrefs::GetDefaultPath();
            if (path.empty())
                ErrorString("Player preferences will not be saved: neither XDG_CONFIG_HOME nor HOME names a configuration folder.");
            // An empty path still gets a store, so callers have one to read and write through, and
            // the error above is logged once per store rather than at each call.
            store = ORVIX_NEW(FilePlayerPrefsStore, kMemUtility)(path);
            // Published only after construction. The release pairs with the acquire loads, so a
            // thread that sees the pointer also sees the finished store.
            s_DeviceStore.store(store, std::memory_order_release);
        }
        return *store;
    }

    // Empties the pointer before deleting, so the next GetDeviceStore builds a new store. The lock
    // covers creation and release only: a reference handed out earlier is dead after this.
    void ReleaseDeviceStore()
    {
        Mutex::AutoLock lock(DeviceStoreLock());
        FilePlayerPrefsStore* store = s_DeviceStore.exchange(nullptr);
        ORVIX_DELETE(store, kMemUtility);
    }

    // Saves and frees the device's store at engine clean-up when the player's quit did not.
    void CleanupPlayerPrefs(void*)
    {
        FilePlayerPrefsStore* store = s_DeviceStore.load(std::memory_order_acquire);
        if (store == nullptr)
            return;
        store->Sync();
        ReleaseDeviceStore();
    }

    InitCleanupRegistration s_PlayerPrefsRegistration(nullptr, CleanupPlayerPrefs);
}

// While a store is installed the device's store is neither created nor loaded through here. The
// choice is made afresh on each call, so a SetStore takes effect from the next call on.
PlayerPrefsStore& PlayerPrefs::GetStore()
{
    PlayerPrefsStore* installed = s_Installed.load(std::memory_order_acquire);
    if (installed != nullptr)
        return *installed;
    return GetDeviceStore();
}

PlayerPrefsStore* PlayerPrefs::SetStore(PlayerPrefsStore* store)
{
    // Swaps in one atomic step and saves neither store. Passing the returned pointer back to
    // SetStore restores the earlier state, null included.
    return s_Installed.exchange(store, std::memory_order_acq_rel);
}

std::string PlayerPrefs::GetDefaultPath()
{
    std::string folder;
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem != nullptr && fileSystem->GetLocalHandler() != nullptr)
        folder = fileSystem->GetLocalHandler()->GetUserConfigFolder();
    else
    {
        // Before the file system is built (or after it is gone) the folder is the same one.
        LocalFileSystemPosix localHandler;
        folder = localHandler.GetUserConfigFolder();
    }
    // Kept empty rather than turned into a bare file name, because GetDeviceStore takes an empty
    // path to mean there is nowhere to save.
    if (folder.empty())
        return std::string();
    return AppendPathName(folder, kPlayerPrefsFileName);
}

bool PlayerPrefs::SetInt(std::string_view key, int32_t value)
{
    return GetStore().SetInt(key, value);
}

bool PlayerPrefs::SetFloat(std::string_view key, float value)
{
    return GetStore().SetFloat(key, value);
}

bool PlayerPrefs::SetString(std::string_view key, std::string_view value)
{
    return GetStore().SetString(key, value);
}

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue)
{
    return GetStore().GetInt(key, defaultValue);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue)
{
    return GetStore().GetFloat(key, defaultValue);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue)
{
    return GetStore().GetString(key, defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key)
{
    return GetStore().HasKey(key);
}

void PlayerPrefs::DeleteKey(std::string_view key)
{
    GetStore().DeleteKey(key);
}

void PlayerPrefs::DeleteAll()
{
    GetStore().DeleteAll();
}

bool PlayerPrefs::Sync()
{
    return GetStore().Sync();
}

bool PlayerPrefs::OnPlayerPauseChanged()
{
    return Sync();
}

bool PlayerPrefs::OnPlayerQuit()
{
    // Both pointers are read directly, since GetStore would create the device's store when there
    // is none.
    PlayerPrefsStore* installed = s_Installed.load(std::memory_order_acquire);
    FilePlayerPrefsStore* device = s_DeviceStore.load(std::memory_order_acquire);
    // Quitting before anything touched the preferences loads nothing just to save it; a device store
    // made before another was installed may still hold changes of its own.
    bool saved = true;
    if (installed != nullptr)
        saved = installed->Sync();
    // Sync stands left of && so that it runs even when the installed store failed to save; one
    // failure still makes the result false. The comparison avoids saving twice when the installed
    // store is the device's own.
    if (device != nullptr && device != installed)
        saved = device->Sync() && saved;
    // Has to follow the Sync above, which still uses the device's store.
    ReleaseDeviceStore();
    return saved;
}
