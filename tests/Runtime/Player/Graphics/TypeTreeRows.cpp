// Type trees as rows of text for the settings tests.
#include "tests/Runtime/Player/Graphics/TypeTreeRows.h"

#include <cstdio>

#include "Runtime/Core/Transfer/TransferOptions.h"
#include "Runtime/Core/Transfer/TypeTree.h"

std::vector<std::string> TypeTreeRows(const TypeTree& tree)
{
    std::vector<std::string> rows;
    for (const TypeTreeNode& node : tree.Nodes())
    {
        const uint32_t alignBits = kAlignBytesFlag | kAnyChildUsesAlignBytesFlag;
        char text[256];
        std::snprintf(text, sizeof(text), "%d %s %s v%d %d 0x%x%s%s", node.m_Depth, tree.GetString(node.m_NameStrOffset),
            tree.GetString(node.m_TypeStrOffset), node.m_Version, node.m_ByteSize, node.m_MetaFlag & ~alignBits,
            (node.m_MetaFlag & kAlignBytesFlag) != 0 ? " align" : "", (node.m_MetaFlag & kAnyChildUsesAlignBytesFlag) != 0 ? " childAligns" : "");
        rows.push_back(text);
    }
    return rows;
}
