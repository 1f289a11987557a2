// The description of a serialized layout: one node per field, stored flat in depth-first order,
// with the names kept in the common string block or in the tree's own string buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"

// One field. The same 24-byte record is stored in serialized files.
struct TypeTreeNode
{
    // String offsets with this bit point into the common string block, else into the tree's buffer.
    static constexpr uint32_t kCommonStringBit = 0x80000000u;

    int16_t m_Version;
    uint8_t m_Depth;
    uint8_t m_IsArray;
    uint32_t m_TypeStrOffset;
    uint32_t m_NameStrOffset;
    // -1 when the size varies.
    int32_t m_ByteSize;
    // Field index in the order fields were described; -1 for none.
    int32_t m_Index;
    uint32_t m_MetaFlag;
};

static_assert(sizeof(TypeTreeNode) == 24, "TypeTreeNode is the 24-byte record of the file format");

class TypeTreeIterator;

class TypeTree
{
public:
    typedef std::vector<TypeTreeNode, LabelAllocator<TypeTreeNode, kMemTypeTree>> NodeArray;
    typedef std::vector<char, LabelAllocator<char, kMemTypeTree>> StringBuffer;
    typedef std::vector<uint32_t, LabelAllocator<uint32_t, kMemTypeTree>> ByteOffsetArray;

    // Byte offsets with this bit lie in the object's script data rather than in the native object.
    static constexpr uint32_t kScriptDataOffsetBit = 0x80000000u;
    static constexpr uint32_t kNoByteOffset = 0xFFFFFFFFu;

    // One root node: version 1, depth 0, not an array, both string offsets 0 (with an empty buffer,
    // the empty text), byte size -1, index -1, meta flags 0.
    TypeTree();

    // Back to a fresh tree.
    void Reset();

    // A common string is stored as its common offset with kCommonStringBit; any other text reuses
    // the first equal string already in the buffer, or is appended with its terminator. Constant
    // time on average: the buffer's strings are indexed by a hash table kept beside it.
    uint32_t StoreString(const char* text);
    // Appends the text to the buffer as it is, without looking for it among the common strings or
    // the stored ones: for a tree that is only compared by text and then dropped.
    uint32_t AppendString(const char* text);
    // The text of an offset; "" for an offset outside the common block or the buffer.
    const char* GetString(uint32_t offset) const;

    TypeTreeIterator Root() const;

    NodeArray& Nodes() { return m_Nodes; }
    const NodeArray& Nodes() const { return m_Nodes; }
    const StringBuffer& Strings() const { return m_StringBuffer; }
    // Replaces the own string buffer (as read from a file); a missing final terminator is added so
    // that no string can run off the end.
    void SetStrings(const char* data, size_t size);
    ByteOffsetArray& ByteOffsets() { return m_ByteOffsets; }
    const ByteOffsetArray& ByteOffsets() const { return m_ByteOffsets; }
    // kNoByteOffset past the end of the array.
    uint32_t GetByteOffset(size_t nodeIndex) const;

private:
    // Open addressing over the strings of the buffer: each slot holds a string's hash in the high
    // word and its offset in the low word, kEmptySlot when free.
    typedef std::vector<uint64_t, LabelAllocator<uint64_t, kMemTypeTree>> StringIndex;

    // Room for at least `needed` bytes of strings.
    void ReserveStrings(size_t needed);
    // Adds the strings that lie in the buffer from m_IndexedBytes on; an equal string indexed
    // earlier keeps its slot, so a lookup finds the first occurrence as a scan would.
    void IndexNewStrings();
    // The offset of the indexed string equal to text, 0xFFFFFFFF when there is none.
    uint32_t FindIndexed(const char* text, size_t length, uint32_t hash) const;
    void InsertIndexSlot(uint64_t slot);

    NodeArray m_Nodes;
    StringBuffer m_StringBuffer;
    ByteOffsetArray m_ByteOffsets;
    StringIndex m_StringIndex;
    size_t m_IndexedCount;
    // How much of the buffer the index covers: a buffer set from a file is indexed on first use.
    size_t m_IndexedBytes;
};

// Equal when byte sizes, versions, names, type names and the align flag agree, and the children are
// equal in order; isArray, index and the other meta flags are not compared.
bool AreTypeTreesEqual(const TypeTreeIterator& a, const TypeTreeIterator& b);
