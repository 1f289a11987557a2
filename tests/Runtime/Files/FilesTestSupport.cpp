// Temporary folders, environment scopes and the file-system fixture of the file tests.
#include "tests/Runtime/Files/FilesTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Files/FileSystem.h"

namespace
{
    int RemoveOne(const char* path, const struct stat*, int, struct FTW*)
    {
        return ::remove(path);
    }
}

TempFolder::TempFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/orvix-files-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) != nullptr)
        m_Path = buffer.data();
}

TempFolder::~TempFolder()
{
    if (!m_Path.empty())
        ::nftw(m_Path.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
}

std::string TempFolder::Child(const std::string& name) const
{
    return m_Path + "/" + name;
}

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value)
    : m_Name(name)
    , m_HadValue(false)
{
    const char* old = std::getenv(name);
    if (old != nullptr)
    {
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
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

bool PathExists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

std::vector<uint8_t> PatternBytes(uint64_t size, uint64_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (uint64_t i = 0; i < size; ++i)
        bytes[i] = uint8_t((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
    return bytes;
}

FileSystemTest::FileSystemTest()
    : m_Home("HOME", m_Temp.Child("home").c_str())
    , m_ConfigHome("XDG_CONFIG_HOME", m_Temp.Child("config").c_str())
    , m_CacheHome("XDG_CACHE_HOME", m_Temp.Child("cache").c_str())
{
    ::mkdir(m_Temp.Child("home").c_str(), 0700);
    FileSystem::ResetCurrentDirectory();
    CreateFileSystem();
}

FileSystemTest::~FileSystemTest()
{
    DestroyFileSystem();
    FileSystem::ResetCurrentDirectory();
}
