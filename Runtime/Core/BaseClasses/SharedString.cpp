// Shared name texts over the common-string block and counted heap blocks.
#include "Runtime/Core/BaseClasses/SharedString.h"

#include <cstring>

#include "Runtime/Core/BaseClasses/CommonString.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    const size_t kHeaderSize = sizeof(uint32_t);

    // The header holds the label in 16 bits; a label that does not fit is replaced for both the
    // allocation and the free, so the two always agree.
    MemLabelId StorableLabel(MemLabelId label)
    {
        return label >= 0 && label <= 0xFFFF ? label : kMemString;
    }

    uint32_t* HeaderOf(const char* chars)
    {
        return reinterpret_cast<uint32_t*>(const_cast<char*>(chars) - kHeaderSize);
    }

    void Retain(const char* chars)
    {
        uint32_t* header = HeaderOf(chars);
        uint32_t current = __atomic_load_n(header, __ATOMIC_SEQ_CST);
        for (;;)
        {
            if ((current & 0xFFFF) == SharedString::kMaxRefCount)
                return;
            if (__atomic_compare_exchange_n(header, &current, current + 1, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
                return;
        }
    }

    // True when this was the last reference and the block is to be freed.
    bool Drop(const char* chars, MemLabelId& label)
    {
        uint32_t* header = HeaderOf(chars);
        uint32_t current = __atomic_load_n(header, __ATOMIC_SEQ_CST);
        for (;;)
        {
            uint32_t count = current & 0xFFFF;
            if (count == SharedString::kMaxRefCount || count == 0)
                return false;
            if (__atomic_compare_exchange_n(header, &current, current - 1, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
            {
                label = static_cast<MemLabelId>(current >> 16);
                return count == 1;
            }
        }
    }
}

SharedString::SharedString()
    : m_Chars(Empty)
{
}

SharedString::SharedString(const SharedString& other)
    : m_Chars(nullptr)
{
    Assign(other);
}

SharedString& SharedString::operator=(const SharedString& other)
{
    Assign(other);
    return *this;
}

SharedString::~SharedString()
{
    Release();
}

bool SharedString::IsBuiltIn() const
{
    return m_Chars != nullptr && CommonString::IsInBlock(m_Chars);
}

bool SharedString::IsHeap() const
{
    return m_Chars != nullptr && !CommonString::IsInBlock(m_Chars);
}

uint32_t SharedString::GetRefCount() const
{
    if (!IsHeap())
        return 0;
    return __atomic_load_n(HeaderOf(m_Chars), __ATOMIC_SEQ_CST) & 0xFFFF;
}

void SharedString::Release()
{
    if (IsHeap())
    {
        MemLabelId label = kMemString;
        if (Drop(m_Chars, label))
            FreeLabeled(HeaderOf(m_Chars), label);
    }
    m_Chars = nullptr;
}

void SharedString::Clear()
{
    Release();
    m_Chars = Empty;
}

void SharedString::Assign(const SharedString& other)
{
    // Take the new reference before dropping the old one: assigning a string to itself (or to a
    // copy holding the only other reference) must not free the block first.
    const char* chars = other.m_Chars;
    if (chars != nullptr && !CommonString::IsInBlock(chars))
        Retain(chars);
    Release();
    m_Chars = chars;
}

void SharedString::AssignChars(const char* text, MemLabelId label)
{
    if (text == nullptr)
    {
        Clear();
        return;
    }
    // The new value is built before the old one is released: text may point into our own block.
    const char* chars = CommonString::Find(text);
    if (chars == nullptr)
    {
        size_t length = strlen(text);
        MemLabelId storedLabel = StorableLabel(label);
        char* block = static_cast<char*>(AllocateLabeled(length + kHeaderSize + 1, 16, storedLabel, kAllocateOptionNone, __FILE__, __LINE__));
        *reinterpret_cast<uint32_t*>(block) = (static_cast<uint32_t>(storedLabel) << 16) | 1u;
        memcpy(block + kHeaderSize, text, length + 1);
        chars = block + kHeaderSize;
    }
    Release();
    m_Chars = chars;
}
