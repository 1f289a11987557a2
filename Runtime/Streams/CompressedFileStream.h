// File streams over an LZMA-compressed data area: 5 property bytes, an 8-byte little-endian decoded
// size, then the LZMA stream, decoded in 256 KB steps straight into the files.
#pragma once

#include <atomic>

#include "Runtime/Streams/FileStream.h"

struct CompressedFileStreamDecoder;

enum : uint32_t
{
    kLzmaHeaderSize = 13,
    kLzmaPropertiesSize = 5,
    kDecodeBufferSize = 256 * 1024,
    // Larger dictionaries are refused: the property bytes come from the download, and the decoder
    // would allocate whatever they ask for.
    kMaxLzmaDictionarySize = 64 * 1024 * 1024,
    // The decoder's own number for properties it does not support.
    kLzmaErrorUnsupported = 4,
};

class CompressedFileStream : public FileStream
{
public:
    CompressedFileStream();
    ~CompressedFileStream() override;

    void Feed(const void* data, size_t length) override;
    // A header that never arrived whole is reported here, once no more bytes can come.
    void Finish() override;
    void Abort() override;
    uint64_t GetTotalSize() const override { return m_UncompressedSize.load(); }
    uint64_t GetProcessedSize() const override { return m_Decoded.load(); }
    // The next decoded bytes, from the decode buffer.
    virtual void WriteDecoded(size_t length);

private:
    bool StartDecoder();
    void FreeDecoder();

    CompressedFileStreamDecoder* m_Decoder = nullptr;
    bool m_DecoderReady = false;
    uint8_t m_Header[kLzmaHeaderSize];
    uint32_t m_HeaderCount = 0;
    // Read by the main thread while the decoding thread advances them.
    std::atomic<uint32_t> m_UncompressedSize{0};
    std::atomic<uint64_t> m_Decoded{0};
    uint8_t* m_DecodeBuffer = nullptr;
};

// The compressed kind whose files live in memory under "mem:/" for as long as the stream does.
class CompressedFileStreamMemory : public CompressedFileStream
{
public:
    Kind GetKind() const override { return kCompressedMemory; }
    bool Commit() override;
    bool PrepareFolder() override;
};
