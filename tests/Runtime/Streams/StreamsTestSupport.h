// What the stream and cache tests share: a file system over a temporary caches folder, archives
// from the web-archive writer, feeding in pieces and reading files back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/Support/TempFolder.h"
#include "tools/DataWriter/WebArchiveWriter.h"

class FileStream;

// A fresh engine file system with HOME and XDG_CACHE_HOME inside a temporary folder; the download
// cache is forgotten before and after, so each test makes its own.
class StreamsTest : public ::testing::Test
{
protected:
    StreamsTest();
    ~StreamsTest() override;

    // The cache root the engine derives: <temporary>/cache/OrvixCache.
    std::string CacheRoot() const { return m_Temp.Child("cache") + "/OrvixCache"; }

    TempFolder m_Temp;

private:
    ScopedEnvironment m_Home;
    ScopedEnvironment m_CacheHome;
};

std::vector<uint8_t> PatternBytes(size_t size, uint32_t seed);
WebArchiveFile MakeArchiveFile(const std::string& name, size_t size, uint32_t seed);
// The data area in the form a stream of that kind takes (LZMA form when compressed).
std::vector<uint8_t> StreamBytes(const std::vector<WebArchiveFile>& files, bool compressed);

// Feeds the bytes in pieces of `pieceSize` (the last one shorter).
void FeedInPieces(FileStream& stream, const std::vector<uint8_t>& bytes, size_t pieceSize);
// The whole file through the engine's file system; empty when it cannot be read.
std::vector<uint8_t> ReadEngineFile(const std::string& path);
bool EnginePathExists(const std::string& path);
