// Opening a serialized file (header, metadata, script extraction, class-ID patching) and reading its
// objects. Every count, offset and fixed field comes from outside and is checked before use.
#include "Runtime/Serialize/SerializedFile.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/AtomicOps.h"
#include "Runtime/Core/Transfer/CacheReaderBase.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Serialize/SerializedFileTypeTree.h"
#include "Runtime/Core/Transfer/SwapEndian.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TransferOptions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeIterator.h"

namespace
{
    using namespace SerializedFileFormat;

    // Marks a build target that has not been read. The constructor sets it, and a file whose
    // version is below kBuildTargetVersion keeps it.
    constexpr int32_t kBuildTargetUnread = -2;

    // The class IDs PatchClassIDs may change.
    bool IsPatchedClassID(int32_t classID)
    {
        // This list must match the cases of PatchClassIDs. The object table's walk sets
        // m_HasPatchedClassIDs through this test, so a class added to the switch alone would stay
        // unpatched in a file that holds no other listed class.
        return classID == kTarmicBehaviourClassID || classID == 241 || classID == 245 || classID == 243 || classID == 1012;
    }
    // The six low bits, which ReadObject sets on the objects of a file opened with
    // kBuiltinResourcesFile.
    constexpr uint32_t kAllHideFlags = 0x3F;

    // A cursor over the metadata block in the file's byte order. Reads past the end yield zeros and
    // mark the block as overrun, so the tables after a damaged count are never taken from outside it.
    class MetadataReader
    {
    public:
        // The reader borrows the block and keeps only pointers into it, so the buffer must outlive
        // it. A null pointer with size 0 is a valid empty block, on which the first Read reports
        // an overrun.
        MetadataReader(const uint8_t* data, size_t size, bool swap) : m_Begin(data), m_Cursor(data), m_End(data + size), m_Swap(swap), m_Overrun(false) {}

        bool IsOverrun() const { return m_Overrun; }
        size_t Remaining() const { return static_cast<size_t>(m_End - m_Cursor); }
        // Returned by reference, so that the type tree reader and the fast object walk can move
        // the cursor themselves. They must leave it at or before End(), because Remaining() is
        // cast to an unsigned size.
        const uint8_t*& Cursor() { return m_Cursor; }
        const uint8_t* End() const { return m_End; }

        // Copies through memcpy, as a field need not be aligned in memory. With 3 bytes left, a
        // 4-byte read returns 0, moves to the end and sets the overrun mark, so the reads after it
        // fail as well. A caller may therefore read several fields and test IsOverrun() once.
        template<class T>
        T Read()
        {
            T value{};
            if (Remaining() < sizeof(T))
            {
                m_Overrun = true;
                m_Cursor = m_End;
                return value;
            }
            std::memcpy(&value, m_Cursor, sizeof(T));
            m_Cursor += sizeof(T);
            if (m_Swap)
                SwapEndianBytes(value);
            return value;
        }

        // A value at `at`, which the caller has checked lies inside the block.
        template<class T>
        T Load(const uint8_t* at) const
        {
            // Leaves the cursor where it is; the object walk loads its fields this way and then
            // steps over the whole entry at once.
            T value;
            std::memcpy(&value, at, sizeof(T));
            if (m_Swap)
                SwapEndianBytes(value);
            return value;
        }

        // Padding to a multiple of 4 counted from the start of the block.
        void Align()
        {
            const size_t offset = static_cast<size_t>(m_Cursor - m_Begin);
            // At offset 25 the remainder is 1 and the padding 3, which leads to 28. At offset 28
            // the remainder is 0, and the outer mask turns the 4 into 0 so that no bytes are
            // skipped.
            const size_t padding = (4 - (offset & 3)) & 3;
            if (padding > Remaining())
            {
                m_Overrun = true;
                m_Cursor = m_End;
                return;
            }
            m_Cursor += padding;
        }

        // NUL-terminated; a string that reaches the end of the block ends there.
        std::string ReadString()
        {
            // An empty block may have no storage at all: there is nothing to search.
            if (Remaining() == 0)
                return std::string();
            const void* terminator = std::memchr(m_Cursor, 0, Remaining());
            const uint8_t* stop = terminator != nullptr ? static_cast<const uint8_t*>(terminator) : m_End;
            std::string text(reinterpret_cast<const char*>(m_Cursor), static_cast<size_t>(stop - m_Cursor));
            // The cursor goes past the terminator when there is one. A missing terminator does not
            // set the overrun mark, unlike a short Read.
            m_Cursor = terminator != nullptr ? stop + 1 : m_End;
            return text;
        }

        void ReadWords(uint32_t (&words)[4])
        {
            // Each word is swapped on its own, so the order of the four words is the same for both
            // byte orders.
            for (uint32_t& word : words)
                word = Read<uint32_t>();
        }

        // A count whose elements (at least minimumSize bytes each) must still fit in the block.
        bool ReadCount(uint32_t& count, size_t minimumSize)
        {
            // The product is taken in 64 bits, so a huge count cannot wrap to a small one. A count
            // of 1000 with a minimum of 12 needs 12000 bytes and is refused when 5000 remain. This
            // also bounds the reserve calls made from the count.
            count = Read<uint32_t>();
            if (m_Overrun || static_cast<uint64_t>(count) * minimumSize > Remaining())
            {
                // The cursor stays just behind the count here, so the caller's report can still
                // tell how many bytes were left.
                m_Overrun = true;
                return false;
            }
            return true;
        }

    private:
        const uint8_t* m_Begin;
        const uint8_t* m_Cursor;
        const uint8_t* m_End;
        bool m_Swap;
        bool m_Overrun;
    };

    // The metadata's bytes, under the serialization label. Not zeroed: the read fills every byte or
    // fails the open, so nothing unread is ever parsed.
    class MetadataBuffer
    {
    public:
        // Size 0 allocates nothing and leaves data() null; ReadHeader then skips the read, and the
        // destructor has nothing to free.
        explicit MetadataBuffer(size_t size)
            : m_Data(size != 0 ? static_cast<uint8_t*>(ORVIX_MALLOC(kMemSerialization, size)) : nullptr)
            , m_Size(size)
        {
        }
        ~MetadataBuffer()
        {
            if (m_Data != nullptr)
                ORVIX_FREE(kMemSerialization, m_Data);
        }
        // Not copyable, since two buffers holding one pointer would both free it.
        MetadataBuffer(const MetadataBuffer&) = delete;
        MetadataBuffer& operator=(const MetadataBuffer&) = delete;

        uint8_t* data() const { return m_Data; }
        size_t size() const { return m_Size; }

    private:
        uint8_t* m_Data;
        size_t m_Size;
    };

    // Does the work of MetadataReader::Load with the byte order as a template argument, so that
    // the walk over a large table makes no test per field. The caller has checked the range.
    template<bool kSwap, class T>
    T LoadInOrder(const uint8_t* at)
    {
        T value;
        std::memcpy(&value, at, sizeof(T));
        if constexpr (kSwap)
            SwapEndianBytes(value);
        return value;
    }

    // What the object table's walk gathers besides the entries.
    struct ObjectTableSummary
    {
        // The range starts at -1 to -1, the value for "no script", so a table without scripts
        // passes the range check at the end of ReadMetadata even with no script references.
        int32_t lowestScriptTypeIndex;
        int32_t highestScriptTypeIndex;
        bool hasPatchedClassIDs;
    };

