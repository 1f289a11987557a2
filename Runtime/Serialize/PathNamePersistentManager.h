// The persistent manager that names its files by path: one index per path, ASCII letters compared
// case-insensitively, the spelling first given kept for display.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Runtime/Serialize/PersistentManager.h"

class PathNamePersistentManager : public PersistentManager
{
public:
    PathNamePersistentManager();
    ~PathNamePersistentManager() override;

    int32_t InsertPathName(const std::string& path, bool create) override;
    std::string PathIDToPathName(int32_t index) override;

private:
    // Lower-cased path -> index.
    std::map<std::string, int32_t> m_PathNameToIndex;
    std::vector<std::string> m_PathNames;
};
