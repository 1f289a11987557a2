// orvix-write-data: writes a serialized file holding a sample game object with its transform, or
// with --builtin-resources the built-in resource file into a folder, in the format version and byte
// order asked for. Usage:
//   orvix-write-data [--version N] [--big-endian] [--no-type-trees] [--builtin-resources] <output path>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Files/FileSystem.h"
#include "tools/DataWriter/BuiltinResourcesWriter.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DataWriter/ToolClassRegistration.h"

namespace
{
    int Usage()
    {
        std::fprintf(stderr, "usage: orvix-write-data [--version N] [--big-endian] [--no-type-trees] [--builtin-resources] <output path>\n");
        return 2;
    }

    int WriteSample(const SerializedFileWriteSettings& settings, const char* output)
    {
        GameObject* sample = CreateGameObject("Sample", "Transform", nullptr);
        if (sample == nullptr)
        {
            std::fprintf(stderr, "orvix-write-data: the sample game object could not be made\n");
            return 1;
        }
        SerializedFileWriter writer(settings);
        writer.AddObject(sample);
        for (size_t i = 0; i < sample->GetComponentCount(); ++i)
            writer.AddObject(sample->GetComponentPtrAtIndex(i));
        const bool written = writer.WriteToFile(output);
        DestroyGameObjectHierarchy(*sample);
        return written ? 0 : 1;
    }
}

int main(int argc, char** argv)
{
    SerializedFileWriteSettings settings;
    const char* output = nullptr;
    bool builtinResources = false;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--version") == 0 && i + 1 < argc)
            settings.version = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (std::strcmp(argv[i], "--big-endian") == 0)
            settings.bigEndian = true;
        else if (std::strcmp(argv[i], "--no-type-trees") == 0)
            settings.typeTrees = false;
        else if (std::strcmp(argv[i], "--builtin-resources") == 0)
            builtinResources = true;
        else if (argv[i][0] != '-' && output == nullptr)
            output = argv[i];
        else
            return Usage();
    }
    if (output == nullptr)
        return Usage();

    CurrentThread::SetMainThread();
    MemoryManager::InitializeMainThread();
    InitCleanupRegistry::RunInitializers();
    RegisterEngineClassesForTools();
    CreateFileSystem();

    // The built-in rows are the player's own table, so this file matches the one orvix-build-data
    // writes when the settings are the defaults.
    const int result = builtinResources ? (WriteBuiltinResourcesFile(output, settings) ? 0 : 1) : WriteSample(settings, output);

    DestroyFileSystem();
    CleanupClassRegistrations();
    InitCleanupRegistry::RunCleanups();
    return result;
}
