// Fuzz target: the file callbacks of a download clip over arbitrary downloaded bytes. Byte 0 picks
// the request's progress (0 to 1 in 255ths, 0 meaning nothing known yet); bytes 1 and 2 the length
// of the downloaded part; the next bytes are the download, and each pair of bytes after that a seek
// (first byte even) or a read (odd) of the second byte's size or position in 16ths of the part.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioDownloadFiles.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Files/WWW.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/FuzzStartup.h"

namespace
{
    class FuzzDownload : public WWW
    {
    public:
        FuzzDownload() : WWW(kMemAudio) {}
        const uint8_t* GetData() override { return bytes.empty() ? nullptr : bytes.data(); }
        size_t GetSize() override { return bytes.size(); }
        float GetProgress() override { return progress; }
        std::vector<uint8_t> bytes;
        float progress = 0.0f;
    };

    void WriteAudioDownloadSeeds(FuzzSeedWriter& writer)
    {
        writer.Add("nothing-yet", std::vector<uint8_t>{ 0, 4, 0, 1, 2, 3, 4, 1, 8 });
        writer.Add("quarter", std::vector<uint8_t>{ 64, 8, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 8, 1, 16, 0, 20, 1, 2 });
        writer.Add("complete", std::vector<uint8_t>{ 255, 4, 0, 'R', 'I', 'F', 'F', 1, 255, 0, 255, 1, 1 });
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzingCore();
    WriteFuzzSeedsIfAsked(argc, argv, WriteAudioDownloadSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    FuzzDownload* request = ORVIX_NEW(FuzzDownload, kMemAudio)();
    request->progress = static_cast<float>(data[0]) / 255.0f;
    const size_t partLength = std::min<size_t>(size - 3, static_cast<size_t>(data[1]) | (static_cast<size_t>(data[2]) << 8));
    request->bytes.assign(data + 3, data + 3 + partLength);
    void* handle = nullptr;
    void* cursor = nullptr;
    unsigned int fileSize = 0;
    if (DownloadFileOpen(reinterpret_cast<const char*>(request), 0, &fileSize, &handle, &cursor) == AudioKit::OK)
    {
        std::vector<uint8_t> buffer(fileSize + 16);
        for (size_t at = 3 + partLength; at + 1 < size; at += 2)
        {
            const unsigned int amount = static_cast<unsigned int>((static_cast<uint64_t>(fileSize) + 16) * data[at + 1] / 256);
            unsigned int read = 0;
            if ((data[at] & 1) == 0)
                DownloadFileSeek(handle, amount, cursor);
            else
                DownloadFileRead(handle, buffer.data(), amount, &read, cursor);
        }
        DownloadFileClose(handle, cursor);
    }
    request->Release();
    return 0;
}
