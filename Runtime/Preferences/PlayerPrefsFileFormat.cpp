// Writing and reading the preferences file's bytes.
#include "Runtime/Preferences/PlayerPrefsFileFormat.h"

#include <cstring>
#include <utility>

#include "Runtime/Core/Hash/ByteOrder.h"
#include "Runtime/Core/Hash/MurmurHash.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Preferences/PlayerPrefsEntries.h"

namespace
{
    const char kMagic[8] = {'O', 'R', 'V', 'X', 'P', 'R', 'E', 'F'};
    // 8 bytes of magic, 4 of version and 4 of entry count: 16, the offset of the first entry.
    const size_t kHeaderSize = sizeof kMagic + 4 + 4;
    const size_t kChecksumSize = 8;
    // Changing these makes every saved file unreadable.
    const uint32_t kChecksumSeedLow = 0x50524546;
    const uint32_t kChecksumSeedHigh = 0x4f525658;

    // Shifting puts the lowest byte first whatever the machine's own byte order: 0x01020304 is
    // written as 04 03 02 01.
    void PutU32(std::vector<uint8_t>& out, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }

    void PutU64(std::vector<uint8_t>& out, uint64_t value)
    {
        for (int i = 0; i < 8; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }

    void PutBytes(std::vector<uint8_t>& out, const std::string& bytes)
    {
        PutU32(out, static_cast<uint32_t>(bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
    }

    // Reads forward over the entry area; every read checks what is left first.
    class Reader
    {
    public:
        Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size), m_Offset(0) {}

        size_t Offset() const { return m_Offset; }
        // Cannot wrap: each read checks Left before it advances, so m_Offset stays at or below
        // m_Size.
        size_t Left() const { return m_Size - m_Offset; }

        bool U8(uint8_t& out)
        {
            if (Left() < 1)
                return false;
            out = m_Data[m_Offset++];
            return true;
        }

        bool U32(uint32_t& out)
        {
            if (Left() < 4)
                return false;
            out = LoadLittleEndian32(m_Data + m_Offset);
            m_Offset += 4;
            return true;
        }

        bool Bytes(std::string& out)
        {
            uint32_t length;
            // U32 has already moved past the length, so Left counts only the bytes that may belong
            // to it. Comparing before the assign means a damaged length such as 0xFFFFFFFF fails
            // here instead of asking for that much memory.
            if (!U32(length) || Left() < length)
                return false;
            out.assign(reinterpret_cast<const char*>(m_Data + m_Offset), length);
            m_Offset += length;
            return true;
        }

    private:
        const uint8_t* m_Data;
        size_t m_Size;
        size_t m_Offset;
    };

    // Drops the entries read so far, so a failed decode never hands over part of a file, and
    // returns false so that callers can fail in one statement.
    bool Fail(std::string& outError, std::string reason, PlayerPrefsEntries& outEntries)
    {
        outEntries.Clear();
        outError = std::move(reason);
        return false;
    }
}

size_t PlayerPrefsFileFixedSize()
{
    return kHeaderSize + kChecksumSize;
}

// Must match what EncodePlayerPrefsFile writes: a kind byte, a 4-byte key length, the key, then 4
// bytes for a number or a 4-byte length and the text. An integer under "hp" takes 1 + 4 + 2 + 4 =
// 11 bytes; the string "full" there takes 15.
size_t PlayerPrefsEntryFileSize(size_t keySize, const PlayerPrefsValue& value)
{
    const size_t payload = value.kind == PlayerPrefsKind::kString ? 4 + value.text.size() : 4;
    return 1 + 4 + keySize + payload;
}

// Writer and reader both come through here, so they cannot drift apart in seeds or method.
uint64_t PlayerPrefsFileChecksum(const uint8_t* data, size_t size)
{
    return MurmurHash64A(data, size, kChecksumSeedLow, kChecksumSeedHigh);
}

bool EncodePlayerPrefsFile(const PlayerPrefsEntries& entries, std::vector<uint8_t>& outBytes, std::string& outError)
{
    // Cleared before the size check, so a refused encode leaves no bytes of an earlier one behind.
    outBytes.clear();
    std::vector<PlayerPrefsEntries::EntryRef> sorted;
    entries.GetSorted(sorted);

    // Sizes first, so nothing is built that would be over the limit (and no length overflows 32 bits).
    size_t total = kHeaderSize + kChecksumSize;
    for (const PlayerPrefsEntries::EntryRef& entry : sorted)
    {
        total += PlayerPrefsEntryFileSize(entry.first->size(), *entry.second);
        // Exactly the limit is accepted, as it is by DecodePlayerPrefsFile, so a file of the
        // largest size can be read back.
        if (total > kMaxPlayerPrefsFileSize)
        {
            outError = Format("the preferences need more than the %zu bytes a preferences file may hold", kMaxPlayerPrefsFileSize);
            return false;
        }
    }

    // The total also counts the checksum, so the appends below never reallocate.
    outBytes.reserve(total);
    outBytes.insert(outBytes.end(), kMagic, kMagic + sizeof kMagic);
    PutU32(outBytes, kPlayerPrefsFileVersion);
    PutU32(outBytes, static_cast<uint32_t>(sorted.size()));
    for (const PlayerPrefsEntries::EntryRef& entry : sorted)
    {
        const PlayerPrefsValue& value = *entry.second;
        outBytes.push_back(static_cast<uint8_t>(value.kind));
        PutBytes(outBytes, *entry.first);
        switch (value.kind)
        {
            case PlayerPrefsKind::kInteger:
                // The cast keeps the bit pattern: -1 is written as FF FF FF FF, and the decoder's
                // cast back gives -1 again.
                PutU32(outBytes, static_cast<uint32_t>(value.integer));
                break;
            case PlayerPrefsKind::kFloat:
            {
                uint32_t bits;
                // Copying the bits instead of converting the number keeps negative zero and NaN
                // patterns as they were.
                std::memcpy(&bits, &value.number, sizeof bits);
                PutU32(outBytes, bits);
                break;
            }
            case PlayerPrefsKind::kString:
                PutBytes(outBytes, value.text);
                break;
        }
    }
    // The checksum is computed before PutU64 appends anything, so it covers the header and all
    // entries but not itself.
    PutU64(outBytes, PlayerPrefsFileChecksum(outBytes.data(), outBytes.size()));
    return true;
}

// Checks run from the cheapest and most general to the entries themselves, each one making the
// reads after it valid. Entries go into outEntries as they are read, and every failure goes
// through Fail, which empties it.
bool DecodePlayerPrefsFile(const uint8_t* data, size_t size, PlayerPrefsEntries& outEntries, std::string& outError)
{
    outEntries.Clear();
    if (size > kMaxPlayerPrefsFileSize)
        return Fail(outError, Format("the file is larger than %zu bytes", kMaxPlayerPrefsFileSize), outEntries);
    // The length test comes first because memcmp and the version read below need these 12 bytes to
    // exist.
    if (size < sizeof kMagic + 4 || std::memcmp(data, kMagic, sizeof kMagic) != 0)
        return Fail(outError, "it is not a preferences file", outEntries);
    // The version comes before the checksum: another version may checksum differently.
    const uint32_t version = LoadLittleEndian32(data + sizeof kMagic);
    if (version != kPlayerPrefsFileVersion)
        return Fail(outError, Format("it has format version %u; this build reads version %u", version, kPlayerPrefsFileVersion), outEntries);
    // Keeps the subtraction below from wrapping. The smallest valid file is 24 bytes: bodyEnd is
    // then 16 and the reader has 0 bytes to read. With the right magic and version, 12 to 23 bytes
    // end here as truncated.
    if (size < kHeaderSize + kChecksumSize)
        return Fail(outError, "it is truncated", outEntries);
    const size_t bodyEnd = size - kChecksumSize;
    if (LoadLittleEndian64(data + bodyEnd) != PlayerPrefsFileChecksum(data, bodyEnd))
        return Fail(outError, "its checksum does not match its contents", outEntries);

    // Only bounds the loop; no memory is reserved from it. A count that is too high runs out of
    // bytes and fails as truncated, one that is too low leaves bytes for the check after the loop.
    const uint32_t count = LoadLittleEndian32(data + sizeof kMagic + 4);
    Reader reader(data + kHeaderSize, bodyEnd - kHeaderSize);
    for (uint32_t i = 0; i < count; ++i)
    {
        // Taken before the entry is read and counted from the start of the file, so messages name
        // where the entry begins: byte 16 for the first.
        const size_t entryOffset = kHeaderSize + reader.Offset();
        uint8_t kind;
        std::string key;
        if (!reader.U8(kind) || !reader.Bytes(key))
            return Fail(outError, Format("entry %u at byte %zu is truncated", i, entryOffset), outEntries);
        PlayerPrefsValue value;
        // The cases build a value even when their read fails, from zero bits or whatever text
        // holds; the check after the switch returns before such a value can be stored.
        bool complete = false;
        switch (kind)
        {
            case static_cast<uint8_t>(PlayerPrefsKind::kInteger):
            {
                uint32_t bits = 0;
                complete = reader.U32(bits);
                value = PlayerPrefsValue::Integer(static_cast<int32_t>(bits));
                break;
            }
            case static_cast<uint8_t>(PlayerPrefsKind::kFloat):
            {
                uint32_t bits = 0;
                complete = reader.U32(bits);
                float number;
                std::memcpy(&number, &bits, sizeof number);
                value = PlayerPrefsValue::Float(number);
                break;
            }
            case static_cast<uint8_t>(PlayerPrefsKind::kString):
            {
                std::string text;
                complete = reader.Bytes(text);
                value = PlayerPrefsValue::String(std::move(text));
                break;
            }
            default:
                // An unknown kind cannot be skipped, since the length of its payload depends on
                // the kind.
                return Fail(outError, Format("entry %u at byte %zu has unknown kind %u", i, entryOffset, kind), outEntries);
        }
        if (!complete)
            return Fail(outError, Format("entry %u at byte %zu is truncated", i, entryOffset), outEntries);
        // The writer never stores these; finding one means the bytes are not what a store wrote.
        if (!PlayerPrefsEntries::IsStoredKey(key))
            return Fail(outError, Format("entry %u at byte %zu has a key holding '@'", i, entryOffset), outEntries);
        // Comes after the '@' check because InsertStored does not look at the key again and the
        // move gives the key away. Only repeats are refused; entries out of key order still load.
        if (!outEntries.InsertStored(std::move(key), std::move(value)))
            return Fail(outError, Format("entry %u at byte %zu repeats a key", i, entryOffset), outEntries);
    }
    if (reader.Left() != 0)
        return Fail(outError, Format("%zu bytes follow the last entry", reader.Left()), outEntries);
    return true;
}
