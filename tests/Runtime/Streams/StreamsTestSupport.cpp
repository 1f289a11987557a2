// The shared fixture and helpers of the stream and cache tests.
#include "tests/Runtime/Streams/StreamsTestSupport.h"

#include <algorithm>
#include <sys/stat.h>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Streams/DownloadCache.h"
#include "Runtime/Streams/FileStream.h"

// The initializers use m_Temp, so it has to stay declared ahead of both environment members. The
// variables are set before the body runs, so the file system is created with the temporary paths
// in place.
StreamsTest::StreamsTest()
    : m_Home("HOME", m_Temp.Child("home").c_str())
    , m_CacheHome("XDG_CACHE_HOME", m_Temp.Child("cache").c_str())
{
    ::mkdir(m_Temp.Child("home").c_str(), 0700);
    CleanupDownloadCache();
    CreateFileSystem();
}

// This body runs before the members are destroyed, so the cache and file system are shut down
// while the temporary folder still exists.
StreamsTest::~StreamsTest()
{
    CleanupDownloadCache();
    DestroyFileSystem();
}

std::vector<uint8_t> PatternBytes(size_t size, uint32_t seed)
{
    // Compressible enough to be quick, varied enough that a shifted or dropped byte shows.
    std::vector<uint8_t> bytes(size);
    // The base byte is redrawn every 64 bytes and a ramp of 0 to 12 is added. As 64 is no multiple
    // of 13, the ramp does not restart with the block: at index 64 it stands at 12.
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i)
    {
        if ((i & 63) == 0)
            state = state * 1103515245u + 12345u;
        bytes[i] = uint8_t((state >> 16) + (i % 13));
    }
    return bytes;
}

WebArchiveFile MakeArchiveFile(const std::string& name, size_t size, uint32_t seed)
{
    WebArchiveFile file;
    file.name = name;
    file.contents = PatternBytes(size, seed);
    return file;
}

std::vector<uint8_t> StreamBytes(const std::vector<WebArchiveFile>& files, bool compressed)
{
    const std::vector<uint8_t> area = BuildArchiveDataArea(files);
    if (!compressed)
        return area;
    std::vector<uint8_t> packed;
    // A failed compression is recorded against the running test, but the function still returns
    // whatever packed holds.
    EXPECT_TRUE(CompressArchiveDataArea(area, packed));
    return packed;
}

// pieceSize must not be 0, or the offset would never advance. Errors are not looked at between
// pieces; callers check afterwards.
void FeedInPieces(FileStream& stream, const std::vector<uint8_t>& bytes, size_t pieceSize)
{
    for (size_t offset = 0; offset < bytes.size(); offset += pieceSize)
        stream.Feed(bytes.data() + offset, std::min(pieceSize, bytes.size() - offset));
}

// A missing file, a failed read and a zero-length file all give an empty vector; EnginePathExists
// tells a missing file from an empty one.
std::vector<uint8_t> ReadEngineFile(const std::string& path)
{
    FileSystem* fileSystem = GetFileSystem();
    if (!fileSystem->Exists(path.c_str()))
        return {};
    std::vector<uint8_t> bytes(fileSystem->GetFileSize(path.c_str()));
    if (!bytes.empty() && !fileSystem->ReadFromFile(path.c_str(), bytes.data(), 0, bytes.size()))
        return {};
    return bytes;
}

// Asks both questions so that it serves for folders as well as files.
bool EnginePathExists(const std::string& path)
{
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem->Exists(path.c_str()) || fileSystem->IsDirectory(path.c_str());
}
