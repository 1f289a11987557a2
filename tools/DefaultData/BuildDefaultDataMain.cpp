// orvix-build-data: writes the default data folder a player starts on. Usage:
//   orvix-build-data <output Data folder>
#include <cstdio>
#include <cstring>
#include <string>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Files/FileSystem.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/DefaultData.h"

int main(int argc, char** argv)
{
    if (argc != 2 || argv[1][0] == '\0' || std::strcmp(argv[1], "--help") == 0)
    {
        std::fprintf(argc == 2 && std::strcmp(argv[1], "--help") == 0 ? stdout : stderr,
            "usage: orvix-build-data <output Data folder>\n"
            "Writes mainData (every global manager this build stores), the built-in resource file and\n"
            "an empty Managed folder into the folder, creating it when missing.\n");
        return argc == 2 && std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
    }

    CurrentThread::SetMainThread();
    MemoryManager::InitializeMainThread();
    InitCleanupRegistry::RunInitializers();
    RegisterEngineClassesForTools();
    CreateFileSystem();

    const bool written = WriteDefaultDataFolder(argv[1]);
    if (!written)
        std::fprintf(stderr, "orvix-build-data: the default data could not be written to \"%s\"\n", argv[1]);

    DestroyFileSystem();
    CleanupClassRegistrations();
    InitCleanupRegistry::RunCleanups();
    return written ? 0 : 1;
}
