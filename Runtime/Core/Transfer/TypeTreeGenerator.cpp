// Node building of type-tree generation: sizes, flags, indices and byte offsets.
#include "Runtime/Core/Transfer/TypeTreeGenerator.h"

#include <cstring>

#include "Runtime/Core/BaseClasses/CommonString.h"
#include "Runtime/Core/Transfer/TransferOptions.h"
#include "Runtime/Core/Transfer/TypeTree.h"

TypeTreeGenerator::TypeTreeGenerator(TypeTree& tree, uint32_t options, const void* objectStart, size_t objectSize)
    : m_Tree(tree)
    , m_Options(options)
    , m_ObjectStart(static_cast<const uint8_t*>(objectStart))
    , m_ObjectSize(objectSize)
    , m_ScriptStart(nullptr)
    , m_ScriptSize(0)
    , m_NextIndex(0)
    , m_TypelessData(false)
    , m_Begun(false)
    , m_Expected(nullptr)
    , m_ExpectedStrings(nullptr)
    , m_ExpectedStringsSize(0)
    , m_ExpectedCount(0)
    , m_ExpectedRootDepth(0)
{
    // Deep enough for the usual layouts in one allocation instead of one per doubling.
    m_Active.reserve(16);
}

void TypeTreeGenerator::SetExpectedLayout(const TypeTree& expected)
{
    if ((m_Options & kGenerateForComparison) == 0)
        return;
    const TypeTree::NodeArray& nodes = expected.Nodes();
    m_Expected = &expected;
    m_ExpectedStrings = expected.Strings().data();
    m_ExpectedStringsSize = expected.Strings().size();
    m_ExpectedRootDepth = nodes.empty() ? 0 : nodes[0].m_Depth;
    // The root's subtree ends at the first later node that is not deeper than the root.
    size_t count = nodes.empty() ? 0 : 1;
    while (count < nodes.size() && nodes[count].m_Depth > m_ExpectedRootDepth)
        ++count;
    m_ExpectedCount = count;
}

namespace
{
    bool TextsEqual(const char* generated, const char* stored)
    {
        if (generated == nullptr)
            generated = "";
        // Names taken from the common block are the stored ones' own addresses; the first bytes
        // tell most other unequal names apart without a call.
        return generated == stored || (generated[0] == stored[0] && std::strcmp(generated, stored) == 0);
    }
}

inline const char* TypeTreeGenerator::ExpectedText(uint32_t offset) const
{
    if ((offset & TypeTreeNode::kCommonStringBit) != 0)
    {
        const uint32_t common = offset & ~TypeTreeNode::kCommonStringBit;
        return common < CommonString::kBlockSize ? CommonString::BufferBegin + common : "";
    }
    return offset < m_ExpectedStringsSize ? m_ExpectedStrings + offset : "";
}

// Once per node of every layout compared on load, so kept in BeginTransfer's body.
[[gnu::always_inline]] inline bool TypeTreeGenerator::AgreesWithExpected(size_t index, uint8_t depth, const char* name, const char* typeName) const
{
    if (index >= m_ExpectedCount)
        return false;
    const TypeTreeNode& expected = m_Expected->Nodes()[index];
    if (expected.m_Depth - m_ExpectedRootDepth != depth)
        return false;
    return TextsEqual(typeName, ExpectedText(expected.m_TypeStrOffset)) && TextsEqual(name, ExpectedText(expected.m_NameStrOffset));
}

void TypeTreeGenerator::KeepTexts()
{
    KeepTextsExcept(m_Tree.Nodes().size());
}

void TypeTreeGenerator::KeepTextsExcept(size_t skipped)
{
    if (m_Expected == nullptr)
        return;
    const TypeTree& expected = *m_Expected;
    m_Expected = nullptr;
    // Every other node agreed with the expected node at its place, so these are its own names,
    // appended in the order the generator appends them.
    TypeTree::NodeArray& nodes = m_Tree.Nodes();
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        if (i == skipped)
            continue;
        const TypeTreeNode& stored = expected.Nodes()[i];
        nodes[i].m_TypeStrOffset = m_Tree.AppendString(expected.GetString(stored.m_TypeStrOffset));
        nodes[i].m_NameStrOffset = m_Tree.AppendString(expected.GetString(stored.m_NameStrOffset));
    }
}

