// String storage, byte offsets and equality of type trees.
#include "Runtime/Core/Transfer/TypeTree.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/BaseClasses/CommonString.h"
#include "Runtime/Core/Transfer/TransferOptions.h"
#include "Runtime/Core/Transfer/TypeTreeIterator.h"

namespace
{
    TypeTreeNode MakeRootNode()
    {
        TypeTreeNode node;
        node.m_Version = 1;
        node.m_Depth = 0;
        node.m_IsArray = 0;
        node.m_TypeStrOffset = 0;
        node.m_NameStrOffset = 0;
        node.m_ByteSize = -1;
        node.m_Index = -1;
        node.m_MetaFlag = 0;
        return node;
    }

    constexpr uint64_t kEmptySlot = ~uint64_t(0);
    constexpr uint32_t kNotIndexed = 0xFFFFFFFFu;

    // Eight bytes a step, each step a multiply and a shift: the index only needs the names of one
    // layout spread over its slots, and byte-at-a-time hashing was a chain of dependent multiplies.
    uint32_t HashText(const char* text, size_t length)
    {
        uint64_t hash = 0x9E3779B97F4A7C15ull ^ length;
        size_t at = 0;
        for (; at + 8 <= length; at += 8)
        {
            uint64_t word;
            std::memcpy(&word, text + at, 8);
            hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
            hash ^= hash >> 32;
        }
        uint64_t tail = 0;
        std::memcpy(&tail, text + at, length - at);
        hash = (hash ^ tail) * 0xC4CEB9FE1A85EC53ull;
        hash ^= hash >> 29;
        return static_cast<uint32_t>(hash ^ (hash >> 32));
    }

    // Room for a generated layout's names in one allocation; the buffer's growth copied it byte by
    // byte each time it doubled.
    constexpr size_t kFirstStringCapacity = 1024;

    uint64_t MakeSlot(uint32_t hash, uint32_t offset)
    {
        return (static_cast<uint64_t>(hash) << 32) | offset;
    }
}

TypeTree::TypeTree()
    : m_IndexedCount(0)
    , m_IndexedBytes(0)
{
    m_Nodes.push_back(MakeRootNode());
}

void TypeTree::Reset()
{
    m_Nodes.clear();
    m_Nodes.push_back(MakeRootNode());
    m_StringBuffer.clear();
    m_ByteOffsets.clear();
    m_StringIndex.clear();
    m_IndexedCount = 0;
    m_IndexedBytes = 0;
}

uint32_t TypeTree::StoreString(const char* text)
{
    if (text == nullptr)
        text = "";
    if (const char* common = CommonString::Find(text))
        return static_cast<uint32_t>(common - CommonString::BufferBegin) | TypeTreeNode::kCommonStringBit;

    const size_t length = std::strlen(text);
    IndexNewStrings();
    const uint32_t hash = HashText(text, length);
    const uint32_t found = FindIndexed(text, length, hash);
    if (found != kNotIndexed)
        return found;
    const size_t size = m_StringBuffer.size();
    ReserveStrings(size + length + 1);
    m_StringBuffer.insert(m_StringBuffer.end(), text, text + length + 1);
    m_IndexedBytes = m_StringBuffer.size();
    InsertIndexSlot(MakeSlot(hash, static_cast<uint32_t>(size)));
    return static_cast<uint32_t>(size);
}

void TypeTree::ReserveStrings(size_t needed)
{
    if (needed <= m_StringBuffer.capacity())
        return;
    // Moved into a new buffer as one block: the vector's own growth copies it byte by byte.
    StringBuffer grown;
    grown.reserve(std::max({ m_StringBuffer.capacity() * 2, needed, kFirstStringCapacity }));
    grown.resize(m_StringBuffer.size());
    if (!m_StringBuffer.empty())
        std::memcpy(grown.data(), m_StringBuffer.data(), m_StringBuffer.size());
    m_StringBuffer.swap(grown);
}

uint32_t TypeTree::AppendString(const char* text)
{
    if (text == nullptr)
        text = "";
    const size_t length = std::strlen(text);
    const size_t size = m_StringBuffer.size();
    ReserveStrings(size + length + 1);
    m_StringBuffer.insert(m_StringBuffer.end(), text, text + length + 1);
    return static_cast<uint32_t>(size);
}

