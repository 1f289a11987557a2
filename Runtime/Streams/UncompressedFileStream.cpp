// Stored data areas: copied into the files in pieces as they arrive.
#include "Runtime/Streams/UncompressedFileStream.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MemoryFileSystem.h"

// Copies stored bytes into the stream's files in bounded pieces as they arrive. PrepareFolder has
// to run before files are created in memory, because CreateMemoryFile needs the memory file system
// it looks up.
void UncompressedFileStream::Feed(const void* data, size_t length)
{
    if (m_Aborted || HasError())
        return;
    if (m_Processed > m_ExpectedSize)
    {
        ErrorString(Format("Processing more than expected, %d < %d", int(m_Processed), int(m_ExpectedSize)));
        return;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    size_t offset = 0;
    while (offset < length)
    {
        // A feed of 600 KiB becomes pieces of 256, 256 and 88 KiB.
        const size_t piece = std::min<size_t>(length - offset, kCopyPieceSize);
        WriteData(bytes + offset, piece);
        // Advanced after the write, because WriteData passes m_Processed on as the place of the
        // piece.
        m_Processed += piece;
        offset += piece;
    }
}

void UncompressedFileStream::WriteData(const uint8_t* data, size_t length)
{
    WriteFiles(m_Processed, data, length);
}

bool UncompressedFileStream::Commit()
{
    return true;
}

bool UncompressedFileStream::PrepareFolder()
{
    if (!PrepareMemoryFolder())
        return false;
    m_MemoryFileSystem = GetFileSystem()->GetMemoryFileSystem();
    return true;
}

bool UncompressedFileStream::CreateMemoryFile(const std::string& path, uint64_t)
{
    FileEntry entry(path.c_str());
    // The path must also resolve to the memory file system; one handled by another file system is
    // refused.
    if (m_MemoryFileSystem == nullptr || entry.handler != m_MemoryFileSystem || !m_MemoryFileSystem->CreateFile(entry))
    {
        SetError("Couldn't create cache file in memory!");
        return false;
    }
    return true;
}
