// Two-way link bookkeeping: both sides always agree on where their partner entry is.
#include "Runtime/Core/Utilities/TwoWayLinkArray.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryMacros.h"

TwoWayLinkArray::TwoWayLinkArray(Object* owner, MemLabelId label)
    : m_Owner(owner)
    , m_Links(nullptr)
    , m_Count(0)
    , m_Capacity(0)
    , m_Label(label)
{
}

TwoWayLinkArray::~TwoWayLinkArray()
{
    Clear(*this);
}

void TwoWayLinkArray::UseExternalStorage(LinkEntry* storage, uint32_t capacity)
{
    if (m_Count != 0 || storage == nullptr || capacity == 0)
        return;
    ReleaseStorage();
    m_Links = storage;
    m_Capacity = (capacity & ~kExternalStorageBit) | kExternalStorageBit;
}

int32_t TwoWayLinkArray::Append(void* other, int32_t index)
{
    if (m_Count == Capacity())
    {
        const uint32_t newCapacity = m_Count == 0 ? 1 : m_Count * 2;
        LinkEntry* links = static_cast<LinkEntry*>(ORVIX_MALLOC(m_Label, newCapacity * sizeof(LinkEntry)));
        if (m_Count != 0)
            std::memcpy(links, m_Links, m_Count * sizeof(LinkEntry));
        ReleaseStorage();
        m_Links = links;
        m_Capacity = newCapacity;
    }
    m_Links[m_Count].other = other;
    m_Links[m_Count].index = index;
    return static_cast<int32_t>(m_Count++);
}

void TwoWayLinkArray::ReleaseStorage()
{
    if (OwnsStorage() && m_Links != nullptr)
        ORVIX_FREE(m_Label, m_Links);
    m_Links = nullptr;
    m_Capacity = 0;
}

void TwoWayLinkArray::Link(TwoWayLinkArray& a, TwoWayLinkArray& b)
{
    // Both entries' positions are known before either is written; for a self-link the second entry
    // lands right after the first.
    const int32_t indexInA = static_cast<int32_t>(a.m_Count);
    const int32_t indexInB = &a == &b ? indexInA + 1 : static_cast<int32_t>(b.m_Count);
    a.Append(&b, indexInB);
    b.Append(&a, indexInA);
}

void TwoWayLinkArray::RemoveAt(TwoWayLinkArray& array, size_t index)
{
    if (index >= array.m_Count)
        return;
    const size_t last = array.m_Count - 1;
    if (index != last)
    {
        const TwoWayLinkArray::LinkEntry moved = array.m_Links[last];
        array.m_Links[index] = moved;
        if (moved.index == -1)
            static_cast<SingleLink*>(moved.other)->m_Index = static_cast<int32_t>(index);
        else
            static_cast<TwoWayLinkArray*>(moved.other)->m_Links[moved.index].index = static_cast<int32_t>(index);
    }
    --array.m_Count;
}

void TwoWayLinkArray::Clear(TwoWayLinkArray& array)
{
    // Walking from the end: a partner's RemoveAt may only rewrite the index word of our entries,
    // and a self-link's second entry is removed here before the walk reaches it.
    while (array.m_Count != 0)
    {
        const TwoWayLinkArray::LinkEntry link = array.m_Links[array.m_Count - 1];
        --array.m_Count;
        if (link.index == -1)
        {
            SingleLink* single = static_cast<SingleLink*>(link.other);
            single->m_Array = nullptr;
            single->m_Index = -1;
        }
        else
        {
            RemoveAt(*static_cast<TwoWayLinkArray*>(link.other), static_cast<size_t>(link.index));
        }
    }
    array.ReleaseStorage();
}

void TwoWayLinkArray::SendMessage(TwoWayLinkArray& array, TwoWayLinkMessage message, void* data)
{
    // The next index is one below the smaller of the current count and the last index visited, so
    // it stays inside the array however many entries a delivery removed.
    size_t next = array.m_Count;
    while (next != 0)
    {
        const size_t at = next - 1;
        const TwoWayLinkArray::LinkEntry link = array.m_Links[at];
        Object* receiver = link.index == -1 ? static_cast<SingleLink*>(link.other)->m_Owner : static_cast<TwoWayLinkArray*>(link.other)->m_Owner;
        message(receiver, data);
        next = at < array.m_Count ? at : array.m_Count;
    }
}

SingleLink::SingleLink(Object* owner)
    : m_Owner(owner)
    , m_Array(nullptr)
    , m_Index(-1)
{
}

SingleLink::~SingleLink()
{
    Clear(*this);
}

void SingleLink::Set(SingleLink& link, TwoWayLinkArray& array)
{
    Clear(link);
    link.m_Array = &array;
    link.m_Index = array.Append(&link, -1);
}

void SingleLink::Clear(SingleLink& link)
{
    if (link.m_Array == nullptr)
        return;
    TwoWayLinkArray::RemoveAt(*link.m_Array, static_cast<size_t>(link.m_Index));
    link.m_Array = nullptr;
    link.m_Index = -1;
}
