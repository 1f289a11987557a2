/*
 * Starts the engine services and the kit's allocator for the GI targets, then turns each input
 * into a memory file at one fixed path and opens it for reading.
 */
#include "fuzz/Runtime/GI/GIFuzzStream.h"

#include "Platform/GIKit/GIKit.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "fuzz/Support/FuzzStartup.h"

namespace
{
    const char* const kInputPath = "mem:/gi/input";
}

void StartGIFuzzing()
{
    StartFuzzingCore();
    CreateFileSystem();
    GetFileSystem()->MountMemoryFileSystem();
    GetFileSystem()->CreateDirectory("mem:/gi");
    // Static, because the kit is given its address and uses it after this function returns.
    static Geo::AnsiAllocator allocator;
    Geo::SetMemoryAllocator(&allocator);
}

bool OpenGIFuzzInput(FileAccessor& file, const uint8_t* data, size_t size)
{
    // Gives an empty input a valid pointer to pass with its size of 0.
    static const uint8_t kEmpty = 0;
    if (!GetFileSystem()->WriteFile(size != 0 ? data : &kEmpty, size, kInputPath))
        return false;
    return file.Open(kInputPath, FileOpenMode::Read, 0);
}