    // The object table's entries in the current layout (a 64-bit path ID after padding to 4 bytes
    // from the block's start, offset, size, type, class, script type index and stripped byte), with
    // the byte order fixed at compile time. Takes entries while whole ones remain and each passes
    // the table's checks; stops before the first that does not, for the general walk to read again
    // and report. Returns how many it took; `cursor` is left at the end of the last one.
    template<bool kSwap>
    uint32_t ReadCurrentObjectEntries(const uint8_t* begin, const uint8_t*& cursor, const uint8_t* end, uint32_t count, uint32_t dataOffset,
                                      uint64_t objectLimit, SerializedFile::ObjectArray& objects, ObjectTableSummary& summary)
    {
        // 25 bytes, without the padding in front. As entries start at multiples of 4, whole
        // neighbouring entries lie 28 bytes apart.
        constexpr size_t kEntrySize = 8 + 4 + 4 + 4 + 2 + 2 + 1;
        const uint8_t* at = cursor;
        // The order check continues from an entry that is already in the array; an empty array has
        // no predecessor, so its first path ID may have any value, negative ones included.
        bool hasLast = !objects.empty();
        int64_t lastPathID = hasLast ? objects.back().pathID : 0;
        // Kept in registers through the walk, stored once at its end.
        int32_t lowest = summary.lowestScriptTypeIndex;
        int32_t highest = summary.highestScriptTypeIndex;
        bool patched = summary.hasPatchedClassIDs;
        uint32_t taken = 0;
        for (; taken < count; ++taken)
        {
            const size_t padding = (4 - (static_cast<size_t>(at - begin) & 3)) & 3;
            // Stopping here leaves the cursor in front of the padding, so the general walk aligns
            // from the same place and meets the same entry.
            if (static_cast<size_t>(end - at) < padding + kEntrySize)
                break;
            const uint8_t* fields = at + padding;
            SerializedFile::ObjectEntry entry;
            entry.pathID = LoadInOrder<kSwap, int64_t>(fields);
            // Stored offsets count from the data offset: a stored 0x100 with a data offset of
            // 0x1000 gives 0x1100. The sum is made in 64 bits so that it cannot wrap before the
            // limits are tested.
            const uint64_t byteStart = static_cast<uint64_t>(LoadInOrder<kSwap, uint32_t>(fields + 8)) + dataOffset;
            entry.byteSize = LoadInOrder<kSwap, uint32_t>(fields + 12);
            entry.typeID = LoadInOrder<kSwap, int32_t>(fields + 16);
            entry.classID = LoadInOrder<kSwap, int16_t>(fields + 20);
            entry.scriptTypeIndex = LoadInOrder<kSwap, int16_t>(fields + 22);
            entry.stripped = fields[24];
            const uint64_t byteEnd = byteStart + entry.byteSize;
            // The end must fit in 32 bits, because the entry keeps a 32-bit start, and must not
            // pass the object data. Path IDs must rise strictly, so an equal one is refused too.
            // The entry is not counted in the summary until these tests have passed.
            if (byteEnd > 0xFFFFFFFFull || byteEnd > objectLimit || (hasLast && entry.pathID <= lastPathID))
                break;
            entry.byteStart = static_cast<uint32_t>(byteStart);
            lowest = std::min<int32_t>(lowest, entry.scriptTypeIndex);
            highest = std::max<int32_t>(highest, entry.scriptTypeIndex);
            patched = patched || IsPatchedClassID(entry.classID);
            objects.push_back(entry);
            hasLast = true;
            lastPathID = entry.pathID;
            at = fields + kEntrySize;
        }
        // Points just behind the last entry taken, or is unchanged when none was. The general walk
        // continues from here at the returned index.
        cursor = at;
        summary.lowestScriptTypeIndex = lowest;
        summary.highestScriptTypeIndex = highest;
        summary.hasPatchedClassIDs = patched;
        return taken;
    }

    bool IsEngineVersionAccepted(const std::string& version)
    {
        // With a line feed in the version, only the text behind the first one is compared;
        // otherwise the whole string must match. ReadMetadata asks this just for files with
        // objects but without type trees, whose data can only be read in the current layout.
        const size_t lineFeed = version.find('\n');
        if (lineFeed != std::string::npos)
            return version.compare(lineFeed + 1, std::string::npos, kEngineVersionAfterLineFeed) == 0;
        return version == kEngineVersion;
    }

    bool IsBuiltinScriptFile(const ExternalReference& external)
    {
        // Either the path name or the GUID is enough to recognise the file. PatchClassIDs uses
        // this to decide whether a behaviour's script lies in the built-in resources.
        return external.pathName == kDefaultResourcesPath
            || (external.guid[0] == 0 && external.guid[1] == 0 && external.guid[2] == 14 && external.guid[3] == 0);
    }

    bool FitsInt32(int64_t value)
    {
        // Used before a script's path ID is accepted in the old formats; both limits themselves
        // still fit.
        return value >= INT32_MIN && value <= INT32_MAX;
    }
}

SerializedFile::SerializedType::~SerializedType()
{
    // Each type owns its tree, so an early return from ReadMetadata frees the tree of the type
    // being read.
    if (typeTree != nullptr)
        ORVIX_DELETE(typeTree, kMemTypeTree);
}

SerializedFile::SerializedType::SerializedType(SerializedType&& other) noexcept
{
    *this = std::move(other);
}

// Takes over the tree and leaves the source without one, so the tree has a single owner. The move
// constructor also comes through here, so typeTree must already be null in a newly made object: it
// is tested before it is written.
SerializedFile::SerializedType& SerializedFile::SerializedType::operator=(SerializedType&& other) noexcept
{
    if (this == &other)
        return *this;
    std::memcpy(scriptID, other.scriptID, sizeof(scriptID));
    std::memcpy(typeHash, other.typeHash, sizeof(typeHash));
    reserved = other.reserved;
    // When ReadMetadata meets a type ID for the second time, the later type replaces the earlier
    // one, and the earlier tree is freed here.
    if (typeTree != nullptr)
        ORVIX_DELETE(typeTree, kMemTypeTree);
    typeTree = other.typeTree;
    other.typeTree = nullptr;
    layoutState = other.layoutState;
    return *this;
}

// The creator holds the first reference and gives it back with Release(). Before an open there is
// no cacher, so ReadObject answers false and GetPathName an empty string.
SerializedFile::SerializedFile()
    : m_ReadOffset(0)
    , m_ReadEnd(0)
    , m_SwapEndian(false)
    , m_LoadedFromExternalStream(false)
    , m_Options(0)
    , m_HasTypeTrees(false)
    , m_BuildTarget(kBuildTargetUnread)
    , m_Version(0)
    , m_ObjectMemoryLabel(kMemBaseObject)
    , m_Cacher(nullptr)
    , m_ReferenceCount(1)
{
}

SerializedFile::~SerializedFile()
{
    // The kept readers work on the cacher and may still hold one of its blocks, so they are ended
    // before it is deleted.
    EndKeptReads();
    // The cacher waits for its outstanding reads in its destructor.
    if (m_Cacher != nullptr)
        ORVIX_DELETE(m_Cacher, kMemSerialization);
    for (ResourceImage*& image : m_ResourceImages.images)
    {
        // The images belong to the file from OpenFromCacher on, so they are deleted here; an empty
        // slot is null.
        if (image != nullptr)
            ORVIX_DELETE(image, kMemResource);
        image = nullptr;
    }
}

void SerializedFile::Retain()
{
    AtomicAdd32(&m_ReferenceCount, 1);
}

