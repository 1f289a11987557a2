// Shared by the preferences tests: a temporary folder, environment scopes, raw file helpers and a
// file-call table whose steps can be made to fail.
#pragma once

#include <string>

#include "Runtime/Player/Preferences/PlayerPrefsFileIO.h"

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it on destruction.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_Path; }
    std::string Child(const std::string& name) const { return m_Path + "/" + name; }
    // Names of the folder's entries, sorted, "." and ".." left out.
    std::string ListNames() const;

private:
    std::string m_Path;
};

// Sets (or with null, removes) an environment variable for the scope.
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

// Plain POSIX, independent of the code under test.
void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);
bool PathExists(const std::string& path);

// The system calls, except that the chosen step fails with the chosen errno while the scope lives.
// Counts renames, so a test can see whether a file was written. One at a time.
class FaultyFileCalls
{
public:
    enum Step
    {
        kNone,
        kOpen,
        kRead,
        kWrite,
        kFsync,
        kClose,
        kRename,
        kLstat,
    };

    FaultyFileCalls();
    ~FaultyFileCalls();
    FaultyFileCalls(const FaultyFileCalls&) = delete;
    FaultyFileCalls& operator=(const FaultyFileCalls&) = delete;

    const PlayerPrefsFileCalls* Calls() const;
    void Fail(Step step, int error);
    int RenameCount() const;
};
