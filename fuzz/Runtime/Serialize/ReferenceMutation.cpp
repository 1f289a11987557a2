/*
 * Finds references between objects inside a serialized file and points them at other objects
 * without changing the file's size. The file is opened once to get its object table and byte
 * order, then each object's bytes are scanned for values that look like a local reference to a
 * listed object. A mutation picks one of those by seed and overwrites its path ID in place. When
 * no file or reference is usable, the input goes to libFuzzer's own mutation instead.
 */
#include "fuzz/Runtime/Serialize/ReferenceMutation.h"

#include <unordered_map>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileFormat.h"

namespace
{
    // Builds the value from single bytes, so alignment does not matter. Without swap the lowest
    // byte comes first; with it, 00 00 00 07 reads as 7.
    uint64_t ReadStored(const uint8_t* at, size_t bytes, bool swap)
    {
        uint64_t value = 0;
        for (size_t i = 0; i < bytes; ++i)
            value |= static_cast<uint64_t>(at[swap ? bytes - 1 - i : i]) << (8 * i);
        return value;
    }

    // Simple generator over the mutator's seed, so a mutation is repeatable from it.
    uint32_t Next(uint32_t& state)
    {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat in short cycles, and callers take small
        // remainders, so they are dropped.
        return state >> 8;
    }
}

// Returns false, with no objects or references, for a file that is too short, does not open or has
// an older version. True can still come with an empty reference list.
bool FindStoredReferences(const uint8_t* file, size_t size, StoredReferences& out)
{
    out = StoredReferences();
    if (size < SerializedFileFormat::kHeaderSize)
        return false;
    const uint8_t* blocks[] = { file };
    SerializedFile* opened = ORVIX_NEW(SerializedFile, kMemSerialization)();
    // The file owns the cacher; the cacher only points at the caller's bytes.
    CacheReaderBase* cacher = ORVIX_NEW(MemoryCacherReadBlocks, kMemSerialization)(blocks, size, size);
    const bool usable = opened->OpenFromCacher(cacher, ResourceImageGroup(), 0) == SerializedFile::kOpenSucceeded &&
        opened->GetVersion() >= SerializedFileFormat::kLongPathIDVersion;
    // The entries are copied out because the opened file is released before the scan.
    std::vector<SerializedFile::ObjectEntry> entries;
    if (usable)
    {
        out.swapEndian = opened->ShouldSwapEndian();
        for (const SerializedFile::ObjectEntry& entry : opened->GetObjects())
            entries.push_back(entry);
    }
    opened->Release();
    if (!usable)
        return false;

    std::unordered_map<int64_t, size_t> indexOfPathID;
    for (const SerializedFile::ObjectEntry& entry : entries)
    {
        // The size is taken before the push, so it is this entry's index. With duplicate path IDs
        // the first entry keeps the mapping.
        indexOfPathID.emplace(entry.pathID, out.objects.size());
        out.objects.push_back(StoredObject{ entry.pathID, entry.classID });
    }
    // A reference is stored as a 32-bit file ID and a 64-bit path ID on 4-byte boundaries of the
    // object's data.
    for (size_t holder = 0; holder < entries.size(); ++holder)
    {
        const uint64_t start = entries[holder].byteStart;
        const uint64_t end = start + entries[holder].byteSize;
        // Such an object is not scanned, but it stays listed and can still be a target.
        if (end > size)
            continue;
        // Twelve bytes must fit: an object at 100 to 120 is tried at 100, 104 and 108.
        for (uint64_t at = start; at + 12 <= end; at += 4)
        {
            // Only file ID zero, meaning this same file, can be matched against the object table.
            if (ReadStored(file + at, 4, out.swapEndian) != 0)
                continue;
            const int64_t pathID = static_cast<int64_t>(ReadStored(file + at + 4, 8, out.swapEndian));
            auto found = indexOfPathID.find(pathID);
            // The match is by value alone, so ordinary data with the same bytes counts too. Path
            // ID zero is a null reference.
            if (pathID != 0 && found != indexOfPathID.end())
                out.references.push_back(StoredReference{ static_cast<size_t>(at + 4), holder, found->second });
        }
    }
    return true;
}

// Only the eight path ID bytes change; the file ID before them stays zero.
void RetargetStoredReference(uint8_t* file, const StoredReferences& found, const StoredReference& reference, int64_t pathID)
{
    const uint64_t value = static_cast<uint64_t>(pathID);
    for (size_t i = 0; i < 8; ++i)
        file[reference.pathIDOffset + (found.swapEndian ? 7 - i : i)] = static_cast<uint8_t>(value >> (8 * i));
}

bool MutateStoredReference(uint8_t* file, size_t size, uint32_t seed)
{
    StoredReferences found;
    if (!FindStoredReferences(file, size, found) || found.references.empty())
        return false;
    uint32_t state = seed;
    const StoredReference& reference = found.references[Next(state) % found.references.size()];
    const StoredObject& target = found.objects[reference.target];
    int64_t highest = 0;
    for (const StoredObject& object : found.objects)
        highest = object.pathID > highest ? object.pathID : highest;

    // Candidates of the kind the draw picks; a kind without any falls back to a missing object.
    std::vector<int64_t> candidates;
    // 0 asks for a missing object, 1 for one of another class, 2 for one of the target's class
    // (possibly the target itself), 3 for the holder itself.
    const uint32_t kind = Next(state) % 4;
    for (const StoredObject& object : found.objects)
    {
        if ((kind == 1 && object.classID != target.classID) || (kind == 2 && object.classID == target.classID))
            candidates.push_back(object.pathID);
    }
    if (kind == 3)
        candidates.push_back(found.objects[reference.holder].pathID);
    // With a highest path ID of 12, a missing object gets 13 to 28.
    const int64_t pathID = candidates.empty() ? highest + 1 + static_cast<int64_t>(Next(state) % 16)
                                              : candidates[Next(state) % candidates.size()];
    RetargetStoredReference(file, found, reference, pathID);
    return true;
}

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

size_t MutateStoredReferenceOrBytes(uint8_t* data, size_t size, size_t maxSize, uint32_t seed,
    const std::vector<std::pair<size_t, size_t>>& files)
{
    // Bit 0 chooses the kind of mutation, the bits above it the file, and the seed without its low
    // two bits drives the rest.
    if ((seed & 1) != 0 && !files.empty())
    {
        const std::pair<size_t, size_t>& file = files[(seed >> 1) % files.size()];
        if (file.first + file.second <= size && MutateStoredReference(data + file.first, file.second, seed >> 2))
            return size;
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}
