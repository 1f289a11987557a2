// A position in a TypeTree: the tree and a node index, with moves to parent, children and siblings.
#pragma once

#include <cstddef>
#include <cstdint>

class TypeTree;
struct TypeTreeNode;

class TypeTreeIterator
{
public:
    TypeTreeIterator() : m_Tree(nullptr), m_Index(0) {}
    TypeTreeIterator(const TypeTree* tree, size_t index);

    bool IsNull() const { return m_Tree == nullptr; }
    const TypeTree* GetTree() const { return m_Tree; }
    size_t GetIndex() const { return m_Index; }
    const TypeTreeNode& GetNode() const;

    const char* Name() const;
    const char* Type() const;
    // The next node when it is one level deeper, else null.
    TypeTreeIterator FirstChild() const;
    // The next node of the same depth, stopping at the first shallower node.
    TypeTreeIterator NextSibling() const;
    // The nearest earlier node one level up; null at the root.
    TypeTreeIterator Parent() const;
    TypeTreeIterator LastChild() const;
    // Offset of the field's value in the native object (or, with the script bit, its script data).
    uint32_t ByteOffset() const;

    bool operator==(const TypeTreeIterator& other) const { return m_Tree == other.m_Tree && m_Index == other.m_Index; }
    bool operator!=(const TypeTreeIterator& other) const { return !(*this == other); }

private:
    const TypeTree* m_Tree;
    size_t m_Index;
};
