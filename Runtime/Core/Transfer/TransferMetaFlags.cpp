// Push and pop of the meta-flag stack.
#include "Runtime/Core/Transfer/TransferMetaFlags.h"

TransferMetaFlags::TransferMetaFlags()
    : m_Current(0)
{
    m_Stack.reserve(4);
    m_Stack.push_back(0);
}

void TransferMetaFlags::Push(uint32_t flags)
{
    m_Current |= flags;
    m_Stack.push_back(m_Current);
}

void TransferMetaFlags::Pop()
{
    // The bottom entry stays: an unpaired pop cannot empty the stack.
    if (m_Stack.size() > 1)
        m_Stack.pop_back();
    m_Current = m_Stack.back();
}
