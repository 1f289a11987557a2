// Streamed file copy through two accessors.
#include "Runtime/Files/FileStreamCopy.h"

#include <algorithm>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Files/FileAccessor.h"

namespace
{
    // Copies a file by passing one heap buffer between a reader and a writer, and judges success
    // by comparing the bytes written with the size taken at the start.
    const uint64_t kCopyBufferSize = 65536;
}

bool StreamFileCopy(const FileEntry& source, const FileEntry& destination)
{
    FileAccessor reader;
    FileAccessor writer;
    if (!reader.Open(source, FileOpenMode::Read, 0) || !writer.Open(destination, FileOpenMode::Write, 0))
        return false;

    const uint64_t size = reader.Size();
    if (size == 0)
        return writer.Close();

    // A 100-byte file gets a 100-byte buffer; 150000 bytes take full reads of 65536 and 65536,
    // then 18928.
    const uint64_t bufferSize = std::min(size, kCopyBufferSize);
    void* buffer = ORVIX_MALLOC(kMemFile, size_t(bufferSize));
    uint64_t copied = 0;
    bool writeFailed = false;
    while (copied < size)
    {
        uint64_t bytesRead = 0;
        // Zero bytes read ends the loop, which would otherwise spin on a source that shrank;
        // copied then stays below size and the result is false.
        if (!reader.Read(bufferSize, buffer, &bytesRead) || bytesRead == 0)
            break;
        uint64_t bytesWritten = 0;
        if (!writer.Write(bytesRead, buffer, &bytesWritten) || bytesWritten != bytesRead)
        {
            writeFailed = true;
            break;
        }
        copied += bytesWritten;
    }
    ORVIX_FREE(kMemFile, buffer);
    if (writeFailed)
        return false;
    // Closed before the sizes are compared, so a short read closes the destination too.
    const bool closed = writer.Close();
    return copied == size && closed;
}
