// The files the read thread keeps open between commands: five slots, least recently used replaced.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Files/File.h"

// Used by the read thread only.
class AsyncFileCache
{
public:
    enum { kSlotCount = 5 };

    AsyncFileCache();
    ~AsyncFileCache();
    AsyncFileCache(const AsyncFileCache&) = delete;
    AsyncFileCache& operator=(const AsyncFileCache&) = delete;

    // The open file for the path (exact byte comparison), opening it in the least recently used slot
    // when needed. Null after logging "Could not open file %s for read" when it cannot be opened.
    File* GetFile(const std::string& path);
    // The same, except that a path not open yet takes the caller's open file (`opened`, opened on
    // the path for reading) into the slot instead of opening it again; `opened` is closed afterwards
    // either way.
    File* GetFile(const std::string& path, File& opened);
    void CloseFile(const std::string& path);
    void CloseAllFiles();

    bool IsOpen(const std::string& path) const;
    int GetOpenFileCount() const;

private:
    struct Slot
    {
        File file;
        std::string path;
        // 0 for an empty slot, so empty slots are chosen first.
        int64_t lastUse;
    };

    void ClearSlot(Slot& slot);
    // The slot holding the path open, its stamp renewed, or null.
    File* FindOpen(const std::string& path);
    // The least recently used slot, emptied for a new file.
    Slot& TakeOldestSlot();

    Slot m_Slots[kSlotCount];
    int64_t m_UseCounter;
};
