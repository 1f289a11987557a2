// Builds the type tree of an object's current layout as its transfer function names the fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Transfer/BlobAllocatorSlot.h"

class TypeTree;

class TypeTreeGenerator : public BlobAllocatorSlot
{
public:
    // The native object's address and size let nodes record where their values live.
    TypeTreeGenerator(TypeTree& tree, uint32_t options, const void* objectStart, size_t objectSize);
    TypeTreeGenerator(const TypeTreeGenerator&) = delete;
    TypeTreeGenerator& operator=(const TypeTreeGenerator&) = delete;

    // For a script behaviour: values inside the script object record their offset with the script bit.
    void SetScriptData(const void* scriptStart, size_t scriptSize);

    // For a layout generated with kGenerateForComparison to be compared with `expected`, a stored
    // tree whose root is its first node (ignored without that option): as a node is begun, its
    // depth and names are checked against the expected node at the same place, and names are
    // kept in the buffer only from the first node that differs on (the nodes before it take the
    // expected nodes' texts, which are their own). Until then the nodes' string offsets are unset:
    // ask TextsDeferred() and call KeepTexts() before reading them.
    void SetExpectedLayout(const TypeTree& expected);
    // Whether names were checked instead of kept: a node was begun, and every node begun so far has
    // its names equal to the expected node's and its place inside the expected root's subtree, at
    // the same depth below the root. (A tree in which nothing was begun keeps its root as reset.)
    bool TextsDeferred() const { return m_Expected != nullptr && m_Begun; }
    // Stores the names of the nodes that were only checked, and stops checking.
    void KeepTexts();
    // The number of nodes of the expected root's subtree, the root included.
    size_t GetExpectedNodeCount() const { return m_ExpectedCount; }

    // Adds a child of the active node (the root when there is none) and makes it active.
    void BeginTransfer(const char* name, const char* typeName, const void* valueAddress, uint32_t metaFlags);
    // Makes the parent active, folding the child's byte size and align state into it.
    void EndTransfer();
    void EndTransferVariableSize();
    // Begins an array node with its "size" child; the caller describes one element named "data".
    void BeginArrayTransfer(const char* name, const char* typeName, const void* sizeAddress, uint32_t metaFlags);
    void SetVersion(int16_t version);
    void SetActiveByteSize(int32_t byteSize);
    // Marks the last child of the active node as aligning.
    void Align();
    // A raw byte block: an array of type "TypelessData" with "UInt8" elements, aligned.
    void TransferTypeless(const void* sizeAddress, const char* name, uint32_t metaFlags = 0);
    void TransferTypelessData(uint32_t size, const void* data);
    // A reference's children: "m_FileID" ("int", 4 bytes) and "m_PathID" ("SInt64", 8 bytes).
    void TransferPPtr(int32_t& instanceID);

    uint32_t GetFlags() const { return m_Options; }
    TypeTree& GetTree() { return m_Tree; }
    // Index of the active node, or -1 before the root and after it ended.
    int32_t GetActiveNodeIndex() const { return m_Active.empty() ? -1 : m_Active.back(); }

private:
    void RecordByteOffset(size_t nodeIndex, const void* valueAddress);
    // Whether the node just placed at `index`, at `depth`, agrees with the expected node there by
    // depth and names.
    bool AgreesWithExpected(size_t index, uint8_t depth, const char* name, const char* typeName) const;
    // The expected tree's text at a string offset, as its GetString gives it.
    const char* ExpectedText(uint32_t offset) const;
    // KeepTexts for every node but the one at `skipped`, which is being begun with its own names.
    void KeepTextsExcept(size_t skipped);

    TypeTree& m_Tree;
    uint32_t m_Options;
    const uint8_t* m_ObjectStart;
    size_t m_ObjectSize;
    const uint8_t* m_ScriptStart;
    size_t m_ScriptSize;
    int32_t m_NextIndex;
    bool m_TypelessData;
    bool m_Begun;
    const TypeTree* m_Expected;
    // The expected tree's own strings, which stay put while it is compared with.
    const char* m_ExpectedStrings;
    size_t m_ExpectedStringsSize;
    size_t m_ExpectedCount;
    uint8_t m_ExpectedRootDepth;
    // The chain of open nodes from the root to the active one; the nodes' parents without a scan.
    std::vector<int32_t, LabelAllocator<int32_t, kMemTypeTree>> m_Active;
};
