// Loading a resource image file whole through the file system.
#include "Runtime/Serialize/ResourceImageFile.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Core/Transfer/ResourceImage.h"

namespace
{
    // The whole file in a kMemResource block, or null (logged) when it cannot be had.
    uint8_t* ReadWholeFile(const char* path, uint64_t& size)
    {
        FileSystem* fileSystem = GetFileSystem();
        if (fileSystem == nullptr)
        {
            ErrorString(Format("Resource image '%s' cannot be read without a file system", path));
            return nullptr;
        }
        size = fileSystem->GetFileSize(path);
        if (size == 0)
            return nullptr;
        if (size > SIZE_MAX)
        {
            ErrorString(Format("Resource image '%s' is too large to load", path));
            return nullptr;
        }
        uint8_t* data = static_cast<uint8_t*>(AllocateLabeled(static_cast<size_t>(size), 16, kMemResource,
            kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        if (data == nullptr)
        {
            ErrorString(Format("Out of memory loading resource image '%s' (%llu bytes)", path, static_cast<unsigned long long>(size)));
            return nullptr;
        }
        File file;
        // A file that shrank after its size was taken would leave part of the buffer unread.
        if (!file.Open(path, FileOpenMode::Read) || file.ReadAt(0, data, size) != size)
        {
            ErrorString(Format("Could not read resource image '%s'", path));
            FreeLabeled(data, kMemResource);
            return nullptr;
        }
        return data;
    }
}

ResourceImage* ReadResourceImage(const char* path, bool streamed)
{
    const char* const imagePath = path != nullptr ? path : "";
    uint64_t size = 0;
    uint8_t* const data = streamed ? nullptr : ReadWholeFile(imagePath, size);
    return ORVIX_NEW(ResourceImage, kMemResource)(imagePath, data, size);
}
