// Path names of the persistent manager's files and their indices.
#include "Runtime/Serialize/PathNamePersistentManager.h"

namespace
{
    // Only A-Z fold: other bytes, UTF-8 sequences included, compare as they are.
    std::string ToLowerAsciiCopy(const std::string& text)
    {
        std::string lowered(text);
        for (char& c : lowered)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return lowered;
    }
}

PathNamePersistentManager::PathNamePersistentManager()
{
}

PathNamePersistentManager::~PathNamePersistentManager()
{
}

int32_t PathNamePersistentManager::InsertPathName(const std::string& path, bool create)
{
    Mutex::AutoLock lock(GetLoadLock());
    // The folded copy is only the lookup key: after "Data/Level1" got index 0, "data/LEVEL1" finds
    // index 0 too.
    const std::string key = ToLowerAsciiCopy(path);
    std::map<std::string, int32_t>::const_iterator found = m_PathNameToIndex.find(key);
    if (found != m_PathNameToIndex.end())
        return found->second;
    if (!create)
        return -1;
    // The next index is the current count, so m_PathNames and the base class's stream tables must
    // grow together: with three paths known the new one gets 3, and AddStream makes slot 3 for it.
    const int32_t index = static_cast<int32_t>(m_PathNames.size());
    m_PathNameToIndex.insert(std::make_pair(key, index));
    m_PathNames.push_back(path);
    AddStream();
    return index;
}

std::string PathNamePersistentManager::PathIDToPathName(int32_t index)
{
    Mutex::AutoLock lock(GetLoadLock());
    // An empty name tells GetStream that there is no file to open.
    if (index < 0 || static_cast<size_t>(index) >= m_PathNames.size())
        return std::string();
    return m_PathNames[index];
}
