// String storage, byte offsets and equality of type trees.
#include "Runtime/Serialize/Transfer/TypeTree.h"

#include <cstring>

#include "Runtime/Core/BaseClasses/CommonString.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/Serialize/Transfer/TypeTreeIterator.h"

namespace
{
    // Both string offsets lack kCommonStringBit, so they point into the tree's own buffer; while
    // that buffer is empty, GetString gives an empty text for either.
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
}

TypeTree::TypeTree()
{
    m_Nodes.push_back(MakeRootNode());
}

// Restores the state of a new tree. Node 0 has to exist again because Root() hands out an iterator
// on index 0.
void TypeTree::Reset()
{
    m_Nodes.clear();
    m_Nodes.push_back(MakeRootNode());
    m_StringBuffer.clear();
    m_ByteOffsets.clear();
}

// The returned offset carries kCommonStringBit when the text is in the shared table, which tells
// GetString where to look. Otherwise an equal local entry is reused: with "ab" and "cd" stored at
// bytes 0-2 and 3-5, "cd" gives 3 and a new "x" is appended at 6.
uint32_t TypeTree::StoreString(const char* text)
{
    if (text == nullptr)
        text = "";
    if (const char* common = CommonString::Find(text))
        return static_cast<uint32_t>(common - CommonString::BufferBegin) | TypeTreeNode::kCommonStringBit;

    const size_t length = std::strlen(text);
    const size_t size = m_StringBuffer.size();
    for (size_t offset = 0; offset < size;)
    {
        const char* entry = m_StringBuffer.data() + offset;
        // Bounded by the bytes left, so the scan cannot run past the end of the buffer.
        const size_t entryLength = strnlen(entry, size - offset);
        if (entryLength == length && std::memcmp(entry, text, length) == 0)
            return static_cast<uint32_t>(offset);
        offset += entryLength + 1;
    }
    // The terminator is copied too; the scan above steps from entry to entry by it.
    m_StringBuffer.insert(m_StringBuffer.end(), text, text + length + 1);
    return static_cast<uint32_t>(size);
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
    m_StringBuffer.assign(data, data + size);
    if (!m_StringBuffer.empty() && m_StringBuffer.back() != '\0')
        m_StringBuffer.push_back('\0');
}

TypeTreeIterator TypeTree::Root() const
{
    return TypeTreeIterator(this, 0);
}

// An index with no recorded offset, as after Reset, gives kNoByteOffset.
uint32_t TypeTree::GetByteOffset(size_t nodeIndex) const
{
    return nodeIndex < m_ByteOffsets.size() ? m_ByteOffsets[nodeIndex] : kNoByteOffset;
}

bool AreTypeTreesEqual(const TypeTreeIterator& a, const TypeTreeIterator& b)
{
    if (a.IsNull() || b.IsNull())
        return a.IsNull() && b.IsNull();
    const TypeTreeNode& nodeA = a.GetNode();
    const TypeTreeNode& nodeB = b.GetNode();
    if (nodeA.m_ByteSize != nodeB.m_ByteSize || nodeA.m_Version != nodeB.m_Version)
        return false;
    // Of the meta flags just the alignment bit counts; trees that differ in other flags still
    // compare equal.
    if ((nodeA.m_MetaFlag & kAlignBytesFlag) != (nodeB.m_MetaFlag & kAlignBytesFlag))
        return false;
    // Compared as text, since equal strings can stand at different offsets in the two trees.
    if (std::strcmp(a.Name(), b.Name()) != 0 || std::strcmp(a.Type(), b.Type()) != 0)
        return false;
    TypeTreeIterator childA = a.FirstChild();
    TypeTreeIterator childB = b.FirstChild();
    while (!childA.IsNull() && !childB.IsNull())
    {
        if (!AreTypeTreesEqual(childA, childB))
            return false;
        childA = childA.NextSibling();
        childB = childB.NextSibling();
    }
    // The loop stops when either list ends. With two children against three, childB is left over
    // and the trees differ.
    return childA.IsNull() && childB.IsNull();
}
