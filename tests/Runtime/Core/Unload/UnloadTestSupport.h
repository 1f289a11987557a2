// Shared by the collector's tests: a guard that keeps every object other tests left alive out of
// a collection, and a capture of plain console output.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Flags every live object "don't unload" while it exists and restores the flags afterwards, so a
// collection in a test deletes only what the test made.
class UnloadBystanderGuard
{
public:
    UnloadBystanderGuard();
    ~UnloadBystanderGuard();
    UnloadBystanderGuard(const UnloadBystanderGuard&) = delete;
    UnloadBystanderGuard& operator=(const UnloadBystanderGuard&) = delete;

private:
    std::vector<std::pair<int32_t, uint32_t>> m_Flags;
};

// Collects the console text printed while it exists (and keeps it off the console).
class UnloadConsoleCapture
{
public:
    UnloadConsoleCapture();
    ~UnloadConsoleCapture();
    UnloadConsoleCapture(const UnloadConsoleCapture&) = delete;
    UnloadConsoleCapture& operator=(const UnloadConsoleCapture&) = delete;

    const std::string& Text() const;
    void Clear();
};
