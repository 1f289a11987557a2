// Block cutting, written-byte collection and the layout-driven byte swapper of the serialization tests.
#include "tests/Runtime/Serialize/SerializeTestSupport.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Serialize/TransferOptions.h"
#include "Runtime/Serialize/TypeTreeIterator.h"

namespace
{
    std::vector<const uint8_t*> PointersOf(const std::vector<std::vector<uint8_t>>& storage)
    {
        std::vector<const uint8_t*> pointers;
        for (const std::vector<uint8_t>& block : storage)
            pointers.push_back(block.data());
        return pointers;
    }

    std::vector<std::vector<uint8_t>> Cut(const std::vector<uint8_t>& bytes, size_t blockSize)
    {
        std::vector<std::vector<uint8_t>> blocks;
        for (size_t at = 0; at < bytes.size(); at += blockSize)
        {
            // Every block gets its full size, so a read past the valid bytes would show as garbage
            // rather than crash quietly.
            std::vector<uint8_t> block(blockSize, 0xCD);
            std::copy(bytes.begin() + at, bytes.begin() + std::min(bytes.size(), at + blockSize), block.begin());
            blocks.push_back(std::move(block));
        }
        return blocks;
    }

    void SwapAt(std::vector<uint8_t>& bytes, size_t position, size_t width)
    {
        if (position + width <= bytes.size())
            std::reverse(bytes.begin() + position, bytes.begin() + position + width);
    }

    void SwapNode(const TypeTreeIterator& node, std::vector<uint8_t>& bytes, size_t& position)
    {
        const TypeTreeNode& stored = node.GetNode();
        TypeTreeIterator child = node.FirstChild();
        if (stored.m_IsArray != 0)
        {
            uint32_t count = 0;
            if (position + 4 <= bytes.size())
                std::memcpy(&count, bytes.data() + position, 4);
            SwapAt(bytes, position, 4);
            position += 4;
            const TypeTreeIterator element = child.NextSibling();
            for (uint32_t i = 0; i < count && position < bytes.size(); ++i)
                SwapNode(element, bytes, position);
        }
        else if (child.IsNull())
        {
            const size_t width = static_cast<size_t>(stored.m_ByteSize);
            if (width == 2 || width == 4 || width == 8)
                SwapAt(bytes, position, width);
            position += width;
        }
        else
        {
            for (; !child.IsNull(); child = child.NextSibling())
                SwapNode(child, bytes, position);
        }
        if ((stored.m_MetaFlag & kAlignBytesFlag) != 0)
            position = (position + 3) & ~size_t(3);
    }
}

ByteBlocks::ByteBlocks(const std::vector<uint8_t>& bytes, size_t blockSize)
    : m_Storage(Cut(bytes, blockSize))
    , m_Pointers(PointersOf(m_Storage))
    , m_Cacher(m_Pointers.data(), bytes.size(), blockSize)
{
}

std::vector<uint8_t> PatternBytes(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>((i * 131 + (i >> 8) * 7 + seed * 29) & 0xFF);
    return bytes;
}

std::vector<uint8_t> CollectWrittenBytes(const BlockMemoryCacheWriter& writer)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(writer.GetLength()));
    const size_t blockSize = writer.GetBlockSize();
    for (size_t at = 0; at < bytes.size(); at += blockSize)
        std::memcpy(bytes.data() + at, writer.GetBlocks()[at / blockSize], std::min(blockSize, bytes.size() - at));
    return bytes;
}

std::vector<uint8_t> SwapStreamByTypeTree(const TypeTree& tree, const std::vector<uint8_t>& littleEndian)
{
    std::vector<uint8_t> swapped = littleEndian;
    size_t position = 0;
    SwapNode(tree.Root(), swapped, position);
    return swapped;
}