void TypeTreeGenerator::SetScriptData(const void* scriptStart, size_t scriptSize)
{
    m_ScriptStart = static_cast<const uint8_t*>(scriptStart);
    m_ScriptSize = scriptSize;
}

void TypeTreeGenerator::BeginTransfer(const char* name, const char* typeName, const void* valueAddress, uint32_t metaFlags)
{
    TypeTree::NodeArray& nodes = m_Tree.Nodes();
    size_t index;
    if (m_Active.empty())
    {
        index = 0;
        if (nodes.empty())
            m_Tree.Reset();
        nodes[0].m_MetaFlag = metaFlags;
    }
    else
    {
        // Fields are described depth first, so the active node's last descendant is the last node.
        const TypeTreeNode& parent = nodes[static_cast<size_t>(m_Active.back())];
        TypeTreeNode node;
        node.m_Version = 1;
        node.m_Depth = static_cast<uint8_t>(parent.m_Depth + 1);
        node.m_IsArray = 0;
        node.m_TypeStrOffset = 0;
        node.m_NameStrOffset = 0;
        node.m_ByteSize = -1;
        node.m_Index = -1;
        node.m_MetaFlag = (metaFlags | parent.m_MetaFlag) & ~static_cast<uint32_t>(kAnyChildUsesAlignBytesFlag);
        index = nodes.size();
        nodes.push_back(node);
    }

    TypeTreeNode& node = nodes[index];
    // A layout generated to be compared with a stored one is compared by its nodes' texts and sizes
    // and dropped: its names need neither the common block nor sharing, which took most of the time
    // of generating it, and no value's byte offset is asked for.
    const bool forComparison = (m_Options & kGenerateForComparison) != 0;
    if (forComparison)
    {
        // Checked against the expected layout while it agrees; from the first node that differs,
        // the names are kept as in any layout for comparison.
        if (m_Expected != nullptr && !AgreesWithExpected(index, node.m_Depth, name, typeName))
            KeepTextsExcept(index);
        if (m_Expected == nullptr)
        {
            node.m_TypeStrOffset = m_Tree.AppendString(typeName);
            node.m_NameStrOffset = m_Tree.AppendString(name);
        }
    }
    else
    {
        node.m_TypeStrOffset = m_Tree.StoreString(typeName);
        node.m_NameStrOffset = m_Tree.StoreString(name);
    }
    node.m_ByteSize = 0;
    if ((node.m_MetaFlag & kDebugPropertyMask) != 0 && (m_Options & kIgnoreDebugPropertiesForIndex) != 0)
        node.m_Index = -1;
    else
        node.m_Index = m_NextIndex++;
    if (!forComparison)
        RecordByteOffset(index, valueAddress);
    m_Active.push_back(static_cast<int32_t>(index));
    m_Begun = true;
}

void TypeTreeGenerator::RecordByteOffset(size_t nodeIndex, const void* valueAddress)
{
    if (valueAddress == nullptr || m_ObjectStart == nullptr)
        return;
    // Compared as integers: the address may belong to an unrelated object.
    const uintptr_t address = reinterpret_cast<uintptr_t>(valueAddress);
    const uintptr_t objectStart = reinterpret_cast<uintptr_t>(m_ObjectStart);
    uint32_t offset = TypeTree::kNoByteOffset;
    if (address >= objectStart && address - objectStart < m_ObjectSize)
    {
        offset = static_cast<uint32_t>(address - objectStart);
    }
    else if (m_ScriptStart != nullptr)
    {
        const uintptr_t scriptStart = reinterpret_cast<uintptr_t>(m_ScriptStart);
        if (address >= scriptStart && address - scriptStart < m_ScriptSize)
            offset = static_cast<uint32_t>(address - scriptStart) | TypeTree::kScriptDataOffsetBit;
    }
    if (offset == TypeTree::kNoByteOffset)
        return;
    TypeTree::ByteOffsetArray& offsets = m_Tree.ByteOffsets();
    if (offsets.size() <= nodeIndex)
        offsets.resize(nodeIndex + 1, TypeTree::kNoByteOffset);
    offsets[nodeIndex] = offset;
}

