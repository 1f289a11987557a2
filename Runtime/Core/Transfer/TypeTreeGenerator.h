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

    TypeTree& m_Tree;
    uint32_t m_Options;
    const uint8_t* m_ObjectStart;
    size_t m_ObjectSize;
    const uint8_t* m_ScriptStart;
    size_t m_ScriptSize;
    int32_t m_NextIndex;
    bool m_TypelessData;
    // The chain of open nodes from the root to the active one; the nodes' parents without a scan.
    std::vector<int32_t, LabelAllocator<int32_t, kMemTypeTree>> m_Active;
};
