// A type tree as one line per node, "<depth> <name> <type>" with " align" for nodes that carry the
// align flag, so a test can state a manager's stored layout as a table.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Core/Transfer/TransferOptions.h"
#include "Runtime/Core/Transfer/TypeTree.h"

inline std::vector<std::string> TypeTreeLines(const TypeTree& tree)
{
    std::vector<std::string> lines;
    for (const TypeTreeNode& node : tree.Nodes())
    {
        std::string line = std::to_string(node.m_Depth) + " " + tree.GetString(node.m_NameStrOffset) + " " + tree.GetString(node.m_TypeStrOffset);
        if ((node.m_MetaFlag & kAlignBytesFlag) != 0)
            line += " align";
        lines.push_back(line);
    }
    return lines;
}
