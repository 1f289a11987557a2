// Shared by the file tests: a temporary folder, an environment that points the per-user folders into
// it, and a fixture with the engine's file system built for the test.
#pragma once

#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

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
