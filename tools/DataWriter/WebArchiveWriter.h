// Web-stream archives for tests, fuzz seeds, benchmarks and the data writer's --web-archive: the
// big-endian header, the data area (directory, then the files in order), LZMA-compressed with an
// 8 MB dictionary or stored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WebArchiveFile
{
    std::string name;
    std::vector<uint8_t> contents;
    // A level of the archive ends after this file.
    bool endsLevel = false;
};

struct WebArchiveOptions
{
    bool stored = false;
    // 1, 2 or 3: format 2 adds the complete file size, format 3 a trailing value.
    uint32_t format = 3;
};

struct WebArchive
{
    std::vector<uint8_t> bytes;
    uint32_t headerSize = 0;
    uint64_t dataAreaSize = 0;
    // CRC-32 of the files' contents in data-area order (what a stream checks).
    uint32_t contentCrc = 0;
};

// The count, then per file its name, offset and size (big-endian), then the contents in order.
std::vector<uint8_t> BuildArchiveDataArea(const std::vector<WebArchiveFile>& files);
// The LZMA form of a data area: 5 property bytes (8 MB dictionary), the exact size as 8 bytes
// little-endian, then the stream without an end mark. The level (0 to 9) trades the encoder's time
// for size. False when the encoder fails.
bool CompressArchiveDataArea(const std::vector<uint8_t>& dataArea, std::vector<uint8_t>& out, int level = 5);
uint32_t ArchiveContentCrc(const std::vector<WebArchiveFile>& files);
// The whole archive: header, then the data area in the form asked for.
bool BuildWebArchive(const std::vector<WebArchiveFile>& files, const WebArchiveOptions& options, WebArchive& out);

// orvix-write-data --web-archive [--stored] [--format 1|2|3] [--archive-file <name>=<file>]...
// [--level-end] <output path>, arguments from index `first`: writes the archive and prints the CRC-32
// of the file contents as 8 hex digits. The exit status.
int RunWebArchiveCommand(int argc, char** argv, int first);
