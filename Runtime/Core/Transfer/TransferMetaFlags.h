// The stack of meta flags in effect while a reference walk descends through nested fields.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"

class TransferMetaFlags
{
public:
    TransferMetaFlags();

    // Pushes flags ORed with the current top.
    void Push(uint32_t flags);
    void Pop();
    uint32_t GetCurrent() const { return m_Current; }

private:
    std::vector<uint32_t, LabelAllocator<uint32_t, kMemSerialization>> m_Stack;
    uint32_t m_Current;
};
