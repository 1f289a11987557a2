// The decoder base: sources and the error state.
#include "Runtime/Image/ImageDecoder.h"

#include <algorithm>
#include <cstring>

// Binds a decoder to its input: SetSource stores the read callback with its user pointer and at
// once calls the derived class's ReadHeader. Memory input takes the same path, with
// MemoryReadFunction moving a cursor kept inside the decoder.
ImageDecoder::ImageDecoder()
    : m_Error(false), m_Width(0), m_Height(0), m_ReadUserData(nullptr), m_ReadFunction(nullptr)
{
}

ImageDecoder::~ImageDecoder()
{
}

void ImageDecoder::SetSource(ReadFunction readFunction, void* userData)
{
    m_ReadFunction = readFunction;
    m_ReadUserData = userData;
    ReadHeader();
}

void ImageDecoder::SetMemorySource(const void* data, size_t size)
{
    if (data == nullptr)
    {
        SetError();
        return;
    }
    // The block is referenced, not copied, so it has to outlive every read the decoder makes.
    m_MemorySource.next = static_cast<const uint8_t*>(data);
    m_MemorySource.left = size;
    SetSource(&MemoryReadFunction, &m_MemorySource);
}

void ImageDecoder::SetError()
{
    m_Error = true;
    m_Width = 0;
    m_Height = 0;
}

size_t MemoryReadFunction(void* source, void* destination, size_t count)
{
    ImageDecoder::MemorySource& memory = *static_cast<ImageDecoder::MemorySource*>(source);
    // With 10 bytes left a request for 16 copies 10, and the next request returns 0.
    const size_t copied = std::min(count, memory.left);
    if (copied != 0)
        std::memcpy(destination, memory.next, copied);
    memory.next += copied;
    memory.left -= copied;
    return copied;
}
