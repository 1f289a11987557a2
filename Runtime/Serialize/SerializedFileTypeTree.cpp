// The two stored forms of a type tree, read with every count, size and name checked against the
// metadata block so that a damaged file cannot make the reader leave it or recurse without bound.
#include "Runtime/Serialize/SerializedFileTypeTree.h"

#include <cstring>
#include <string>

#include "Runtime/Core/BaseClasses/CommonString.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Core/Transfer/SwapEndian.h"
#include "Runtime/Core/Transfer/TypeTree.h"

namespace
{
    const char* const kInvalidHeaderMessage = "Fatal error while reading file. Header is invalid!";

    // Where a refusal's reason goes: the caller's string, or the log with the reader's own line.
    struct TreeErrors
    {
        std::string* out;

        void Report(const std::string& reason)
        {
            if (out != nullptr)
                *out = reason;
            else
                ErrorString(Format("%s %s", kInvalidHeaderMessage, reason.c_str()));
        }
    };

    // The smallest stored node of the node-by-node form: two empty names and its words.
    size_t MinimumNodeSize(uint32_t version)
    {
        size_t words = 6;
        if (version == 2)
            words = 7;
        else if (version == 3)
            words = 4;
        return 2 + words * 4;
    }

    // A cursor over the block that refuses to move past its end.
    struct NodeReader
    {
        const uint8_t*& cursor;
        const uint8_t* end;
        bool swap;

        bool ReadUInt32(uint32_t& value)
        {
            if (end - cursor < 4)
                return false;
            std::memcpy(&value, cursor, 4);
            cursor += 4;
            if (swap)
                value = SwapEndianBytes32(value);
            return true;
        }

