// The two-slot block cache of a file read through the asynchronous read manager.
#include "Runtime/Serialize/FileCacherRead.h"

#include <algorithm>

#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileSystem.h"

FileCacherRead::FileCacherRead(const char* path, size_t cacheSize)
    : m_Path(path != nullptr ? path : "")
    , m_CacheSize(cacheSize)
    , m_FileSize(0)
    , m_Opened(false)
    , m_ProbeHandedOver(false)
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem != nullptr)
    {
        // A size says nothing of what the path is: a named pipe has size 0 like an empty file.
        // Opening it once tells them apart; the file system reports why it refused.
        m_Opened = m_Probe.Open(m_Path.c_str(), FileOpenMode::Read);
        // The size of the file just opened, when its handler took it while opening; else the file
        // system's answer for the path, as for a path that did not open.
        if (!m_Probe.GetSizeWhenOpened(m_FileSize))
            m_FileSize = fileSystem->GetFileSize(m_Path.c_str());
    }
    else
        ErrorString(Format("'%s' cannot be read without a file system", m_Path.c_str()));
    for (Slot& slot : m_Slots)
        slot.data = m_CacheSize != 0 ? static_cast<uint8_t*>(ORVIX_MALLOC_ALIGNED(kMemFile, m_CacheSize, 16)) : nullptr;
}

FileCacherRead::~FileCacherRead()
{
    for (Slot& slot : m_Slots)
    {
        WaitForSlot(slot);
        ORVIX_FREE(kMemFile, slot.data);
    }
    if (AsyncReadManager* manager = GetAsyncReadManager())
        manager->CloseFile(m_Path.c_str());
}

File* FileCacherRead::HandOverProbe()
{
    if (m_ProbeHandedOver)
        return nullptr;
    m_ProbeHandedOver = true;
    return m_Probe.IsOpen() ? &m_Probe : nullptr;
}

void FileCacherRead::WaitForSlot(Slot& slot)
{
    if (!IsInProgress(slot))
        return;
    if (AsyncReadManager* manager = GetAsyncReadManager())
        manager->WaitForRequest(slot.command);
}

int FileCacherRead::FindOrLoadBlock(int64_t block)
{
    for (int i = 0; i < kSlotCount; ++i)
    {
        // A slot whose read failed holds nothing; asking again gives the read another chance.
        if (m_Slots[i].block == block && m_Slots[i].command.GetStatus() != AsyncReadStatus::Failed)
            return i;
    }

    // Prefer an idle slot, the higher-numbered one when both are; a locked slot is never reused,
    // since a reader is still copying from its buffer.
    int chosen = -1;
    for (int i = kSlotCount - 1; i >= 0; --i)
    {
        if (m_Slots[i].lockCount == 0 && !IsInProgress(m_Slots[i]))
        {
            chosen = i;
            break;
        }
    }
    if (chosen < 0)
    {
        for (int i = 0; i < kSlotCount; ++i)
        {
            if (m_Slots[i].lockCount == 0)
            {
                WaitForSlot(m_Slots[i]);
                chosen = i;
                break;
            }
        }
    }
    if (chosen < 0)
        return -1;
    RequestBlock(block, chosen);
    return chosen;
}

void FileCacherRead::RequestBlock(int64_t block, int slotIndex)
{
    const uint64_t offset = static_cast<uint64_t>(block) * m_CacheSize;
    if (offset >= m_FileSize)
        return;
    Slot& slot = m_Slots[slotIndex];
    slot.block = block;
    slot.command.path = m_Path;
    slot.command.buffer = slot.data;
    slot.command.size = std::min<uint64_t>(m_CacheSize, m_FileSize - offset);
    slot.command.offset = offset;
    AsyncReadManager* manager = GetAsyncReadManager();
    if (manager == nullptr)
    {
        slot.command.status.store(AsyncReadStatus::Failed);
        return;
    }
    FrameTraceMark("FileCacherRead::RequestBlock");
    slot.command.openedFile = HandOverProbe();
    manager->Request(slot.command);
}

bool FileCacherRead::LockCacheBlock(int64_t block, const uint8_t*& outStart, const uint8_t*& outEnd)
{
    outStart = outEnd = nullptr;
    if (block < 0 || m_CacheSize == 0 || m_Slots[0].data == nullptr)
        return false;
    const uint64_t offset = static_cast<uint64_t>(block) * m_CacheSize;
    if (offset >= m_FileSize)
    {
        // Nothing to read at or past the end; an empty range answers it.
        outStart = outEnd = m_Slots[0].data;
        return true;
    }

    const int slotIndex = FindOrLoadBlock(block);
    if (slotIndex < 0)
    {
        ErrorString(Format("Every cache block of '%s' is locked; block %lld cannot be read", m_Path.c_str(), static_cast<long long>(block)));
        return false;
    }
    Slot& slot = m_Slots[slotIndex];
    Slot& other = m_Slots[1 - slotIndex];
    if (other.lockCount == 0 && !IsInProgress(other) && other.block != block + 1)
        RequestBlock(block + 1, 1 - slotIndex);

    WaitForSlot(slot);
    if (slot.command.GetStatus() != AsyncReadStatus::Completed)
    {
        ErrorString(Format("Could not read %llu bytes at %llu of '%s'", static_cast<unsigned long long>(slot.command.size),
            static_cast<unsigned long long>(offset), m_Path.c_str()));
        slot.block = -1;
        return false;
    }
    ++slot.lockCount;
    outStart = slot.data;
    outEnd = slot.data + slot.command.size;
    return true;
}

void FileCacherRead::UnlockCacheBlock(int64_t block)
{
    for (Slot& slot : m_Slots)
    {
        if (slot.block == block && slot.lockCount > 0)
        {
            --slot.lockCount;
            return;
        }
    }
}

bool FileCacherRead::DirectRead(void* destination, uint64_t position, uint64_t size)
{
    if (size > m_FileSize || position > m_FileSize - size)
    {
        // Reading anyway would hand the caller bytes the file does not have.
        ErrorString("m_FileSize - position < size");
        return false;
    }
    if (size == 0)
        return true;
    AsyncReadManager* manager = GetAsyncReadManager();
    if (manager == nullptr)
    {
        ErrorString(Format("'%s' cannot be read without the asynchronous read manager", m_Path.c_str()));
        return false;
    }
    m_DirectReadCommand.path = m_Path;
    m_DirectReadCommand.buffer = destination;
    m_DirectReadCommand.size = size;
    m_DirectReadCommand.offset = position;
    m_DirectReadCommand.openedFile = HandOverProbe();
    manager->Request(m_DirectReadCommand);
    manager->WaitForRequest(m_DirectReadCommand);
    if (m_DirectReadCommand.GetStatus() != AsyncReadStatus::Completed)
    {
        ErrorString(Format("Could not read %llu bytes at %llu of '%s'", static_cast<unsigned long long>(size),
            static_cast<unsigned long long>(position), m_Path.c_str()));
        return false;
    }
    return true;
}

const void* FileCacherRead::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}
