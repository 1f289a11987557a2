// Least-recently-used cache of the read thread's open files.
#include "Runtime/Files/AsyncFileCache.h"

#include "Runtime/Core/Logging/LogAssert.h"

AsyncFileCache::AsyncFileCache()
    : m_UseCounter(0)
{
    for (Slot& slot : m_Slots)
        slot.lastUse = 0;
}

AsyncFileCache::~AsyncFileCache()
{
    CloseAllFiles();
}

void AsyncFileCache::ClearSlot(Slot& slot)
{
    if (slot.file.IsOpen())
        slot.file.Close();
    slot.path.clear();
    slot.lastUse = 0;
}

File* AsyncFileCache::FindOpen(const std::string& path)
{
    for (Slot& slot : m_Slots)
    {
        if (slot.file.IsOpen() && slot.path == path)
        {
            slot.lastUse = m_UseCounter;
            return &slot.file;
        }
    }
    return nullptr;
}

AsyncFileCache::Slot& AsyncFileCache::TakeOldestSlot()
{
    Slot* oldest = &m_Slots[0];
    for (Slot& slot : m_Slots)
    {
        if (slot.lastUse < oldest->lastUse)
            oldest = &slot;
    }
    ClearSlot(*oldest);
    return *oldest;
}

File* AsyncFileCache::GetFile(const std::string& path)
{
    ++m_UseCounter;
    if (File* open = FindOpen(path))
        return open;

    Slot& oldest = TakeOldestSlot();
    if (!oldest.file.Open(path.c_str(), FileOpenMode::Read, kFileOpenFlagNone))
    {
        ErrorString(Format("Could not open file %s for read", path.c_str()));
        ClearSlot(oldest);
        return nullptr;
    }
    oldest.path = path;
    oldest.lastUse = m_UseCounter;
    return &oldest.file;
}

File* AsyncFileCache::GetFile(const std::string& path, File& opened)
{
    if (!opened.IsOpen())
        return GetFile(path);
    ++m_UseCounter;
    if (File* open = FindOpen(path))
    {
        opened.Close();
        return open;
    }
    Slot& oldest = TakeOldestSlot();
    oldest.file.TakeOver(opened);
    oldest.path = path;
    oldest.lastUse = m_UseCounter;
    return &oldest.file;
}

void AsyncFileCache::CloseFile(const std::string& path)
{
    for (Slot& slot : m_Slots)
    {
        if (!slot.path.empty() && slot.path == path)
            ClearSlot(slot);
    }
}

void AsyncFileCache::CloseAllFiles()
{
    for (Slot& slot : m_Slots)
    {
        if (slot.file.IsOpen())
            ClearSlot(slot);
    }
}

bool AsyncFileCache::IsOpen(const std::string& path) const
{
    for (const Slot& slot : m_Slots)
    {
        if (slot.file.IsOpen() && slot.path == path)
            return true;
    }
    return false;
}

int AsyncFileCache::GetOpenFileCount() const
{
    int count = 0;
    for (const Slot& slot : m_Slots)
    {
        if (slot.file.IsOpen())
            ++count;
    }
    return count;
}