void SerializedFile::Release()
{
    // The value compared is the count after the subtraction, so just the caller that drops the
    // last reference goes on to destroy the file.
    if (AtomicAdd32(&m_ReferenceCount, -1) != 0)
        return;
    // The destructor is called by hand and the memory is freed under its label. An object released
    // this way must have been allocated with kMemSerialization, not placed on the stack or inside
    // another object.
    this->~SerializedFile();
    FreeLabeled(this, kMemSerialization);
}

const char* SerializedFile::GetPathName() const
{
    // The name belongs to the cacher, so the pointer must not be kept past a new open or the end
    // of the file.
    return m_Cacher != nullptr ? m_Cacher->GetSourceName() : "";
}

int SerializedFile::Open(const char* path, const ResourceImageGroup& images, size_t cacheSize, uint32_t options, uint64_t readOffset, int64_t readEnd)
{
    FrameTraceMark("SerializedFile::Open");
    FileCacherRead* cacher = ORVIX_NEW(FileCacherRead, kMemSerialization)(path, cacheSize);
    // A path that does not open (missing, or a named pipe or device in a file's place) holds no
    // bytes at all: said as it is, not as a file too short for its header.
    if (!cacher->Opened())
    {
        ErrorString(Format("The serialized file '%s' could not be opened.", path != nullptr ? path : ""));
        // On this path the cacher is deleted at once and the file keeps its former state; the
        // images are not taken over, as that happens in OpenFromCacher.
        ORVIX_DELETE(cacher, kMemSerialization);
        return kOpenFailed;
    }
    return OpenFromCacher(cacher, images, options, readOffset, readEnd);
}

int SerializedFile::OpenFromCacher(CacheReaderBase* cacher, const ResourceImageGroup& images, uint32_t options, uint64_t readOffset, int64_t readEnd)
{
    // Opening again replaces the source. The kept readers must let go of the old cacher before it
    // is deleted.
    EndKeptReads();
    if (m_Cacher != nullptr)
        ORVIX_DELETE(m_Cacher, kMemSerialization);
    // From here on the file owns the cacher, even when the open fails further down; the destructor
    // or the next open deletes it.
    m_Cacher = cacher;
    m_ReadOffset = readOffset;
    const uint64_t length = cacher != nullptr ? cacher->GetLength() : 0;
    // A negative end means "up to the end of the source". Otherwise the range runs from readOffset
    // to readEnd in the source, as for a file embedded in a larger one: 4096 to 10240 gives 6144
    // bytes.
    m_ReadEnd = readEnd < 0 ? length : static_cast<uint64_t>(readEnd);
    for (int slot = 0; slot < ResourceImageGroup::kSlotCount; ++slot)
    {
        // An image passed in again for the same slot is kept; a different one replaces the old
        // image, which is deleted. The group's pointers are owned by this file afterwards.
        if (m_ResourceImages.images[slot] != nullptr && m_ResourceImages.images[slot] != images.images[slot])
            ORVIX_DELETE(m_ResourceImages.images[slot], kMemResource);
        m_ResourceImages.images[slot] = images.images[slot];
    }
    m_Options = options | kSerializedFileOpened;
    // A first value from the caller's options; ReadHeader sets it again from the file's own
    // endianness byte.
    m_SwapEndian = (m_Options & kSwapEndianess) != 0;
    // A range past the source's end would only turn into read errors later.
    if (cacher == nullptr || m_ReadEnd > length || m_ReadOffset > m_ReadEnd)
        return kOpenFailed;
    return ReadHeader();
}

void SerializedFile::ReportDamage(const std::string& what) const
{
    // The size shown is that of the read range, not of the whole source, so for an embedded file
    // it can be compared with the header's file size.
    ErrorString(Format("The serialized file '%s' (%llu bytes) is damaged: %s", GetPathName(), static_cast<unsigned long long>(m_ReadEnd - m_ReadOffset),
                       what.c_str()));
}

int SerializedFile::ReadHeader()
{
    FrameTraceMark("SerializedFile::ReadHeader");
    // Cannot wrap: OpenFromCacher has checked that the start is not behind the end.
    const uint64_t available = m_ReadEnd - m_ReadOffset;
    if (available < kHeaderSize)
    {
        ReportDamage(Format("it is shorter than the %u-byte header.", kHeaderSize));
        return kOpenFailed;
    }
    uint8_t bytes[kHeaderSize];
    if (!ReadThroughBlocks(*m_Cacher, bytes, m_ReadOffset, kHeaderSize))
    {
        ReportDamage("its header could not be read.");
        return kOpenFailed;
    }
    const SerializedFileHeader header = ReadSerializedFileHeader(bytes);
    // The file size comes first: every version stores it, and random bytes almost never name the
    // file's own size, so they are not mistaken for a file of a newer version.
    const uint64_t fileEnd = m_ReadOffset + static_cast<uint64_t>(header.fileSize);
    if (fileEnd > m_ReadEnd)
    {
        ReportDamage(Format("its header's file size %u is larger than the file.", header.fileSize));
        return kOpenFailed;
    }
    // This lower limit must come before the subtractions of kHeaderSize below, which would wrap on
    // a smaller file size.
    if (header.fileSize < kHeaderSize)
    {
        ReportDamage(Format("its header's file size %u is smaller than the %u-byte header.", header.fileSize, kHeaderSize));
        return kOpenFailed;
    }
    if (header.metadataSize == kInvalidMetadataSize)
    {
        ReportDamage(Format("its header's metadata size is 0x%X, the mark of a file that was never finished.", header.metadataSize));
        return kOpenFailed;
    }
    // Version 0 has no layout of its own; it is as malformed as version 1.
    if (header.version == 0 || header.version == kUnsupportedVersion)
    {
        ReportDamage(Format("its header's format version %u is not one that can be read (%u to %u are).", header.version, kUnsupportedVersion + 1, kCurrentVersion));
        return kOpenFailed;
    }
    // Given its own result, so a caller can tell a newer format from damage. The tests above have
    // already dealt with headers whose sizes make no sense.
    if (header.version > kCurrentVersion)
    {
        ErrorString(Format("The serialized file '%s' (%llu bytes) has format version %u; the newest this build reads is %u.", GetPathName(),
                           static_cast<unsigned long long>(available), header.version, kCurrentVersion));
        return kOpenVersionTooNew;
    }
    m_Version = header.version;

    uint64_t metadataStart = 0;
    uint64_t metadataSize = 0;
    uint32_t dataOffset = 0;
    uint64_t objectLimit = 0;
    uint8_t endianness = 0;
    // The two layouts differ in where the metadata lies. The newer one has it right behind the
    // header, followed by object data from dataOffset on; the older one has it at the end of the
    // file, led by its endianness byte, and object offsets count from the start of the file.
    if (m_Version >= kMetadataAfterHeaderVersion)
    {
        if (header.dataOffset > header.fileSize)
        {
            ReportDamage(Format("its header's data offset %u lies past its file size %u.", header.dataOffset, header.fileSize));
            return kOpenFailed;
        }
        if (static_cast<uint64_t>(header.metadataSize) > header.fileSize - kHeaderSize)
        {
            ReportDamage(Format("its header's metadata size %u does not fit after the header in its file size %u.", header.metadataSize, header.fileSize));
            return kOpenFailed;
        }
        endianness = header.endianness;
        metadataStart = kHeaderSize;
        metadataSize = header.metadataSize;
        dataOffset = header.dataOffset;
        objectLimit = header.fileSize;
    }
    else
    {
        // The metadata must not overlap the header.
        if (header.metadataSize == 0 || header.metadataSize > header.fileSize - kHeaderSize)
        {
            ReportDamage(Format("its header's metadata size %u does not fit between the header and the end of its file size %u.", header.metadataSize,
                                header.fileSize));
            return kOpenFailed;
        }
        // With a file size of 1000 and a metadata size of 200, the endianness byte is at 800 and
        // the tables fill 801 to 999. Objects must then end at or before 800, which becomes
        // objectLimit.
        const uint64_t metaStart = header.fileSize - header.metadataSize;
        if (!ReadThroughBlocks(*m_Cacher, &endianness, m_ReadOffset + metaStart, 1))
        {
            ReportDamage(Format("its endianness byte at offset %llu could not be read.", static_cast<unsigned long long>(metaStart)));
            return kOpenFailed;
        }
        metadataStart = metaStart + 1;
        metadataSize = header.metadataSize - 1;
        dataOffset = 0;
        objectLimit = metaStart;
    }
    if (endianness > 1)
    {
        ReportDamage(Format("its endianness byte is %u (0 is little-endian, 1 big-endian).", endianness));
        return kOpenFailed;
    }
    // The header itself was decoded by ReadSerializedFileHeader; this flag governs the metadata
    // and the objects. Byte 1 means swapping, so the code takes the running platform to be
    // little-endian.
    m_SwapEndian = endianness != 0;

    // Needed only while the tables are parsed: ReadMetadata copies what it keeps, and the block is
    // freed when this method returns.
    MetadataBuffer metadata(static_cast<size_t>(metadataSize));
    // Metadata of more than a couple of blocks (large object tables) is one request for all its
    // bytes, not one round trip per block; the range was checked against the file above.
    const bool readDirectly = metadataSize > 2 * static_cast<uint64_t>(m_Cacher->GetBlockSize());
    if (metadataSize != 0 && !(readDirectly ? m_Cacher->DirectRead(metadata.data(), m_ReadOffset + metadataStart, metadataSize)
                                            : ReadThroughBlocks(*m_Cacher, metadata.data(), m_ReadOffset + metadataStart, metadataSize)))
    {
        ReportDamage(Format("its %llu bytes of metadata at offset %llu could not be read.", static_cast<unsigned long long>(metadataSize),
                            static_cast<unsigned long long>(metadataStart)));
        return kOpenFailed;
    }
    if (!ReadMetadata(metadata.data(), metadata.size(), dataOffset, objectLimit))
        return kOpenFailed;
    // These versions store no script references in the metadata, so they are taken from the
    // objects' own data. It has to follow ReadMetadata, which supplies the object table and the
    // type trees it needs.
    if (m_Version <= 10 && !ExtractScriptReferences())
        return kOpenFailed;
    // Runs last, because it looks at each behaviour's script reference and the externals, which
    // are complete only now.
    PatchClassIDs();
    return kOpenSucceeded;
}