        // A string that reaches the end of the block ends there.
        const char* ReadString(char* scratch, size_t scratchSize, size_t& outLength)
        {
            const uint8_t* start = cursor;
            const void* terminator = std::memchr(start, 0, static_cast<size_t>(end - start));
            const size_t length = terminator != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(terminator) - start) : static_cast<size_t>(end - start);
            cursor = terminator != nullptr ? start + length + 1 : end;
            outLength = length;
            if (terminator != nullptr)
                return reinterpret_cast<const char*>(start);
            // Unterminated: copy so the text can be used as a C string.
            const size_t copied = length < scratchSize - 1 ? length : scratchSize - 1;
            std::memcpy(scratch, start, copied);
            scratch[copied] = '\0';
            outLength = copied;
            return scratch;
        }
    };

    bool StoreNodeString(TypeTree& tree, NodeReader& reader, uint32_t& outOffset)
    {
        char scratch[256];
        size_t length = 0;
        const char* text = reader.ReadString(scratch, sizeof(scratch), length);
        outOffset = tree.StoreString(text);
        return true;
    }

    bool ReadNode(TypeTree& tree, size_t nodeIndex, NodeReader& reader, uint32_t version, TreeErrors& errors)
    {
        uint32_t typeOffset = 0;
        uint32_t nameOffset = 0;
        StoreNodeString(tree, reader, typeOffset);
        StoreNodeString(tree, reader, nameOffset);

        uint32_t byteSize = 0;
        uint32_t ignored = 0;
        uint32_t index = 0xFFFFFFFFu;
        uint32_t isArray = 0;
        uint32_t nodeVersion = 0;
        uint32_t metaFlags = 0;
        uint32_t childCount = 0;
        bool complete = reader.ReadUInt32(byteSize);
        if (version == 2)
            complete = complete && reader.ReadUInt32(ignored);
        if (version != 3)
            complete = complete && reader.ReadUInt32(index);
        complete = complete && reader.ReadUInt32(isArray) && reader.ReadUInt32(nodeVersion);
        if (version != 3)
            complete = complete && reader.ReadUInt32(metaFlags);
        complete = complete && reader.ReadUInt32(childCount);
        if (!complete)
        {
            errors.Report(Format("node %zu is cut off by the end of the block.", nodeIndex));
            return false;
        }

        TypeTreeNode& node = tree.Nodes()[nodeIndex];
        node.m_TypeStrOffset = typeOffset;
        node.m_NameStrOffset = nameOffset;
        NormalizeIntTypeName(node);
        node.m_ByteSize = static_cast<int32_t>(byteSize);
        node.m_Index = static_cast<int32_t>(index);
        node.m_IsArray = static_cast<uint8_t>(isArray & 0xFF);
        node.m_Version = static_cast<int16_t>(nodeVersion & 0xFFFF);
        node.m_MetaFlag = metaFlags;

        const uint32_t depth = node.m_Depth;
        if (childCount > SerializedFileFormat::kMaxTypeTreeChildren)
        {
            errors.Report(Format("node %zu has %u children; at most %u are allowed.", nodeIndex, childCount, SerializedFileFormat::kMaxTypeTreeChildren));
            return false;
        }
        if (childCount != 0 && depth + 1 >= SerializedFileFormat::kMaxTypeTreeDepth)
        {
            errors.Report(Format("node %zu at depth %u has children; trees are at most %u levels deep.", nodeIndex, depth, SerializedFileFormat::kMaxTypeTreeDepth));
            return false;
        }
        // Every child takes at least its smallest stored form: a count the rest of the block cannot
        // hold is refused before any node is made for it.
        const size_t left = static_cast<size_t>(reader.end - reader.cursor);
        if (static_cast<uint64_t>(childCount) * MinimumNodeSize(version) > left)
        {
            errors.Report(Format("node %zu declares %u children, which need at least %llu bytes, but only %zu bytes are left.", nodeIndex, childCount,
                                 static_cast<unsigned long long>(childCount) * MinimumNodeSize(version), left));
            return false;
        }
        for (uint32_t i = 0; i < childCount; ++i)
        {
            TypeTreeNode child;
            child.m_Version = 1;
            child.m_Depth = static_cast<uint8_t>(depth + 1);
            child.m_IsArray = 0;
            child.m_TypeStrOffset = 0;
            child.m_NameStrOffset = 0;
            child.m_ByteSize = -1;
            child.m_Index = -1;
            child.m_MetaFlag = 0;
            tree.Nodes().push_back(child);
            if (!ReadNode(tree, tree.Nodes().size() - 1, reader, version, errors))
                return false;
        }
        return true;
    }

    bool IsValidStringOffset(uint32_t offset, uint32_t bufferSize)
    {
        if ((offset & TypeTreeNode::kCommonStringBit) != 0)
            return (offset & ~TypeTreeNode::kCommonStringBit) < CommonString::kBlockSize;
        return offset < bufferSize;
    }

    bool ReadBlob(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, bool swap, TreeErrors& errors)
    {
        if (end - cursor < 8)
        {
            errors.Report(Format("its node and string counts need 8 bytes, but only %zu are left.", static_cast<size_t>(end - cursor)));
            return false;
        }
        uint32_t nodeCount = 0;
        uint32_t bufferSize = 0;
        std::memcpy(&nodeCount, cursor, 4);
        std::memcpy(&bufferSize, cursor + 4, 4);
        if (swap)
        {
            nodeCount = SwapEndianBytes32(nodeCount);
            bufferSize = SwapEndianBytes32(bufferSize);
        }
        cursor += 8;
        // Checked before anything is allocated for the counts.
        const uint64_t needed = static_cast<uint64_t>(nodeCount) * sizeof(TypeTreeNode) + bufferSize;
        if (needed > static_cast<uint64_t>(end - cursor))
        {
            errors.Report(Format("it declares %u nodes and %u string bytes, which need %llu bytes, but only %zu bytes are left.", nodeCount, bufferSize,
                                 static_cast<unsigned long long>(needed), static_cast<size_t>(end - cursor)));
            return false;
        }

        TypeTree::NodeArray& nodes = tree.Nodes();
        nodes.resize(nodeCount);
        if (nodeCount != 0)
            std::memcpy(nodes.data(), cursor, static_cast<size_t>(nodeCount) * sizeof(TypeTreeNode));
        cursor += static_cast<size_t>(nodeCount) * sizeof(TypeTreeNode);
        tree.SetStrings(reinterpret_cast<const char*>(cursor), bufferSize);
        cursor += bufferSize;

        // The blob is trusted for nothing: it must be one depth-first tree under a single root,
        // within the depth bound, with every name inside a string buffer. Anything else would let
        // later walks misread the structure.
        if (nodeCount == 0)
        {
            errors.Report("it has no root node.");
            return false;
        }
        TypeTreeNode* const first = nodes.data();
        if (swap)
        {
            for (TypeTreeNode* node = first; node != first + nodeCount; ++node)
            {
                SwapEndianBytes(node->m_Version);
                SwapEndianBytes(node->m_TypeStrOffset);
                SwapEndianBytes(node->m_NameStrOffset);
                SwapEndianBytes(node->m_ByteSize);
                SwapEndianBytes(node->m_Index);
                SwapEndianBytes(node->m_MetaFlag);
            }
        }
        // The byte order first, then one pass over the nodes with the previous depth in hand.
        uint32_t previousDepth = 0;
        for (uint32_t i = 0; i < nodeCount; ++i)
        {
            const TypeTreeNode& node = first[i];
            const uint32_t depth = node.m_Depth;
            const bool shapeValid = i == 0 ? depth == 0 : (depth >= 1 && depth <= previousDepth + 1);
            if (!shapeValid || depth >= SerializedFileFormat::kMaxTypeTreeDepth)
            {
                errors.Report(Format("node %u of %u has depth %u after depth %u; it must be one tree at most %u levels deep.", i, nodeCount, depth,
                                     i == 0 ? 0u : previousDepth, SerializedFileFormat::kMaxTypeTreeDepth));
                return false;
            }
            if (!IsValidStringOffset(node.m_TypeStrOffset, bufferSize) || !IsValidStringOffset(node.m_NameStrOffset, bufferSize))
            {
                errors.Report(Format("node %u of %u names strings at 0x%X and 0x%X, outside its %u string bytes and the common strings.", i, nodeCount,
                                     node.m_TypeStrOffset, node.m_NameStrOffset, bufferSize));
                return false;
            }
            previousDepth = depth;
        }
        return true;
    }
}

