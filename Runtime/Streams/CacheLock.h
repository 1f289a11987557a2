// Held while something uses a cache entry: its "__lock" file stays open with an exclusive advisory
// lock and the entry stays in the active folder's in-use set, so it is neither evicted nor expired.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Files/File.h"

class CacheLock
{
public:
    CacheLock(const std::string& entryPath, const std::vector<std::string>& names);
    // Closes and deletes "__lock" and leaves the in-use set.
    ~CacheLock();
    CacheLock(const CacheLock&) = delete;
    CacheLock& operator=(const CacheLock&) = delete;

    bool IsLocked() const { return m_LockFile.IsOpen(); }
    const std::string& GetPath() const { return m_Path; }
    const std::vector<std::string>& GetNames() const { return m_Names; }

private:
    std::vector<std::string> m_Names;
    std::string m_Path;
    File m_LockFile;
};