bool SerializedFile::ReadMetadata(const uint8_t* data, size_t size, uint32_t dataOffset, uint64_t objectLimit)
{
    // The tables follow one another without stored positions, so each must be read to its exact
    // end, ignored fields included, or the next one starts in the wrong place.
    MetadataReader reader(data, size, m_SwapEndian);
    // A table cut off by the end of the block, or a count its remaining bytes cannot hold.
    auto reportCut = [&](const std::string& part) {
        ReportDamage(Format("its %zu bytes of metadata end inside %s.", size, part.c_str()));
        return false;
    };
    auto reportCount = [&](const char* what, uint32_t count, size_t minimumSize) {
        // Tells the two failures of ReadCount apart. A count that was itself cut off was read as
        // 0, so the metadata "ends inside"; a complete count that asks for too much is reported
        // with the bytes it needs.
        if (static_cast<uint64_t>(count) * minimumSize > reader.Remaining() && count != 0)
            ReportDamage(Format("its %s %u needs at least %llu bytes, but %zu of the %zu bytes of metadata are left.", what, count,
                                static_cast<unsigned long long>(count) * minimumSize, reader.Remaining(), size));
        else
            ReportDamage(Format("its %zu bytes of metadata end inside the %s.", size, what));
        return false;
    };

    if (m_Version >= kEngineVersionStringVersion)
        m_EngineVersion = reader.ReadString();
    if (m_Version >= kBuildTargetVersion)
    {
        m_BuildTarget = reader.Read<int32_t>();
        // Tested before the comparison, as a missing target reads as 0 and would be reported as a
        // wrong platform instead of as damage.
        if (reader.IsOverrun())
            return reportCut("the build target");
        if (m_BuildTarget != kSupportedBuildTarget)
        {
            ErrorString(Format("The file can not be loaded because it was created for another build target that is not compatible with this platform.\n"
                               "Please make sure to build AssetBundles using the build target platform that it is used by.\n"
                               "File's Build target is: %d\n",
                               m_BuildTarget));
            return false;
        }
    }

    // Types.
    uint32_t typeCount = 0;
    if (m_Version >= kTypeListWithHashesVersion)
    {
        m_HasTypeTrees = reader.Read<uint8_t>() != 0;
        // The minimum is a lower bound, not the exact size of a type; it stops absurd counts
        // early. The overrun test inside the loop catches a table that passes it but is still too
        // short.
        if (!reader.ReadCount(typeCount, m_HasTypeTrees ? 4 + 8 : 4))
            return reportCount("type count", typeCount, m_HasTypeTrees ? 4 + 8 : 4);
    }
    else
    {
        // Each type holds at least its class ID and the child count of its root.
        if (!reader.ReadCount(typeCount, 4 + 4))
            return reportCount("type count", typeCount, 4 + 4);
        // This older type list has no flag for type trees: each type in it comes with one, so a
        // list that is not empty means there are trees.
        m_HasTypeTrees = typeCount > 0;
    }
    for (uint32_t i = 0; i < typeCount; ++i)
    {
        const int32_t typeID = reader.Read<int32_t>();
        SerializedType type;
        if (m_Version >= kTypeListWithHashesVersion)
        {
            // A negative type ID has a script ID of four words in front of the type hash; other
            // types go straight to the hash.
            if (typeID < 0)
                reader.ReadWords(type.scriptID);
            reader.ReadWords(type.typeHash);
        }
        if (reader.IsOverrun())
            return reportCut(Format("type %u of %u", i + 1, typeCount));
        if (m_HasTypeTrees)
        {
            // The tree belongs to the local type from here on, so it is freed with it when reading
            // fails.
            type.typeTree = ORVIX_NEW(TypeTree, kMemTypeTree)();
            std::string reason;
            // The reader's cursor is passed by reference and left behind the tree, where the next
            // type starts.
            if (!TypeTreeReadFromBuffer(*type.typeTree, reader.Cursor(), reader.End(), m_Version, m_SwapEndian, &reason))
            {
                ReportDamage(Format("the type tree of type %d (%u of %u) cannot be read: %s", typeID, i + 1, typeCount, reason.c_str()));
                return false;
            }
        }
        // Moved, not copied, so the map's entry becomes the tree's single owner.
        m_Types[typeID] = std::move(type);
    }
    if (m_Version >= kIgnoredWordFirstVersion && m_Version <= kIgnoredWordLastVersion)
        reader.Read<uint32_t>();

    // Objects.
    const bool longPathIDs = m_Version >= kLongPathIDVersion;
    // The stored size without padding: for example 8 + 16 + 1 = 25 bytes with a long path ID and
    // the stripped byte, or 4 + 16 = 20 with a short path ID and no stripped byte. The two bytes
    // of the script type index are there in the older layouts too, but are not used.
    const size_t entrySize = (longPathIDs ? 8 : 4) + 4 + 4 + 4 + 2 + 2 + (m_Version >= kStrippedByteVersion ? 1 : 0);
    uint32_t objectCount = 0;
    if (!reader.ReadCount(objectCount, entrySize))
        return reportCount("object count", objectCount, entrySize);
    m_Objects.reserve(objectCount);
    const bool hasScriptTypeIndex = m_Version >= kScriptTypeIndexVersion;
    const bool hasStrippedByte = m_Version >= kStrippedByteVersion;
    const size_t pathIDSize = longPathIDs ? 8 : 4;
    // The script type indexes can only be checked once the script references are read; their range
    // is gathered here, so that a table within it is not walked a second time.
    int32_t lowestScriptTypeIndex = -1;
    int32_t highestScriptTypeIndex = -1;
    m_HasPatchedClassIDs = false;
    // The current layout takes the walk without a test of the layout or the byte order per field;
    // whatever it leaves (an entry cut off or failing a check, or an older layout) is read below.
    uint32_t firstGeneral = 0;
    // All three features are needed, since the fast walk has their field offsets built in. A new
    // field in the entry means changing both walks and both entry sizes.
    if (longPathIDs && hasScriptTypeIndex && hasStrippedByte)
    {
        ObjectTableSummary summary{ lowestScriptTypeIndex, highestScriptTypeIndex, false };
        firstGeneral = m_SwapEndian ? ReadCurrentObjectEntries<true>(data, reader.Cursor(), reader.End(), objectCount, dataOffset, objectLimit, m_Objects, summary)
                                    : ReadCurrentObjectEntries<false>(data, reader.Cursor(), reader.End(), objectCount, dataOffset, objectLimit, m_Objects, summary);
        lowestScriptTypeIndex = summary.lowestScriptTypeIndex;
        highestScriptTypeIndex = summary.highestScriptTypeIndex;
        m_HasPatchedClassIDs = summary.hasPatchedClassIDs;
    }
    for (uint32_t i = firstGeneral; i < objectCount; ++i)
    {
        ObjectEntry entry;
        uint64_t byteStart = 0;
        // Long path IDs start at a multiple of 4. If the padding itself is cut off, the reader is
        // at its end and the field-by-field branch below finds the overrun.
        if (longPathIDs)
            reader.Align();
        // The bounds are tested once for the entry, which is what lets Load go without a check of
        // its own.
        if (reader.Remaining() >= entrySize)
        {
            // The whole entry lies in the block: its fields at their fixed offsets.
            const uint8_t* at = reader.Cursor();
            // A short path ID is read as a signed 32-bit value and widened, so a negative ID stays
            // negative.
            entry.pathID = longPathIDs ? reader.Load<int64_t>(at) : reader.Load<int32_t>(at);
            // The offsets below count from behind the path ID, so they are the same for 4-byte and
            // 8-byte IDs.
            at += pathIDSize;
            byteStart = static_cast<uint64_t>(reader.Load<uint32_t>(at)) + dataOffset;
            entry.byteSize = reader.Load<uint32_t>(at + 4);
            entry.typeID = reader.Load<int32_t>(at + 8);
            entry.classID = reader.Load<int16_t>(at + 12);
            if (hasScriptTypeIndex)
                entry.scriptTypeIndex = reader.Load<int16_t>(at + 14);
            if (hasStrippedByte)
                entry.stripped = at[16];
            reader.Cursor() += entrySize;
        }
        else
        {
            // Cut off: read field by field, so the overrun is found where it is.
            entry.pathID = longPathIDs ? reader.Read<int64_t>() : reader.Read<int32_t>();
            byteStart = static_cast<uint64_t>(reader.Read<uint32_t>()) + dataOffset;
            entry.byteSize = reader.Read<uint32_t>();
            entry.typeID = reader.Read<int32_t>();
            entry.classID = reader.Read<int16_t>();
            if (hasScriptTypeIndex)
                entry.scriptTypeIndex = reader.Read<int16_t>();
            else
                reader.Read<uint16_t>();
            if (hasStrippedByte)
                entry.stripped = reader.Read<uint8_t>();
        }
        if (reader.IsOverrun())
            return reportCut(Format("object %u of %u", i + 1, objectCount));
        const uint64_t byteEnd = byteStart + entry.byteSize;
        // With data up to 5000, an object of 200 bytes at 4800 just fits and one at 4801 is
        // refused. This also makes the narrowing of byteStart below lossless.
        if (byteEnd > 0xFFFFFFFFull || byteEnd > objectLimit)
        {
            ReportDamage(Format("object %lld's %u bytes at offset %llu end past the %llu bytes that hold object data.", static_cast<long long>(entry.pathID),
                                entry.byteSize, static_cast<unsigned long long>(byteStart), static_cast<unsigned long long>(objectLimit)));
            return false;
        }
        entry.byteStart = static_cast<uint32_t>(byteStart);
        // Lookups are binary searches; an unsorted or repeated path ID would hide objects.
        if (!m_Objects.empty() && entry.pathID <= m_Objects.back().pathID)
        {
            ReportDamage(Format("its object table is not sorted by path ID (%lld after %lld).", static_cast<long long>(entry.pathID),
                                static_cast<long long>(m_Objects.back().pathID)));
            return false;
        }
        // Just the range is recorded; the number of script references is not known until their
        // table has been read.
        lowestScriptTypeIndex = std::min<int32_t>(lowestScriptTypeIndex, entry.scriptTypeIndex);
        highestScriptTypeIndex = std::max<int32_t>(highestScriptTypeIndex, entry.scriptTypeIndex);
        m_HasPatchedClassIDs = m_HasPatchedClassIDs || IsPatchedClassID(entry.classID);
        m_Objects.push_back(entry);
    }

    // Without type trees the stored layout cannot be compared with the current one, so the engine
    // version must match. Files with trees, files without objects and built-in resource files are
    // exempt.
    if (!m_Objects.empty() && !m_HasTypeTrees && (m_Options & kBuiltinResourcesFile) == 0 && !IsEngineVersionAccepted(m_EngineVersion))
    {
        ErrorString(Format("Invalid serialized file version. File: \"%s\". Expected version: 7.2.3p3. Actual version: %s.", GetPathName(), m_EngineVersion.c_str()));
        return false;
    }

    if (m_Version >= kScriptTypeIndexVersion)
    {
        uint32_t scriptCount = 0;
        // A reference is a 4-byte file index and a path ID of 8 or 4 bytes; the padding in front
        // of a long ID is not part of the minimum.
        if (!reader.ReadCount(scriptCount, longPathIDs ? 12 : 8))
            return reportCount("script reference count", scriptCount, longPathIDs ? 12 : 8);
        m_ScriptReferences.reserve(scriptCount);
        for (uint32_t i = 0; i < scriptCount; ++i)
        {
            ScriptReference script;
            script.fileIndex = reader.Read<int32_t>();
            if (longPathIDs)
            {
                // The file index is followed by padding before a long path ID, counted from the
                // start of the block as in the object table.
                reader.Align();
                script.pathID = reader.Read<int64_t>();
            }
            else
            {
                script.pathID = reader.Read<int32_t>();
            }
            m_ScriptReferences.push_back(script);
        }
        // One test after the loop is enough: cut-off reads give zeros, and the count was checked
        // against the remaining bytes, so the loop is bounded.
        if (reader.IsOverrun())
            return reportCut("the script references");
    }

    uint32_t externalCount = 0;
    // Each external holds at least the terminator of its path name.
    if (!reader.ReadCount(externalCount, 1))
        return reportCount("external reference count", externalCount, 1);
    // The minimum of one byte allows a large count, so the loop also stops at the first overrun
    // instead of adding empty externals up to the count.
    for (uint32_t i = 0; i < externalCount && !reader.IsOverrun(); ++i)
    {
        ExternalReference external;
        // This string is read only to move past it.
        if (m_Version >= kExternalIgnoredStringVersion)
            reader.ReadString();
        if (m_Version >= kExternalGUIDVersion)
        {
            reader.ReadWords(external.guid);
            external.type = reader.Read<int32_t>();
        }
        // Kept in stored order, because script references name an external by its position in this
        // list.
        external.pathName = reader.ReadString();
        m_Externals.push_back(std::move(external));
    }
    if (reader.IsOverrun())
        return reportCut("the external references");
    // The string is not kept. When it is absent the metadata is still accepted, since ReadString
    // sets no overrun mark at the end of the block.
    if (m_Version >= kTrailingStringVersion)
        reader.ReadString();

    // Script type indexes and script file indexes come from the file: check them once here so that
    // every later use may index directly. The walk names the first entry out of range.
    if (lowestScriptTypeIndex >= -1 && highestScriptTypeIndex < static_cast<int32_t>(m_ScriptReferences.size()))
        return true;
    for (const ObjectEntry& entry : m_Objects)
    {
        if (entry.scriptTypeIndex < -1 || entry.scriptTypeIndex >= static_cast<int32_t>(m_ScriptReferences.size()))
        {
            ReportDamage(Format("object %lld names script reference %d of %d.", static_cast<long long>(entry.pathID), entry.scriptTypeIndex,
                                static_cast<int>(m_ScriptReferences.size())));
            return false;
        }
    }
    return true;
}

