#include "bench/Scripts/Game/GameDataBundle.h"

#include <sys/wait.h>
#include <unistd.h>

#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Files/FileSystem.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/Game/GameResources.h"

bool WriteGameDataBundle(const std::string& folder)
{
    const pid_t child = fork();
    if (child == 0)
    {
        // The core comes up as in the data builder's own program: a benchmark with a main of its own
        // forks before its engine starts, and the message tables the classes fill need the initialisers.
        CurrentThread::SetMainThread();
        MemoryManager::InitializeMainThread();
        InitCleanupRegistry::RunInitializers();
        CreateFileSystem();
        RegisterEngineClassesForTools();
        _exit(WriteGameDataFolder(AppendPathName(folder, "Data")) ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
