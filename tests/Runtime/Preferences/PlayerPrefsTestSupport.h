// Shared by the preferences tests: a temporary folder, environment scopes, raw file helpers and a
// file-call table whose steps can be made to fail.
#pragma once

#include "tests/Support/TempFolder.h"

#include <string>

#include "Runtime/Preferences/PlayerPrefsFileIO.h"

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
        kLink,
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