// Finds each behaviour's m_Script reference by walking the stored type tree and reading the few
// bytes at its place in the object. Equal references share one entry of m_ScriptReferences, and
// the object gets that entry's index. One behaviour whose script cannot be found fails the whole
// open.
bool SerializedFile::ExtractScriptReferences()
{
    for (ObjectEntry& entry : m_Objects)
    {
        if (entry.classID != kTarmicBehaviourClassID)
            continue;
        TypeMap::const_iterator type = m_Types.find(entry.typeID);
        if (type == m_Types.end() || type->second.typeTree == nullptr)
        {
            ErrorString("Script extraction failure");
            return false;
        }
        const TypeTree& tree = *type->second.typeTree;
        // The place of the current child counted from the start of the object; it is the sum of
        // the sizes of the fields before it.
        uint64_t offset = 0;
        bool found = false;
        ScriptReference script;
        for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        {
            const TypeTreeNode& node = child.GetNode();
            // A field with a negative size has no fixed length, so the place of what follows it
            // cannot be computed. The search ends, and the object counts as not found.
            if (node.m_ByteSize < 0)
                break;
            if (std::strcmp(child.Name(), "m_Script") == 0)
            {
                // The path ID is as wide as the stored layout says: reading a fixed 32 bits would
                // take the high word of a big-endian 64-bit ID.
                uint32_t pathIDSize = 4;
                for (TypeTreeIterator field = child.FirstChild(); !field.IsNull(); field = field.NextSibling())
                {
                    if (std::strcmp(field.Name(), "m_PathID") == 0 && field.GetNode().m_ByteSize == 8)
                        pathIDSize = 8;
                }
                // The reference must lie inside the object's own bytes; otherwise the next
                // object's data would be taken for it. It takes 8 bytes with a short path ID and
                // 12 with a long one.
                if (offset + 4 + pathIDSize > entry.byteSize)
                    break;
                uint8_t bytes[12] = {};
                if (!ReadThroughBlocks(*m_Cacher, bytes, m_ReadOffset + entry.byteStart + offset, 4 + pathIDSize))
                    break;
                // The file index and the path ID are swapped separately, as each is a number of
                // its own in the file's byte order.
                int32_t fileIndex = 0;
                std::memcpy(&fileIndex, bytes, 4);
                if (m_SwapEndian)
                    SwapEndianBytes(fileIndex);
                int64_t pathID = 0;
                if (pathIDSize == 8)
                {
                    std::memcpy(&pathID, bytes + 4, 8);
                    if (m_SwapEndian)
                        SwapEndianBytes(pathID);
                }
                else
                {
                    int32_t shortID = 0;
                    std::memcpy(&shortID, bytes + 4, 4);
                    if (m_SwapEndian)
                        SwapEndianBytes(shortID);
                    pathID = shortID;
                }
                // This file version keeps 32-bit path IDs everywhere else; a wider one would alias
                // another object once narrowed.
                if (!FitsInt32(pathID))
                {
                    ErrorString(Format("The serialized file '%s' references script path ID %lld, which its format version %u cannot hold.", GetPathName(),
                                       static_cast<long long>(pathID), m_Version));
                    return false;
                }
                script.fileIndex = fileIndex;
                script.pathID = pathID;
                found = true;
                break;
            }
            offset += static_cast<uint32_t>(node.m_ByteSize);
            // The padding follows the field that has the flag: a 1-byte field at 12 ends at 13,
            // and the next one starts at 16.
            if ((node.m_MetaFlag & kAlignBytesFlag) != 0)
                offset = (offset + 3) & ~uint64_t(3);
        }
        if (!found)
        {
            ErrorString("Script extraction failure");
            return false;
        }
        // A linear search, so the cost grows with the number of different scripts in the file, not
        // just with the number of behaviours.
        ScriptReferenceArray::iterator at = std::find(m_ScriptReferences.begin(), m_ScriptReferences.end(), script);
        if (at == m_ScriptReferences.end())
        {
            // The index is stored in 16 signed bits, so the list stops at 32767 entries, the last
            // of them at index 32766.
            if (m_ScriptReferences.size() >= static_cast<size_t>(INT16_MAX))
            {
                ErrorString("Script extraction failure");
                return false;
            }
            m_ScriptReferences.push_back(script);
            at = m_ScriptReferences.end() - 1;
        }
        entry.scriptTypeIndex = static_cast<int16_t>(at - m_ScriptReferences.begin());
    }
    return true;
}

