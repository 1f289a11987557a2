// A block source over a file: two cache blocks read through the asynchronous read manager, the
// block after the one in use read ahead in the background.
#pragma once

#include <string>

#include "Runtime/Files/AsyncReadCommand.h"
#include "Runtime/Files/File.h"
#include "Runtime/Core/Transfer/CacheReaderBase.h"

class FileCacherRead : public CacheReaderBase
{
public:
    // The file's length is taken now, from the file system.
    FileCacherRead(const char* path, size_t cacheSize);
    // Waits for reads still in flight, then has the read manager close the file.
    ~FileCacherRead() override;

    bool DirectRead(void* destination, uint64_t position, uint64_t size) override;
    bool LockCacheBlock(int64_t block, const uint8_t*& outStart, const uint8_t*& outEnd) override;
    void UnlockCacheBlock(int64_t block) override;
    size_t GetBlockSize() const override { return m_CacheSize; }
    const char* GetSourceName() const override { return m_Path.c_str(); }
    uint64_t GetLength() const override { return m_FileSize; }
    // False when the file could not be opened (missing, or not a regular file: a named pipe or
    // a device in its place, refused by the file system with its reason logged).
    bool Opened() const { return m_Opened; }
    const void* GetAddressOfMemory() override;

private:
    enum { kSlotCount = 2 };

    struct Slot
    {
        uint8_t* data = nullptr;
        int64_t block = -1;
        // Readers holding the block: a serialized file's reader keeps its last block locked between
        // objects, so another reader of the same block must not release it on its own.
        int lockCount = 0;
        AsyncReadCommand command;
    };

    bool IsInProgress(const Slot& slot) const { return slot.command.GetStatus() == AsyncReadStatus::InProgress; }
    // The slot that holds or will hold the block, or -1 when every slot is locked.
    int FindOrLoadBlock(int64_t block);
    void RequestBlock(int64_t block, int slot);
    void WaitForSlot(Slot& slot);
    // The probe's open file for the first read request, null for every later one.
    File* HandOverProbe();

    std::string m_Path;
    size_t m_CacheSize;
    uint64_t m_FileSize;
    bool m_Opened;
    // The file opened to tell whether the path opens at all, kept for the read thread, which takes
    // it with the first read instead of opening the path a second time. Not touched once handed
    // over, until the read that carried it has finished.
    File m_Probe;
    bool m_ProbeHandedOver;
    Slot m_Slots[kSlotCount];
    AsyncReadCommand m_DirectReadCommand;
};