void NormalizeIntTypeName(TypeTreeNode& node)
{
    const uint32_t sint32 = static_cast<uint32_t>(CommonString::kLiteral_SInt32 - CommonString::BufferBegin) | TypeTreeNode::kCommonStringBit;
    const uint32_t uint32 = static_cast<uint32_t>(CommonString::kLiteral_UInt32 - CommonString::BufferBegin) | TypeTreeNode::kCommonStringBit;
    if (node.m_TypeStrOffset == sint32)
        node.m_TypeStrOffset = static_cast<uint32_t>(CommonString::kLiteral_int - CommonString::BufferBegin) | TypeTreeNode::kCommonStringBit;
    else if (node.m_TypeStrOffset == uint32)
        node.m_TypeStrOffset = static_cast<uint32_t>(CommonString::kLiteral_unsigned_int - CommonString::BufferBegin) | TypeTreeNode::kCommonStringBit;
}

bool TypeTreeReadFromBuffer(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, uint32_t version, bool swap, std::string* outError)
{
    tree.Reset();
    TreeErrors errors{ outError };
    if (cursor > end)
    {
        errors.Report("it starts past the end of its block.");
        return false;
    }
    if (version == SerializedFileFormat::kTypeTreeBlobFirstVersion || version >= SerializedFileFormat::kTypeTreeBlobVersion)
        return ReadBlob(tree, cursor, end, swap, errors);
    NodeReader reader{ cursor, end, swap };
    return ReadNode(tree, 0, reader, version, errors);
}