uint32_t TypeTree::FindIndexed(const char* text, size_t length, uint32_t hash) const
{
    if (m_StringIndex.empty())
        return kNotIndexed;
    const size_t mask = m_StringIndex.size() - 1;
    for (size_t at = hash & mask; m_StringIndex[at] != kEmptySlot; at = (at + 1) & mask)
    {
        const uint64_t slot = m_StringIndex[at];
        if (static_cast<uint32_t>(slot >> 32) != hash)
            continue;
        const uint32_t offset = static_cast<uint32_t>(slot);
        // strncmp stops at the entry's terminator, so a shorter entry is never read past; once
        // `length` characters agree, the entry's next byte is still inside the buffer.
        const char* entry = m_StringBuffer.data() + offset;
        if (std::strncmp(entry, text, length) == 0 && entry[length] == '\0')
            return offset;
    }
    return kNotIndexed;
}

void TypeTree::InsertIndexSlot(uint64_t slot)
{
    // At most half full, so probe runs stay short.
    if ((m_IndexedCount + 1) * 2 > m_StringIndex.size())
    {
        StringIndex grown(m_StringIndex.empty() ? 64 : m_StringIndex.size() * 2, kEmptySlot);
        const size_t mask = grown.size() - 1;
        for (uint64_t old : m_StringIndex)
        {
            if (old == kEmptySlot)
                continue;
            size_t at = static_cast<size_t>(old >> 32) & mask;
            while (grown[at] != kEmptySlot)
                at = (at + 1) & mask;
            grown[at] = old;
        }
        m_StringIndex.swap(grown);
    }
    const size_t mask = m_StringIndex.size() - 1;
    size_t at = static_cast<size_t>(slot >> 32) & mask;
    while (m_StringIndex[at] != kEmptySlot)
        at = (at + 1) & mask;
    m_StringIndex[at] = slot;
    ++m_IndexedCount;
}

void TypeTree::IndexNewStrings()
{
    const size_t size = m_StringBuffer.size();
    while (m_IndexedBytes < size)
    {
        const uint32_t offset = static_cast<uint32_t>(m_IndexedBytes);
        // The buffer ends with a terminator (SetStrings makes sure).
        const char* entry = m_StringBuffer.data() + offset;
        const size_t length = std::strlen(entry);
        m_IndexedBytes += length + 1;
        const uint32_t hash = HashText(entry, length);
        if (FindIndexed(entry, length, hash) == kNotIndexed)
            InsertIndexSlot(MakeSlot(hash, offset));
    }
}

const char* TypeTree::GetString(uint32_t offset) const
{
    if ((offset & TypeTreeNode::kCommonStringBit) != 0)
    {
        const uint32_t common = offset & ~TypeTreeNode::kCommonStringBit;
        return common < CommonString::kBlockSize ? CommonString::BufferBegin + common : "";
    }
    // The buffer always ends with a terminator (SetStrings makes sure), so any offset inside it
    // names a terminated text.
    return offset < m_StringBuffer.size() ? m_StringBuffer.data() + offset : "";
}

void TypeTree::SetStrings(const char* data, size_t size)
{
    // Copied as one block: an assign from the range constructs the characters one by one.
    const bool terminated = size == 0 || data[size - 1] == '\0';
    m_StringBuffer.clear();
    m_StringBuffer.reserve(size + (terminated ? 0 : 1));
    m_StringBuffer.resize(size);
    if (size != 0)
        std::memcpy(m_StringBuffer.data(), data, size);
    if (!terminated)
        m_StringBuffer.push_back('\0');
    m_StringIndex.clear();
    m_IndexedCount = 0;
    m_IndexedBytes = 0;
}

TypeTreeIterator TypeTree::Root() const
{
    return TypeTreeIterator(this, 0);
}

uint32_t TypeTree::GetByteOffset(size_t nodeIndex) const
{
    return nodeIndex < m_ByteOffsets.size() ? m_ByteOffsets[nodeIndex] : kNoByteOffset;
}

