// Loading a resource image file whole through the file system.
#include "Runtime/Serialize/ResourceImage.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileSystem.h"

// Reads a whole file into one kMemResource block on construction and gives the block back on
// destruction. m_Data and m_Size are set together, only after the full read succeeded, so a
// streamed image or a failed load keeps its path with null data and size 0.
ResourceImage::ResourceImage(const char* path, bool streamed)
    : m_Data(nullptr)
    , m_Size(0)
    , m_Path(path != nullptr ? path : "")
{
    if (streamed)
        return;
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
    {
        ErrorString(Format("Resource image '%s' cannot be read without a file system", m_Path.c_str()));
        return;
    }
    const uint64_t size = fileSystem->GetFileSize(m_Path.c_str());
    // A size of 0 ends the load without an error message, unlike the failures below.
    if (size == 0)
        return;
    // Guards the narrowing to size_t in the allocation, which matters where size_t has 32 bits.
    if (size > SIZE_MAX)
    {
        ErrorString(Format("Resource image '%s' is too large to load", m_Path.c_str()));
        return;
    }
    uint8_t* data = static_cast<uint8_t*>(AllocateLabeled(static_cast<size_t>(size), 16, kMemResource,
        kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (data == nullptr)
    {
        ErrorString(Format("Out of memory loading resource image '%s' (%llu bytes)", m_Path.c_str(), static_cast<unsigned long long>(size)));
        return;
    }
    File file;
    // A file that shrank after its size was taken would leave part of the buffer unread.
    if (!file.Open(m_Path.c_str(), FileOpenMode::Read) || file.ReadAt(0, data, size) != size)
    {
        ErrorString(Format("Could not read resource image '%s'", m_Path.c_str()));
        FreeLabeled(data, kMemResource);
        return;
    }
    // From here the object owns the block, and the destructor frees it under the same label.
    m_Data = data;
    m_Size = size;
}

ResourceImage::~ResourceImage()
{
    FreeLabeled(m_Data, kMemResource);
}