void SerializedFile::PatchClassIDs()
{
    // Most files hold none of the classes patched below: their table is not walked again.
    if (!m_HasPatchedClassIDs)
        return;
    // Changes the class ID of the entry only. typeID stays as stored, so the type tree of a
    // patched object is still found.
    for (ObjectEntry& entry : m_Objects)
    {
        switch (entry.classID)
        {
            case kTarmicBehaviourClassID:
                if (entry.scriptTypeIndex >= 0)
                {
                    const ScriptReference& script = m_ScriptReferences[static_cast<size_t>(entry.scriptTypeIndex)];
                    // The file index counts externals from 1, so index 1 is m_Externals[0]; values
                    // below 1 or past the list name no external and leave the object as it is.
                    // Both the path ID and the file must match.
                    if (script.fileIndex >= 1 && static_cast<size_t>(script.fileIndex) <= m_Externals.size() && script.pathID == kBuiltinScriptPathID
                        && IsBuiltinScriptFile(m_Externals[static_cast<size_t>(script.fileIndex - 1)]))
                    {
                        entry.classID = 218;
                        // The object is no longer a script behaviour, so its script reference goes
                        // too, and GetProduceData then hands out an empty one.
                        entry.scriptTypeIndex = -1;
                    }
                }
                break;
            case 241: entry.classID = 240; break;
            case 245: entry.classID = 272; break;
            case 243: entry.classID = 273; break;
            case 1012: entry.classID = 1011; break;
            default: break;
        }
    }
}

