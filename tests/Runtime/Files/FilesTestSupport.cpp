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

// Supplies test bytes that depend on their offset, and a fixture that redirects the per-user
// folders before it builds the file system. Without the shifted offset the pattern would repeat
// every 256 bytes; with it and seed 0, byte 0 is 0 and byte 256 is 1.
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
    // The current directory is static and can outlast a file system, so it is cleared on both
    // sides of a test.
    FileSystem::ResetCurrentDirectory();
    CreateFileSystem();
}

FileSystemTest::~FileSystemTest()
{
    // The members are destroyed after this body, so the temporary folder and the redirected
    // environment are still in place here.
    DestroyFileSystem();
    FileSystem::ResetCurrentDirectory();
}
