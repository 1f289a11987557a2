// The fixed facts of the serialized file format shared by the reader and the writer: versions, the
// header, the engine version text and the version thresholds at which the layout changes.
#pragma once

#include <cstdint>

namespace SerializedFileFormat
{
    // Version 1 is refused; above the current version a file is reported as too new.
    constexpr uint32_t kUnsupportedVersion = 1;
    constexpr uint32_t kCurrentVersion = 15;

    // From this version on the metadata follows the header and the header holds the data offset and
    // the endianness byte; before it the metadata lies at the end of the file.
    constexpr uint32_t kMetadataAfterHeaderVersion = 9;
    // The engine version string is stored from this version on.
    constexpr uint32_t kEngineVersionStringVersion = 7;
    constexpr uint32_t kBuildTargetVersion = 8;
    // Type trees in the blob form (also version 10, but not 11).
    constexpr uint32_t kTypeTreeBlobVersion = 12;
    constexpr uint32_t kTypeTreeBlobFirstVersion = 10;
    // The type list carries a "has type trees" byte, type IDs, script IDs and hashes.
    constexpr uint32_t kTypeListWithHashesVersion = 13;
    // The ignored word after the type list: versions 7 to 13.
    constexpr uint32_t kIgnoredWordFirstVersion = 7;
    constexpr uint32_t kIgnoredWordLastVersion = 13;
    // Script references and the per-entry script type index.
    constexpr uint32_t kScriptTypeIndexVersion = 11;
    // 64-bit path IDs, aligned to 4 from the metadata start.
    constexpr uint32_t kLongPathIDVersion = 14;
    // The per-entry stripped byte.
    constexpr uint32_t kStrippedByteVersion = 15;
    // External references: the ignored string, and the GUID with the type.
    constexpr uint32_t kExternalIgnoredStringVersion = 6;
    constexpr uint32_t kExternalGUIDVersion = 5;
    // The trailing string after the externals.
    constexpr uint32_t kTrailingStringVersion = 5;

    constexpr uint32_t kHeaderSize = 20;
    constexpr uint32_t kInvalidMetadataSize = 0xFFFFFFFFu;

    constexpr int32_t kSupportedBuildTarget = 9;
    constexpr const char* kEngineVersion = "7.2.3p3";
    // A version string holding a line feed is accepted when this text follows the first line feed.
    constexpr const char* kEngineVersionAfterLineFeed = "2";

    // Node-by-node type trees: limits that keep a hostile file from exhausting the stack or memory.
    constexpr uint32_t kMaxTypeTreeChildren = 5000;
    constexpr uint32_t kMaxTypeTreeDepth = 50;

    // Class IDs the reader knows by number.
    constexpr int32_t kTarmicBehaviourClassID = 114;
    constexpr int32_t kTarmicScriptClassID = 115;
    constexpr int64_t kBuiltinScriptPathID = 12000;
    constexpr const char* kDefaultResourcesPath = "library/orvix default resources";
}

// The 20-byte header, decoded; stored big-endian whatever the data's byte order.
struct SerializedFileHeader
{
    uint32_t metadataSize = 0;
    uint32_t fileSize = 0;
    uint32_t version = 0;
    uint32_t dataOffset = 0;
    uint8_t endianness = 0;
    uint8_t reserved[3] = { 0, 0, 0 };
};

// Encodes/decodes the header as the 20 big-endian bytes of the file.
void WriteSerializedFileHeader(const SerializedFileHeader& header, uint8_t bytes[SerializedFileFormat::kHeaderSize]);
SerializedFileHeader ReadSerializedFileHeader(const uint8_t bytes[SerializedFileFormat::kHeaderSize]);
