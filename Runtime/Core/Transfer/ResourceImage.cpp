// The resource image's ownership of its bytes.
#include "Runtime/Core/Transfer/ResourceImage.h"

#include "Runtime/Core/Memory/MemoryMacros.h"

// Takes over the byte block and frees it on destruction; a null block forces the size to 0.
ResourceImage::ResourceImage(const char* path, uint8_t* data, uint64_t size)
    : m_Data(data)
    , m_Size(data != nullptr ? size : 0)
    , m_Path(path != nullptr ? path : "")
{
}

ResourceImage::~ResourceImage()
{
    FreeLabeled(m_Data, kMemResource);
}
