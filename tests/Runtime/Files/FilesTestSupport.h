// Shared by the file tests: a temporary folder, an environment that points the per-user folders into
// it, and a fixture with the engine's file system built for the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it on destruction.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_Path; }
    // Path + "/" + name.
    std::string Child(const std::string& name) const;

private:
    std::string m_Path;
};

// Sets an environment variable for the scope and restores the old value (or its absence) after.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const char* value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_Name;
    std::string m_OldValue;
    bool m_HadValue;
};

// Plain POSIX helpers, independent of the code under test.
void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);
bool PathExists(const std::string& path);
// Bytes 0..size-1 of a repeating, offset-dependent pattern.
std::vector<uint8_t> PatternBytes(uint64_t size, uint64_t seed = 0);

// Builds the engine's file system for each test (and takes it down after), with HOME and the XDG
// folders inside a temporary folder so no test touches the real ones.
class FileSystemTest : public ::testing::Test
{
protected:
    FileSystemTest();
    ~FileSystemTest() override;

    TempFolder m_Temp;

private:
    ScopedEnvironment m_Home;
    ScopedEnvironment m_ConfigHome;
    ScopedEnvironment m_CacheHome;
};
