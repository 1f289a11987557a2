// The references a serialized file's objects hold, found through the file's own object table, and a
// mutation that retargets one of them: to a missing object, to an object of another class, to one of
// the same class (a parent that is its own child) or to the object that holds it. Plain byte
// mutation almost never turns a stored reference into another valid path ID, so the load's
// reference checks stay out of its reach.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

struct StoredObject
{
    int64_t pathID = 0;
    int32_t classID = 0;
};

// A (file ID 0, path ID) pair inside an object's data whose path ID names an entry of the table.
struct StoredReference
{
    // Offset of the stored path ID in the file.
    size_t pathIDOffset = 0;
    // Indices into StoredReferences::objects.
    size_t holder = 0;
    size_t target = 0;
};

struct StoredReferences
{
    std::vector<StoredObject> objects;
    std::vector<StoredReference> references;
    bool swapEndian = false;
};

// Opens the file's bytes and scans every object's data for references. False when the file does not
// open (version 14 or later only: earlier files store 32-bit path IDs).
bool FindStoredReferences(const uint8_t* file, size_t size, StoredReferences& out);

// Writes a path ID over a found reference, in the file's byte order.
void RetargetStoredReference(uint8_t* file, const StoredReferences& found, const StoredReference& reference, int64_t pathID);

// Retargets one reference the seed picks; false (file untouched) when the file holds none.
bool MutateStoredReference(uint8_t* file, size_t size, uint32_t seed);

// A custom mutator's body for inputs that hold whole serialized files at the given (offset, length)
// ranges: an odd seed retargets a reference of one of them, in place; otherwise, or when none holds
// a reference, libFuzzer's own mutation runs.
size_t MutateStoredReferenceOrBytes(uint8_t* data, size_t size, size_t maxSize, uint32_t seed,
    const std::vector<std::pair<size_t, size_t>>& files);
