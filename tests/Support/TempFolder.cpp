// Temporary folders, environment scopes and plain file helpers for tests.
#include "tests/Support/TempFolder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
    // A result other than 0 ends the walk, so the first entry that cannot be removed leaves the
    // rest in place.
    int RemoveOne(const char* path, const struct stat*, int, struct FTW*)
    {
        return ::remove(path);
    }
}

std::string MakeTempFolder(const char* prefix)
{
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset: without this the folder would land in the root.
    std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    // mkdtemp replaces the six X in place, so the pattern then holds the real path.
    return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

void RemoveFolderTree(const std::string& path)
{
    // The empty path of a failed MakeTempFolder is skipped. FTW_DEPTH visits a folder after its
    // contents, as remove takes only empty folders; FTW_PHYS keeps the walk from following links.
    if (!path.empty())
        ::nftw(path.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
}

TempFolder::TempFolder() : m_Path(MakeTempFolder("orvix-test"))
{
}

TempFolder::~TempFolder()
{
    RemoveFolderTree(m_Path);
}

std::string TempFolder::ListNames() const
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(m_Path.c_str()))
    {
        while (dirent* entry = ::readdir(dir))
        {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(dir);
    }
    // readdir promises no order; sorting lets tests compare the result with a fixed string.
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : " ") + name;
    return joined;
}

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value)
    : m_Name(name)
    , m_HadValue(false)
{
    const char* old = std::getenv(name);
    if (old != nullptr)
    {
        // The value is copied because setenv may invalidate the pointer, and the flag tells an
        // empty value from an absent one.
        m_HadValue = true;
        m_OldValue = old;
    }
    if (value != nullptr)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (m_HadValue)
        ::setenv(m_Name.c_str(), m_OldValue.c_str(), 1);
    else
        ::unsetenv(m_Name.c_str());
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string ReadBytes(const std::string& path)
{
    // A file that cannot be opened reads as "", just like an empty one.
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

bool PathExists(const std::string& path)
{
    struct stat info;
    // lstat looks at the link itself, so a link whose target is gone still exists.
    return ::lstat(path.c_str(), &info) == 0;
}
