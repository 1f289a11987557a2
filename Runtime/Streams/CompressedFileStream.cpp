// LZMA decoding of a data area as it arrives, with the dictionary lent by the shared buffer.
#include "Runtime/Streams/CompressedFileStream.h"

#include <algorithm>
#include <cstring>

#include "LzmaDec.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Streams/SharedDictionaryBuffer.h"

struct CompressedFileStreamDecoder
{
    CLzmaDec state;
};

namespace
{
    void* AllocateForDecoder(void* allocator, size_t size)
    {
        return SharedDictionaryAllocate(allocator, size);
    }

    void FreeForDecoder(void* allocator, void* address)
    {
        SharedDictionaryFree(allocator, address);
    }

    ISzAlloc s_DecoderAllocator = { &AllocateForDecoder, &FreeForDecoder };

    const char kHeaderShortError[] = "Invalid Orvix Web File (LZMA header to short, got %d, needed %d).";
    const char kPropertiesError[] = "Invalid Orvix Web File (Couldn't Decode LZMA Header, Error %d, props: %02x%02x%02x%02x%02x)";
    const char kDecodeError[] = "Invalid Orvix Web File (Decompression Failure).";
}

CompressedFileStream::CompressedFileStream()
{
    std::memset(m_Header, 0, sizeof(m_Header));
}

CompressedFileStream::~CompressedFileStream()
{
    FreeDecoder();
}

void CompressedFileStream::FreeDecoder()
{
    if (m_Decoder != nullptr)
    {
        LzmaDec_Free(&m_Decoder->state, &s_DecoderAllocator);
        ORVIX_DELETE(m_Decoder, kMemFile);
        m_Decoder = nullptr;
    }
    if (m_DecodeBuffer != nullptr)
    {
        ORVIX_FREE(kMemFile, m_DecodeBuffer);
        m_DecodeBuffer = nullptr;
    }
}

bool CompressedFileStream::StartDecoder()
{
    const uint8_t* properties = m_Header;
    CLzmaProps decoded;
    int result = LzmaProps_Decode(&decoded, properties, kLzmaPropertiesSize);
    // A size of 4 GB or more (the high word), the unknown size of all ones among them, would
    // decode to a wrong length: only sizes that fit 32 bits are taken.
    uint32_t highWord = 0;
    std::memcpy(&highWord, m_Header + kLzmaPropertiesSize + 4, 4);
    if (result == SZ_OK && (decoded.dicSize > kMaxLzmaDictionarySize || highWord != 0))
        result = kLzmaErrorUnsupported;
    if (result == SZ_OK)
    {
        m_Decoder = ORVIX_NEW(CompressedFileStreamDecoder, kMemFile)();
        LzmaDec_Construct(&m_Decoder->state);
        result = LzmaDec_Allocate(&m_Decoder->state, properties, kLzmaPropertiesSize, &s_DecoderAllocator);
        if (result != SZ_OK)
        {
            ORVIX_DELETE(m_Decoder, kMemFile);
            m_Decoder = nullptr;
        }
    }
    if (result != SZ_OK)
    {
        SetError(Format(kPropertiesError, result, properties[0], properties[1], properties[2], properties[3], properties[4]));
        return false;
    }
    LzmaDec_Init(&m_Decoder->state);
    const uint8_t* size = m_Header + kLzmaPropertiesSize;
    m_UncompressedSize = uint32_t(size[0]) | (uint32_t(size[1]) << 8) | (uint32_t(size[2]) << 16) | (uint32_t(size[3]) << 24);
    m_DecodeBuffer = static_cast<uint8_t*>(ORVIX_MALLOC(kMemFile, kDecodeBufferSize));
    m_DecoderReady = true;
    return true;
}

void CompressedFileStream::Feed(const void* data, size_t length)
{
    if (m_Aborted || HasError())
        return;
    const uint8_t* input = static_cast<const uint8_t*>(data);
    size_t available = length;
    if (!m_DecoderReady)
    {
        // The header may arrive split over several feeds (a short first piece of a download).
        const size_t take = std::min<size_t>(available, kLzmaHeaderSize - m_HeaderCount);
        std::memcpy(m_Header + m_HeaderCount, input, take);
        m_HeaderCount += uint32_t(take);
        input += take;
        available -= take;
        if (m_HeaderCount < kLzmaHeaderSize || !StartDecoder())
            return;
    }

    // A finished or aborted stream has freed its decoder.
    while (m_Decoder != nullptr && m_Decoded.load() < m_UncompressedSize.load())
    {
        const uint64_t remaining = m_UncompressedSize.load() - m_Decoded.load();
        SizeT outputSize = SizeT(std::min<uint64_t>(kDecodeBufferSize, remaining));
        const ELzmaFinishMode finishMode = outputSize == remaining ? LZMA_FINISH_END : LZMA_FINISH_ANY;
        SizeT inputSize = available;
        ELzmaStatus status;
        const SRes result = LzmaDec_DecodeToBuf(&m_Decoder->state, m_DecodeBuffer, &outputSize, input, &inputSize, finishMode, &status);
        input += inputSize;
        available -= inputSize;
        if (result != SZ_OK)
        {
            SetError(kDecodeError);
            return;
        }
        if (outputSize == 0)
            return;
        WriteDecoded(outputSize);
        m_Decoded += outputSize;
        if (HasError())
            return;
    }
}

void CompressedFileStream::WriteDecoded(size_t length)
{
    // Bytes past the declared size belong to no file.
    const uint64_t total = m_UncompressedSize.load();
    const uint64_t decoded = m_Decoded.load();
    const uint64_t room = total - std::min(total, decoded);
    WriteFiles(decoded, m_DecodeBuffer, size_t(std::min<uint64_t>(length, room)));
}

void CompressedFileStream::Finish()
{
    if (m_Aborted || HasError())
        return;
    if (!m_DecoderReady && m_HeaderCount < kLzmaHeaderSize)
    {
        SetError(Format(kHeaderShortError, int(m_HeaderCount), int(kLzmaHeaderSize)));
        return;
    }
    FileStream::Finish();
    if (!HasError())
        FreeDecoder();
}

void CompressedFileStream::Abort()
{
    FileStream::Abort();
    FreeDecoder();
}

bool CompressedFileStreamMemory::Commit()
{
    return true;
}

bool CompressedFileStreamMemory::PrepareFolder()
{
    return PrepareMemoryFolder();
}