const SerializedFile::ObjectEntry* SerializedFile::FindObjectSearched(int64_t pathID) const
{
    const size_t count = m_Objects.size();
    // The last hit is tried first, which helps repeated questions about one object. The index is
    // only a hint: it is checked against the size and the path ID, so a value another thread has
    // just stored leads at worst to the binary search. That is why relaxed ordering is enough.
    const size_t last = m_LastFound.load(std::memory_order_relaxed);
    if (last < count && m_Objects[last].pathID == pathID)
        return &m_Objects[last];
    // Finds the first entry whose path ID is not below the one asked for. It depends on the strict
    // order that ReadMetadata enforces; for IDs 2, 5, 9 a search for 6 lands on 9 and answers
    // null.
    ObjectArray::const_iterator at = std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID,
                                                      [](const ObjectEntry& entry, int64_t id) { return entry.pathID < id; });
    if (at == m_Objects.end() || at->pathID != pathID)
        return nullptr;
    m_LastFound.store(static_cast<size_t>(at - m_Objects.begin()), std::memory_order_relaxed);
    return &*at;
}

bool SerializedFile::IsAvailable(int64_t pathID) const
{
    return FindObject(pathID) != nullptr;
}

int32_t SerializedFile::GetClassID(int64_t pathID) const
{
    const ObjectEntry* entry = FindObject(pathID);
    // The class ID after patching, so it may differ from the one stored in the file.
    return entry != nullptr ? static_cast<int32_t>(entry->classID) : static_cast<int32_t>(kUndefinedClassID);
}

void SerializedFile::GetAllFileIDs(PathIDArray& outPathIDs) const
{
    for (const ObjectEntry& entry : m_Objects)
    {
        const ClassInfo* info = Object::GetClassInfo(entry.classID);
        // Objects whose class is unknown or has no factory are left out, as no instance of them
        // could be made. The IDs are appended in rising order, and what the array already holds is
        // kept.
        if (info != nullptr && info->factory != nullptr)
            outPathIDs.push_back(entry.pathID);
    }
}

int64_t SerializedFile::GetHighestID() const
{
    // The table is sorted, so the last entry has the highest ID. An empty table answers 0, which
    // does not show whether an object 0 exists.
    return m_Objects.empty() ? 0 : m_Objects.back().pathID;
}

bool SerializedFile::GetProduceData(int64_t pathID, int32_t& outClassID, ScriptReference& outScript, MemLabelId& outLabel) const
{
    const ObjectEntry* entry = FindObject(pathID);
    if (entry == nullptr)
        return false;
    outClassID = entry->classID;
    outScript = ScriptReference();
    // Indexed directly, since the open has checked the range; -1 stands for no script and leaves
    // the empty reference. The outputs are not touched when the object is not found.
    if (entry->scriptTypeIndex >= 0)
        outScript = m_ScriptReferences[static_cast<size_t>(entry->scriptTypeIndex)];
    outLabel = m_ObjectMemoryLabel;
    return true;
}

void SerializedFile::AddExternalRef(const ExternalReference& reference)
{
    // Appended at the end, so the positions that script references already use do not move.
    m_Externals.push_back(reference);
}

const TypeTree* SerializedFile::GetObjectTypeTree(int64_t pathID) const
{
    const ObjectEntry* entry = FindObject(pathID);
    if (entry == nullptr)
        return nullptr;
    TypeMap::const_iterator type = m_Types.find(entry->typeID);
    // The tree stays owned by the type map. Null means an unknown object, an unknown type or a
    // file without type trees.
    return type != m_Types.end() ? type->second.typeTree : nullptr;
}

namespace
{
    // Atomic because the function can be installed on one thread while another is reporting a
    // mismatch; the release store pairs with the acquire load in ReportSizeMismatch.
    std::atomic<ScriptBehaviourNameFunction> s_ScriptBehaviourName{ nullptr };
}

void SetSerializedFileScriptBehaviourName(ScriptBehaviourNameFunction function)
{
    s_ScriptBehaviourName.store(function, std::memory_order_release);
}

void SerializedFile::ReportSizeMismatch(const ObjectEntry& entry, uint64_t bytesRead, Object& object) const
{
    if (entry.classID == kTarmicBehaviourClassID)
    {
        // The behaviour's script class is not known to this layer; the script bridge names it.
        std::string script;
        // The function is loaded once into a local, so the pointer tested is the pointer called.
        // Without one, or when it gives no name, the message uses the fallback text.
        if (ScriptBehaviourNameFunction name = s_ScriptBehaviourName.load(std::memory_order_acquire))
            script = name(object);
        if (script.empty())
            script = "script unknown or not yet loaded";
        ErrorString(Format("A script behaviour (%s) has a different serialization layout when loading. (Read %d bytes but expected %d bytes)\n"
                           "Did you #ifdef ORVIX_EDITOR a section of your serialized properties in any of your scripts?",
                           script.c_str(), static_cast<int>(bytesRead), static_cast<int>(entry.byteSize)));
        return;
    }
    const char* className = Object::ClassIDToName(entry.classID);
    ErrorString(Format("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)", className != nullptr ? className : "",
                       static_cast<int>(bytesRead), static_cast<int>(entry.byteSize)));
}

// Whether a read that started at position and ended (or wanted to go on) at end took exactly the
// entry's bytes; reports it when not.
bool SerializedFile::ReadTookEntryBytes(const ObjectEntry& entry, uint64_t position, bool outOfBounds, uint64_t end, Object& object) const
{
    // How far the read went, or wanted to go. For a start of 1000 and 64 stored bytes, an end of
    // 1060 gives 60 and is reported as "Read 60 bytes but expected 64 bytes". An end before the
    // start counts as 0.
    const uint64_t wanted = end > position ? end - position : 0;
    // An out-of-bounds read fails even if the sizes happen to agree.
    if (outOfBounds || wanted != entry.byteSize)
    {
        ReportSizeMismatch(entry, wanted, object);
        return false;
    }
    return true;
}

void SerializedFile::EndKeptReads()
{
    // Both kept transfers are ended, because a file opened again may have used one byte order
    // before and the other now. This must come before the cacher is deleted or replaced.
    m_KeptRead.GetCachedReader().End();
    m_KeptSwappedRead.GetCachedReader().End();
}

