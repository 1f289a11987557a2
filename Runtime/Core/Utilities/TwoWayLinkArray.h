// Links between objects that must know each other's users: every link is stored on both sides,
// each side holding the index of its partner entry, so unlinking is O(1) on both.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/MemLabel.h"

class Object;
class SingleLink;

// Delivered to each linked owner by TwoWayLinkArray::SendMessage.
typedef void (*TwoWayLinkMessage)(Object* receiver, void* data);

class TwoWayLinkArray
{
public:
    // The other side: a TwoWayLinkArray, and the index of the matching entry there; or a SingleLink,
    // marked by index -1. Two words: 8 bytes with 32-bit pointers, 16 with 64-bit ones.
    struct LinkEntry
    {
        void* other;
        int32_t index;
    };

    TwoWayLinkArray(Object* owner, MemLabelId label);
    // Unlinks every partner first, so none is left pointing here.
    ~TwoWayLinkArray();
    TwoWayLinkArray(const TwoWayLinkArray&) = delete;
    TwoWayLinkArray& operator=(const TwoWayLinkArray&) = delete;

    Object* GetOwner() const { return m_Owner; }
    size_t GetCount() const { return m_Count; }
    const LinkEntry& GetLink(size_t index) const { return m_Links[index]; }

    // Uses storage the array does not own while it fits; growing past it moves to owned storage and
    // the old block is never freed here. Only for an empty array.
    void UseExternalStorage(LinkEntry* storage, uint32_t capacity);

    // Appends (b, its new entry) to a and (a, its new entry) to b.
    static void Link(TwoWayLinkArray& a, TwoWayLinkArray& b);
    // Drops one entry, moving the last into its place and telling that entry's partner the new
    // index. The removed entry's own partner is the caller's to update. Out of range does nothing.
    static void RemoveAt(TwoWayLinkArray& array, size_t index);
    // Unlinks every partner (a single link becomes unlinked, an array loses its matching entry),
    // then releases the storage.
    static void Clear(TwoWayLinkArray& array);
    // Delivers the message to the owner of each partner, last entry first; entries removed by a
    // delivery are neither visited twice nor skipped wrongly.
    static void SendMessage(TwoWayLinkArray& array, TwoWayLinkMessage message, void* data);

private:
    friend class SingleLink;

    static const uint32_t kExternalStorageBit = 0x80000000u;

    uint32_t Capacity() const { return m_Capacity & ~kExternalStorageBit; }
    bool OwnsStorage() const { return (m_Capacity & kExternalStorageBit) == 0; }
    // Appends one entry, doubling the capacity when full (1 at first); returns its index.
    int32_t Append(void* other, int32_t index);
    void ReleaseStorage();

    Object* m_Owner;
    LinkEntry* m_Links;
    uint32_t m_Count;
    uint32_t m_Capacity;
    MemLabelId m_Label;
};

// One side of a link that points into exactly one TwoWayLinkArray.
class SingleLink
{
public:
    explicit SingleLink(Object* owner);
    ~SingleLink();
    SingleLink(const SingleLink&) = delete;
    SingleLink& operator=(const SingleLink&) = delete;

    Object* GetOwner() const { return m_Owner; }
    TwoWayLinkArray* GetArray() const { return m_Array; }
    int32_t GetIndex() const { return m_Index; }
    bool IsLinked() const { return m_Array != nullptr; }

    // Unlinks first, then links into array.
    static void Set(SingleLink& link, TwoWayLinkArray& array);
    // When linked, removes its entry from the array; afterwards (null, -1).
    static void Clear(SingleLink& link);

private:
    friend class TwoWayLinkArray;

    Object* m_Owner;
    TwoWayLinkArray* m_Array;
    int32_t m_Index;
};
