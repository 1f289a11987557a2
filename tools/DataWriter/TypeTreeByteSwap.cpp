// The layout-driven byte swapper: walks the tree's nodes over the stream as the streamed layout
// rule places them (arrays as a count and elements, zero padding after aligned fields).
#include "tools/DataWriter/TypeTreeByteSwap.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Transfer/SwapEndian.h"
#include "Runtime/Core/Transfer/TransferOptions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeIterator.h"

namespace
{
    // One forward pass over the stream. The position is passed by reference through the recursion,
    // so each node starts where the one before it ended.
    struct SwapWalk
    {
        std::vector<uint8_t>& bytes;
        bool countsAreNative;

        bool SwapAt(size_t position, size_t width)
        {
            // Compares against what is left instead of adding position and width, a sum that could
            // wrap around.
            if (position > bytes.size() || width > bytes.size() - position)
                return false;
            std::reverse(bytes.begin() + static_cast<std::ptrdiff_t>(position), bytes.begin() + static_cast<std::ptrdiff_t>(position + width));
            return true;
        }

        // Handles one node and moves the position past it: an array is a count and repeated
        // elements, a node without children is a value, and any other node is its children in
        // order. False stops the whole walk, with the values before that point already reversed.
        bool Node(const TypeTreeIterator& node, size_t& position)
        {
            const TypeTreeNode& stored = node.GetNode();
            TypeTreeIterator child = node.FirstChild();
            if (stored.m_IsArray != 0)
            {
                uint32_t count = 0;
                if (position > bytes.size() || bytes.size() - position < 4)
                    return false;
                // The count has to be read before SwapAt reverses it. When swapping back on a
                // little-endian machine, a count of 3 is stored as 00 00 00 03, loads as
                // 0x03000000 and is turned into 3 by the swap below.
                std::memcpy(&count, bytes.data() + position, 4);
                if (!countsAreNative)
                    count = SwapEndianBytes32(count);
                SwapAt(position, 4);
                position += 4;
                // An array node's first child describes the count, which was handled above; the
                // second describes the element and is walked again for each one.
                const TypeTreeIterator element = child.IsNull() ? TypeTreeIterator() : child.NextSibling();
                if (element.IsNull() && count != 0)
                    return false;
                // A fixed-size element of at least one byte each cannot be more than what is left.
                for (uint32_t i = 0; i < count; ++i)
                {
                    if (position >= bytes.size())
                        return false;
                    if (!Node(element, position))
                        return false;
                }
            }
            else if (child.IsNull())
            {
                if (stored.m_ByteSize < 0)
                    return false;
                const size_t width = static_cast<size_t>(stored.m_ByteSize);
                if (position > bytes.size() || width > bytes.size() - position)
                    return false;
                // Single bytes have no order to reverse, and leaves of other widths are stepped
                // over unchanged.
                if (width == 2 || width == 4 || width == 8)
                    SwapAt(position, width);
                position += width;
            }
            else
            {
                for (; !child.IsNull(); child = child.NextSibling())
                {
                    if (!Node(child, position))
                        return false;
                }
            }
            // Padding is measured from the start of the stream and applies to arrays and
            // structures as well as values: position 5 moves to 8, while 8 stays. The result may
            // lie past the end, which is why the checks above test the position first.
            if ((stored.m_MetaFlag & kAlignBytesFlag) != 0)
                position = (position + 3) & ~size_t(3);
            return true;
        }
    };
}

bool SwapStreamInPlace(const TypeTree& tree, std::vector<uint8_t>& bytes, bool countsAreNative)
{
    SwapWalk walk{ bytes, countsAreNative };
    size_t position = 0;
    // Bytes left over after the root node are neither changed nor reported.
    return walk.Node(tree.Root(), position);
}

std::vector<uint8_t> SwapStreamByTypeTree(const TypeTree& tree, const std::vector<uint8_t>& littleEndian)
{
    std::vector<uint8_t> swapped = littleEndian;
    SwapStreamInPlace(tree, swapped, true);
    return swapped;
}