// A read in the stored layout must consume exactly the stored bytes: anything else means the
// class and the data disagree, and what was read cannot be trusted.
template<class TransferType>
bool SerializedFile::ReadStreamedObject(TransferType& kept, const ObjectEntry& entry, uint64_t position, uint32_t options, MemLabelId label, Object& object)
{
    // An object's transfer can lead to another read from this same file. The kept reader is then
    // in the middle of the outer object, and setting it up again would lose its position, so the
    // inner read gets a transfer of its own.
    if (m_KeptReadBusy)
        return ReadNestedStreamedObject<TransferType>(entry, position, options, label, object);

    // The kept transfer starts each object as a new one would: no user data, no blob allocator, no
    // resource image selected.
    m_KeptReadBusy = true;
    kept.SetUserData(0);
    kept.SetBlobAllocator(nullptr);
    CachedReader& reader = kept.SetupRead(options, label);
    reader.ClearActiveResourceImage();
    // Limits the reader to the object's own bytes, so a class that reads too much is noticed
    // instead of running into the next object.
    reader.InitRead(*m_Cacher, position, entry.byteSize);
    reader.SetResourceImageGroup(m_ResourceImages);
    object.VirtualRedirectTransfer(kept);
    // The result must be taken before the reader is ended below. After a failed read, the end is
    // where the read wanted to go, which the message needs.
    const bool outOfBounds = reader.IsOutOfBounds();
    const uint64_t end = outOfBounds ? reader.GetFailedReadEnd() : reader.GetPosition();
    // Unlike End(), this keeps the current block for the next object, which often lies close by.
    // EndKeptReads lets go of it before the cacher goes away.
    reader.EndKeepingBlock();
    // Cleared before any mismatch is reported, so a read started from the report could use the
    // kept transfer again.
    m_KeptReadBusy = false;
    // The usual case is settled here without a call. ReadTookEntryBytes repeats the test and
    // writes the report.
    if (!outOfBounds && end >= position && end - position == entry.byteSize)
        return true;
    return ReadTookEntryBytes(entry, position, outOfBounds, end, object);
}

// Nested in the kept read's transfer: a read of its own, ended as before.
template<class TransferType>
bool SerializedFile::ReadNestedStreamedObject(const ObjectEntry& entry, uint64_t position, uint32_t options, MemLabelId label, Object& object)
{
    TransferType transfer;
    CachedReader& reader = transfer.SetupRead(options, label);
    reader.InitRead(*m_Cacher, position, entry.byteSize);
    reader.SetResourceImageGroup(m_ResourceImages);
    object.VirtualRedirectTransfer(transfer);
    const bool outOfBounds = reader.IsOutOfBounds();
    const uint64_t end = outOfBounds ? reader.GetFailedReadEnd() : reader.GetPosition();
    // This transfer ends with the method, so its reader is ended fully and keeps no block.
    reader.End();
    return ReadTookEntryBytes(entry, position, outOfBounds, end, object);
}

void SerializedFile::CompareLayout(SerializedType& type, Object& object)
{
    // Without a stored tree there is nothing to compare or convert from. The state becomes
    // "different", but ReadObject still takes the streamed path, as it asks for a tree before
    // converting.
    if (type.typeTree == nullptr)
    {
        type.layoutState = SerializedType::kLayoutDifferent;
        return;
    }
    // The result is kept with the type, so the comparison is made once per type and not once per
    // object.
    type.layoutState = IsCurrentLayoutEqual(object, *type.typeTree, m_Options) ? SerializedType::kLayoutEqual : SerializedType::kLayoutDifferent;
}

bool SerializedFile::ReadConvertedObject(const SerializedType& type, const ObjectEntry& entry, uint64_t position, uint32_t options, MemLabelId label, Object& object)
{
    ConvertingReadTransfer transfer;
    // The stored tree's root guides the conversion: the transfer looks up the fields the class
    // asks for in the stored layout. The caller must have checked that the type has a tree.
    CachedReader& reader = transfer.SetupRead(type.typeTree->Root(), position, entry.byteSize, options, label);
    reader.InitRead(*m_Cacher, position, entry.byteSize);
    reader.SetResourceImageGroup(m_ResourceImages);
    // A field the stored data lacks is not written by the transfer, so it must have its default
    // beforehand and not whatever the object held.
    object.ResetToDefaults();
    object.VirtualRedirectTransfer(transfer);
    // Reading fewer bytes than stored is normal when fields were removed; only running past the
    // object's range is a fault, reported with how far the read wanted to go.
    bool readAsStored = true;
    if (reader.IsOutOfBounds())
    {
        // The end is taken before End() is called on the reader. The object keeps what was read up
        // to then, and the caller learns of the fault from the false result.
        const uint64_t end = reader.GetFailedReadEnd();
        ReportSizeMismatch(entry, end > position ? end - position : 0, object);
        readAsStored = false;
    }
    reader.End();
    return readAsStored;
}

// Fills an existing object from its stored bytes. It chooses between a converting read, for a
// stored layout that differs or was not compared, and a streamed read in one of the two byte
// orders. False means either that nothing was read (unknown path ID or no source) or that the
// sizes did not agree, in which case the object has been partly filled and an error logged.
bool SerializedFile::ReadObject(int64_t pathID, int mode, bool isPersistent, const TypeTree** outTypeTree, bool* outConverted, Object& object)
{
    FrameTraceMark("SerializedFile::ReadObject");
    // The outputs are reset first, so a caller does not see old values when the object is not
    // found.
    if (outConverted != nullptr)
        *outConverted = false;
    if (outTypeTree != nullptr)
        *outTypeTree = nullptr;
    const ObjectEntry* entry = FindObject(pathID);
    if (entry == nullptr || m_Cacher == nullptr)
        return false;

    // Neighbouring objects often share a type, so the last one found is remembered and the map is
    // searched only when the type ID changes.
    if (m_LastType == nullptr || m_LastTypeID != entry->typeID)
    {
        // The subscript adds an empty type when the file lists none for this ID. Such a type has
        // no tree, so the object is read as a stream in the current layout.
        m_LastType = &m_Types[entry->typeID];
        m_LastTypeID = entry->typeID;
    }
    SerializedType& type = *m_LastType;
    // Compared only when the type ID is the object's own class ID, since the tree is checked
    // against this object's layout. Otherwise the state stays unknown, and a type with a tree is
    // read by conversion.
    if (type.layoutState == SerializedType::kLayoutUnknown && m_HasTypeTrees && entry->typeID == object.GetClassIDVirtual())
        CompareLayout(type, object);

    // Set before the transfer runs, so code called from it already sees the object's persistent
    // state.
    object.SetIsPersistent(isPersistent);
    uint32_t options = m_Options | kReadWriteFromSerializedFile;
    if (m_SwapEndian)
        options |= kSwapEndianess;
    if (mode == kReadThreaded)
        options |= kThreadedSerialization;
    // byteStart already includes the file's data offset, so only the start of the range in the
    // source is added: 4096 and 0x1100 (4352) give 8448.
    const uint64_t position = m_ReadOffset + entry->byteStart;
    const MemLabelId label = object.GetMemoryLabel();

    bool readAsStored;
    // Only a layout known to be equal may skip the conversion; "unknown" is treated like
    // "different". A type without a tree always goes to the streamed reads.
    if (type.typeTree != nullptr && type.layoutState != SerializedType::kLayoutEqual)
    {
        readAsStored = ReadConvertedObject(type, *entry, position, options, label, object);
        if (outConverted != nullptr)
            *outConverted = true;
    }
    else if (m_SwapEndian)
    {
        // The byte order is part of the transfer's type, so there is one kept transfer for each
        // order, and the choice is made once per object.
        readAsStored = ReadStreamedObject(m_KeptSwappedRead, *entry, position, options, label, object);
    }
    else
    {
        readAsStored = ReadStreamedObject(m_KeptRead, *entry, position, options, label, object);
    }

    // Handed out after a failed read as well. The tree belongs to this file, so the caller must
    // not delete it or use it after the file is gone.
    if (outTypeTree != nullptr)
        *outTypeTree = type.typeTree;
    // Done after the transfer, so that hide flags read from the data do not replace these.
    if ((m_Options & kBuiltinResourcesFile) != 0)
        object.SetHideFlags(kAllHideFlags);
    return readAsStored;
}
