// The 20-byte header in its fixed big-endian encoding.
#include "Runtime/Serialize/SerializedFileFormat.h"

namespace
{
    void PutBigEndian32(uint8_t* at, uint32_t value)
    {
        at[0] = static_cast<uint8_t>(value >> 24);
        at[1] = static_cast<uint8_t>(value >> 16);
        at[2] = static_cast<uint8_t>(value >> 8);
        at[3] = static_cast<uint8_t>(value);
    }

    uint32_t GetBigEndian32(const uint8_t* at)
    {
        return (static_cast<uint32_t>(at[0]) << 24) | (static_cast<uint32_t>(at[1]) << 16) | (static_cast<uint32_t>(at[2]) << 8) | at[3];
    }
}

void WriteSerializedFileHeader(const SerializedFileHeader& header, uint8_t bytes[SerializedFileFormat::kHeaderSize])
{
    PutBigEndian32(bytes, header.metadataSize);
    PutBigEndian32(bytes + 4, header.fileSize);
    PutBigEndian32(bytes + 8, header.version);
    PutBigEndian32(bytes + 12, header.dataOffset);
    bytes[16] = header.endianness;
    bytes[17] = header.reserved[0];
    bytes[18] = header.reserved[1];
    bytes[19] = header.reserved[2];
}

SerializedFileHeader ReadSerializedFileHeader(const uint8_t bytes[SerializedFileFormat::kHeaderSize])
{
    SerializedFileHeader header;
    header.metadataSize = GetBigEndian32(bytes);
    header.fileSize = GetBigEndian32(bytes + 4);
    header.version = GetBigEndian32(bytes + 8);
    header.dataOffset = GetBigEndian32(bytes + 12);
    header.endianness = bytes[16];
    header.reserved[0] = bytes[17];
    header.reserved[1] = bytes[18];
    header.reserved[2] = bytes[19];
    return header;
}
