// Temporary folders, environment scopes and failing file calls for the preferences tests.
#include "tests/Runtime/Preferences/PlayerPrefsTestSupport.h"

#include <algorithm>
#include <cerrno>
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
    // The table holds plain function pointers with no room for an object, so the chosen failure
    // and the rename count live here, shared by the whole process.
    FaultyFileCalls::Step s_FailingStep = FaultyFileCalls::kNone;
    int s_FailingError = 0;
    int s_RenameCount = 0;

    // Sets errno only when the step matches, so a caller sees -1 and errno as from a real call.
    // The step stays armed: later calls of that kind fail too.
    bool Failing(FaultyFileCalls::Step step)
    {
        if (s_FailingStep != step)
            return false;
        errno = s_FailingError;
        return true;
    }

    int FaultyOpen(const char* path, int flags, mode_t mode)
    {
        return Failing(FaultyFileCalls::kOpen) ? -1 : GetSystemPlayerPrefsFileCalls().open(path, flags, mode);
    }

    ssize_t FaultyRead(int fd, void* buffer, size_t size)
    {
        return Failing(FaultyFileCalls::kRead) ? -1 : GetSystemPlayerPrefsFileCalls().read(fd, buffer, size);
    }

    ssize_t FaultyWrite(int fd, const void* data, size_t size)
    {
        // Half the bytes reach the file first, as when a disk fills up part way.
        if (s_FailingStep == FaultyFileCalls::kWrite && size > 1)
            return GetSystemPlayerPrefsFileCalls().write(fd, data, size / 2);
        // A caller that goes on with the rest meets the error only at the last byte: 8 bytes go
        // out as 4, 2 and 1, then the remaining one fails.
        return Failing(FaultyFileCalls::kWrite) ? -1 : GetSystemPlayerPrefsFileCalls().write(fd, data, size);
    }

    int FaultyFsync(int fd)
    {
        return Failing(FaultyFileCalls::kFsync) ? -1 : GetSystemPlayerPrefsFileCalls().fsync(fd);
    }

    int FaultyClose(int fd)
    {
        // The descriptor is released either way, as close(2) does.
        const int result = GetSystemPlayerPrefsFileCalls().close(fd);
        // Failing() runs after the real close, which therefore cannot overwrite the chosen errno.
        return Failing(FaultyFileCalls::kClose) ? -1 : result;
    }

    int FaultyRename(const char* from, const char* to)
    {
        if (Failing(FaultyFileCalls::kRename))
            return -1;
        // Counted before the real call, so a rename the system refuses still counts, while an
        // injected failure does not.
        ++s_RenameCount;
        return GetSystemPlayerPrefsFileCalls().rename(from, to);
    }

    int FaultyLink(const char* from, const char* to)
    {
        return Failing(FaultyFileCalls::kLink) ? -1 : GetSystemPlayerPrefsFileCalls().link(from, to);
    }

    int FaultyUnlink(const char* path)
    {
        // Unlink has no step, so removal works whichever step is failing.
        return GetSystemPlayerPrefsFileCalls().unlink(path);
    }

    int FaultyLstat(const char* path, struct stat* info)
    {
        return Failing(FaultyFileCalls::kLstat) ? -1 : GetSystemPlayerPrefsFileCalls().lstat(path, info);
    }

    // Filled by position: the order must match the members of PlayerPrefsFileCalls.
    const PlayerPrefsFileCalls kFaultyCalls = {
        FaultyOpen, FaultyRead, FaultyWrite, FaultyFsync, FaultyClose, FaultyRename, FaultyLink, FaultyUnlink, FaultyLstat,
    };
}

FaultyFileCalls::FaultyFileCalls()
{
    s_FailingStep = kNone;
    s_FailingError = 0;
    s_RenameCount = 0;
}

FaultyFileCalls::~FaultyFileCalls()
{
    s_FailingStep = kNone;
}

const PlayerPrefsFileCalls* FaultyFileCalls::Calls() const
{
    return &kFaultyCalls;
}

void FaultyFileCalls::Fail(Step step, int error)
{
    // Replaces the earlier choice, so one step fails at a time; kNone ends the failures.
    s_FailingStep = step;
    s_FailingError = error;
}

int FaultyFileCalls::RenameCount() const
{
    return s_RenameCount;
}
