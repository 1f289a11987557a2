// Moving through the flat depth-first node array of a type tree.
#include "Runtime/Core/Transfer/TypeTreeIterator.h"

#include "Runtime/Core/Transfer/TypeTree.h"

TypeTreeIterator::TypeTreeIterator(const TypeTree* tree, size_t index)
    : m_Tree(tree != nullptr && index < tree->Nodes().size() ? tree : nullptr)
    , m_Index(m_Tree != nullptr ? index : 0)
{
}

const TypeTreeNode& TypeTreeIterator::GetNode() const
{
    return m_Tree->Nodes()[m_Index];
}

const char* TypeTreeIterator::Name() const
{
    return m_Tree != nullptr ? m_Tree->GetString(GetNode().m_NameStrOffset) : "";
}

const char* TypeTreeIterator::Type() const
{
    return m_Tree != nullptr ? m_Tree->GetString(GetNode().m_TypeStrOffset) : "";
}

TypeTreeIterator TypeTreeIterator::FirstChild() const
{
    if (m_Tree == nullptr)
        return TypeTreeIterator();
    const TypeTree::NodeArray& nodes = m_Tree->Nodes();
    const size_t next = m_Index + 1;
    if (next < nodes.size() && nodes[next].m_Depth == nodes[m_Index].m_Depth + 1)
        return TypeTreeIterator(m_Tree, next);
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::NextSibling() const
{
    if (m_Tree == nullptr)
        return TypeTreeIterator();
    const TypeTree::NodeArray& nodes = m_Tree->Nodes();
    const uint8_t depth = nodes[m_Index].m_Depth;
    for (size_t i = m_Index + 1; i < nodes.size(); ++i)
    {
        if (nodes[i].m_Depth == depth)
            return TypeTreeIterator(m_Tree, i);
        if (nodes[i].m_Depth < depth)
            break;
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Parent() const
{
    if (m_Tree == nullptr)
        return TypeTreeIterator();
    const TypeTree::NodeArray& nodes = m_Tree->Nodes();
    const uint8_t depth = nodes[m_Index].m_Depth;
    for (size_t i = m_Index; i-- > 0;)
    {
        if (nodes[i].m_Depth + 1 == depth)
            return TypeTreeIterator(m_Tree, i);
        if (nodes[i].m_Depth < depth)
            break;
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::LastChild() const
{
    TypeTreeIterator child = FirstChild();
    if (child.IsNull())
        return child;
    for (TypeTreeIterator next = child.NextSibling(); !next.IsNull(); next = next.NextSibling())
        child = next;
    return child;
}

uint32_t TypeTreeIterator::ByteOffset() const
{
    return m_Tree != nullptr ? m_Tree->GetByteOffset(m_Index) : TypeTree::kNoByteOffset;
}