namespace
{
    // The fields two nodes must share to be equal.
    bool NodesAgree(const TypeTreeIterator& a, const TypeTreeIterator& b)
    {
        const TypeTreeNode& nodeA = a.GetNode();
        const TypeTreeNode& nodeB = b.GetNode();
        if (nodeA.m_ByteSize != nodeB.m_ByteSize || nodeA.m_Version != nodeB.m_Version)
            return false;
        if ((nodeA.m_MetaFlag & kAlignBytesFlag) != (nodeB.m_MetaFlag & kAlignBytesFlag))
            return false;
        // Names in the common block resolve to the same address in both trees: equal without a compare.
        const char* nameA = a.Name();
        const char* nameB = b.Name();
        const char* typeA = a.Type();
        const char* typeB = b.Type();
        return (nameA == nameB || std::strcmp(nameA, nameB) == 0) && (typeA == typeB || std::strcmp(typeA, typeB) == 0);
    }

    bool AreSubtreesEqual(const TypeTreeIterator& a, const TypeTreeIterator& b)
    {
        if (!NodesAgree(a, b))
            return false;
        TypeTreeIterator childA = a.FirstChild();
        TypeTreeIterator childB = b.FirstChild();
        while (!childA.IsNull() && !childB.IsNull())
        {
            if (!AreSubtreesEqual(childA, childB))
                return false;
            childA = childA.NextSibling();
            childB = childB.NextSibling();
        }
        return childA.IsNull() && childB.IsNull();
    }

    // One text of each tree equal: one common offset in both is the same text without a look at it;
    // anything else (own buffers, or common offsets that differ, which a file may point into the
    // middle of an entry) is compared as text.
    bool StringsAgree(const TypeTree& treeA, uint32_t offsetA, const TypeTree& treeB, uint32_t offsetB)
    {
        constexpr uint32_t kCommon = TypeTreeNode::kCommonStringBit;
        if (offsetA == offsetB && (offsetA & kCommon) != 0)
            return true;
        const char* textA = treeA.GetString(offsetA);
        const char* textB = treeB.GetString(offsetB);
        return textA == textB || std::strcmp(textA, textB) == 0;
    }

    // NodesAgree on the node records themselves, for the pass over whole node arrays.
    bool NodeRecordsAgree(const TypeTree& treeA, const TypeTreeNode& nodeA, const TypeTree& treeB, const TypeTreeNode& nodeB)
    {
        if (nodeA.m_ByteSize != nodeB.m_ByteSize || nodeA.m_Version != nodeB.m_Version)
            return false;
        if ((nodeA.m_MetaFlag & kAlignBytesFlag) != (nodeB.m_MetaFlag & kAlignBytesFlag))
            return false;
        return StringsAgree(treeA, nodeA.m_NameStrOffset, treeB, nodeB.m_NameStrOffset) && StringsAgree(treeA, nodeA.m_TypeStrOffset, treeB, nodeB.m_TypeStrOffset);
    }

    // Whether the nodes of the two subtrees (each node and every later one deeper than it) agree one
    // for one at the same relative depths. Then the walk above, which visits the same places in
    // both, finds every pair it compares equal; it only needs to run when this finds a difference.
    bool AreSubtreeNodesIdentical(const TypeTreeIterator& a, const TypeTreeIterator& b)
    {
        const TypeTree& treeA = *a.GetTree();
        const TypeTree& treeB = *b.GetTree();
        const TypeTree::NodeArray& nodesA = treeA.Nodes();
        const TypeTree::NodeArray& nodesB = treeB.Nodes();
        const int depthA = nodesA[a.GetIndex()].m_Depth;
        const int depthB = nodesB[b.GetIndex()].m_Depth;
        if (!NodeRecordsAgree(treeA, nodesA[a.GetIndex()], treeB, nodesB[b.GetIndex()]))
            return false;
        for (size_t i = a.GetIndex() + 1, j = b.GetIndex() + 1;; ++i, ++j)
        {
            const bool endA = i >= nodesA.size() || nodesA[i].m_Depth <= depthA;
            const bool endB = j >= nodesB.size() || nodesB[j].m_Depth <= depthB;
            if (endA || endB)
                return endA && endB;
            if (nodesA[i].m_Depth - depthA != nodesB[j].m_Depth - depthB)
                return false;
            if (!NodeRecordsAgree(treeA, nodesA[i], treeB, nodesB[j]))
                return false;
        }
    }
}

bool AreTypeTreesEqual(const TypeTreeIterator& a, const TypeTreeIterator& b)
{
    if (a.IsNull() || b.IsNull())
        return a.IsNull() && b.IsNull();
    // Equal layouts, the common case, in one pass over the nodes.
    if (AreSubtreeNodesIdentical(a, b))
        return true;
    return AreSubtreesEqual(a, b);
}