void TypeTreeGenerator::EndTransfer()
{
    if (m_Active.empty())
        return;
    TypeTree::NodeArray& nodes = m_Tree.Nodes();
    const TypeTreeNode& child = nodes[static_cast<size_t>(m_Active.back())];
    const int32_t childByteSize = child.m_ByteSize;
    const uint32_t childMetaFlag = child.m_MetaFlag;
    m_Active.pop_back();
    if (m_Active.empty())
        return;
    TypeTreeNode& parent = nodes[static_cast<size_t>(m_Active.back())];
    // Padding is never counted: a node with an aligning descendant is skipped by walking it.
    if (parent.m_ByteSize == -1 || childByteSize == -1)
        parent.m_ByteSize = -1;
    else
        parent.m_ByteSize += childByteSize;
    if ((childMetaFlag & kAnyChildUsesAlignBytesFlag) != 0)
        parent.m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
}

void TypeTreeGenerator::EndTransferVariableSize()
{
    if (!m_Active.empty())
        m_Tree.Nodes()[static_cast<size_t>(m_Active.back())].m_ByteSize = -1;
    EndTransfer();
}

void TypeTreeGenerator::BeginArrayTransfer(const char* name, const char* typeName, const void* sizeAddress, uint32_t metaFlags)
{
    BeginTransfer(name, typeName, nullptr, metaFlags);
    m_Tree.Nodes()[static_cast<size_t>(m_Active.back())].m_IsArray = 1;
    BeginTransfer("size", CommonString::kLiteral_int, sizeAddress, 0);
    SetActiveByteSize(4);
    EndTransfer();
}

void TypeTreeGenerator::SetVersion(int16_t version)
{
    if (!m_Active.empty())
        m_Tree.Nodes()[static_cast<size_t>(m_Active.back())].m_Version = version;
}

void TypeTreeGenerator::SetActiveByteSize(int32_t byteSize)
{
    if (!m_Active.empty())
        m_Tree.Nodes()[static_cast<size_t>(m_Active.back())].m_ByteSize = byteSize;
}

void TypeTreeGenerator::Align()
{
    if (m_Active.empty())
        return;
    TypeTree::NodeArray& nodes = m_Tree.Nodes();
    const size_t active = static_cast<size_t>(m_Active.back());
    const uint8_t childDepth = static_cast<uint8_t>(nodes[active].m_Depth + 1);
    // The last child is the last node of that depth in the active node's (final) subtree.
    for (size_t i = nodes.size(); i-- > active + 1;)
    {
        if (nodes[i].m_Depth == childDepth)
        {
            nodes[i].m_MetaFlag |= kAlignBytesFlag;
            nodes[active].m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
            return;
        }
    }
}

void TypeTreeGenerator::TransferTypeless(const void* sizeAddress, const char* name, uint32_t metaFlags)
{
    BeginArrayTransfer(name, CommonString::Find("TypelessData"), sizeAddress, metaFlags);
    BeginTransfer("data", CommonString::kLiteral_UInt8, nullptr, metaFlags);
    SetActiveByteSize(1);
    EndTransfer();
    m_TypelessData = true;
    EndTransferVariableSize();
    Align();
}

void TypeTreeGenerator::TransferTypelessData(uint32_t, const void*)
{
    m_TypelessData = false;
}

void TypeTreeGenerator::TransferPPtr(int32_t& instanceID)
{
    BeginTransfer("m_FileID", CommonString::kLiteral_int, &instanceID, kHideInEditorMask);
    SetActiveByteSize(4);
    EndTransfer();
    BeginTransfer("m_PathID", CommonString::kLiteral_SInt64, nullptr, kHideInEditorMask);
    SetActiveByteSize(8);
    EndTransfer();
}
