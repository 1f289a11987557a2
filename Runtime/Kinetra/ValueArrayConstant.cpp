// Creating, copying, destroying and searching value array constants.
#include "Runtime/Kinetra/ValueArrayConstant.h"

#include <cstring>
#include <new>

#include "Runtime/Kinetra/Memory/BlobTransfer.h"

namespace kinetra
{
    // The template bodies live in this source file rather than the header, so a transfer type used
    // elsewhere has to be instantiated from here.
    template<class TransferFunction>
    void ValueConstant::Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_TypeID, "m_TypeID");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Index, "m_Index");
    }

    template<class TransferFunction>
    void ValueArrayConstant::Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TransferBlobArray(transfer, m_ValueArray, "m_ValueArray");
    }

    KINETRA_INSTANTIATE_TRANSFERS(ValueConstant)
    KINETRA_INSTANTIATE_TRANSFERS(ValueArrayConstant)

    bool InitValueArrayConstant(ValueArrayConstant& constant, uint32_t type, uint32_t count, memory::Allocator& allocator)
    {
        // Emptying the record first means that a zero count or a refused allocation leaves it with
        // no entries and no stale pointer.
        constant.m_ValueArray.m_Count = 0;
        constant.m_ValueArray.m_Data.Reset();
        if (count == 0)
            return true;
        void* memory = allocator.Allocate(sizeof(ValueConstant) * count, alignof(ValueConstant));
        if (memory == nullptr)
            return false;
        ValueConstant* entries = static_cast<ValueConstant*>(memory);
        for (uint32_t i = 0; i < count; ++i)
        {
            // The allocator returns raw memory, so each entry is constructed in place, which sets
            // its IDs to 0. The slot can equal the position because all entries share one type and
            // so one list.
            new (entries + i) ValueConstant();
            entries[i].m_Type = type;
            entries[i].m_Index = i;
        }
        constant.m_ValueArray.m_Data.Set(entries);
        constant.m_ValueArray.m_Count = count;
        return true;
    }

    ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator)
    {
        void* memory = allocator.Allocate(sizeof(ValueArrayConstant), alignof(ValueArrayConstant));
        if (memory == nullptr)
            return nullptr;
        ValueArrayConstant* constant = new (memory) ValueArrayConstant();
        if (!InitValueArrayConstant(*constant, type, count, allocator))
        {
            // A failed InitValueArrayConstant leaves no entries behind, so only the record itself
            // has to be given back.
            allocator.Deallocate(constant);
            return nullptr;
        }
        return constant;
    }

    ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant& source, memory::Allocator& allocator)
    {
        const uint32_t count = source.m_ValueArray.m_Data.IsNull() ? 0 : source.m_ValueArray.m_Count;
        // The unset type is a placeholder: the byte copy below overwrites whole entries, type and
        // slot included. That works because an entry is four 32-bit numbers and holds no pointer.
        ValueArrayConstant* copy = CreateValueArrayConstant(kValueTypeUnset, count, allocator);
        if (copy != nullptr && count != 0)
            std::memcpy(copy->m_ValueArray.begin(), source.m_ValueArray.begin(), sizeof(ValueConstant) * count);
        return copy;
    }

    // The entries go first because their address is read from the record. The allocator must be
    // the one that created both.
    void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator)
    {
        if (constant == nullptr)
            return;
        if (!constant->m_ValueArray.m_Data.IsNull())
            allocator.Deallocate(constant->m_ValueArray.begin());
        allocator.Deallocate(constant);
    }

    // Scans in order, so with IDs 5, 9, 9 a search for 9 gives 1. Entries whose ID was never set
    // match a search for 0.
    int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
    {
        if (constant == nullptr)
            return -1;
        const uint32_t count = constant->m_ValueArray.m_Count;
        if (count == 0)
            return -1;
        const ValueConstant* entries = constant->m_ValueArray.begin();
        for (uint32_t i = 0; i < count; ++i)
        {
            if (entries[i].m_ID == id)
                return static_cast<int32_t>(i);
        }
        return -1;
    }

    namespace
    {
        // The product wraps at 32 bits, its upper half is shifted down and XORed with the ID, then
        // the mask cuts the result to a slot. With mask 7, ID 1 gives 0x9E37 ^ 1 = 0x9E36 and slot
        // 6. The mask must be a power of two minus one.
        uint32_t HashID(uint32_t id, uint32_t mask)
        {
            // The IDs are CRCs already; the multiply spreads the low bits the mask keeps.
            return (id * 0x9E3779B1u >> 16 ^ id) & mask;
        }
    }

    bool BuildValueIndexTable(ValueIndexTable& table, const ValueArrayConstant* constant, memory::Allocator& allocator)
    {
        // Releases the slots of an earlier build, so the table must be default-constructed or
        // built before with this same allocator.
        DestroyValueIndexTable(table, allocator);
        // Set before the slots are allocated, so that a refusal still leaves lookups a constant to
        // scan.
        table.m_Constant = constant;
        const uint32_t count = constant != nullptr && !constant->m_ValueArray.m_Data.IsNull() ? constant->m_ValueArray.m_Count : 0;
        if (count == 0)
            return true;
        // At most a quarter full: most lookups then end at their first slot, so the probe loop's
        // exit stays predictable however many names the array has (half full, a lookup among 128
        // names cost half as much again as one among 8, from mispredicted exits).
        uint32_t capacity = 4;
        // Doubling keeps the capacity a power of two, as the mask needs: 3 names ask for 12 slots
        // and get 16.
        while (capacity < count * 4)
            capacity *= 2;
        void* memory = allocator.Allocate(sizeof(ValueIndexTable::Slot) * capacity, alignof(ValueIndexTable::Slot));
        if (memory == nullptr)
            return false;
        ValueIndexTable::Slot* slots = static_cast<ValueIndexTable::Slot*>(memory);
        // Index -1 marks an empty slot. The ID cannot serve as the mark, since 0 is also the ID of
        // an entry that was never named.
        for (uint32_t i = 0; i < capacity; ++i)
            slots[i] = ValueIndexTable::Slot{ 0, -1 };
        const uint32_t mask = capacity - 1;
        const ValueConstant* entries = constant->m_ValueArray.begin();
        for (uint32_t i = 0; i < count; ++i)
        {
            uint32_t at = HashID(entries[i].m_ID, mask);
            // Stops at an empty slot or at the same ID, wrapping past the end. It always ends,
            // because at least three quarters of the slots stay empty.
            while (slots[at].index >= 0 && slots[at].id != entries[i].m_ID)
                at = (at + 1) & mask;
            // A repeated ID keeps its first position.
            if (slots[at].index < 0)
                slots[at] = ValueIndexTable::Slot{ entries[i].m_ID, static_cast<int32_t>(i) };
        }
        table.m_Slots = slots;
        table.m_Mask = mask;
        return true;
    }

    void DestroyValueIndexTable(ValueIndexTable& table, memory::Allocator& allocator)
    {
        if (table.m_Slots != nullptr)
            allocator.Deallocate(table.m_Slots);
        // Forgets the constant as well, so later lookups return -1 instead of scanning it.
        table = ValueIndexTable();
    }

    int32_t FindValueIndex(const ValueIndexTable& table, uint32_t id)
    {
        if (table.m_Slots == nullptr)
            return FindValueIndex(table.m_Constant, id);
        uint32_t at = HashID(id, table.m_Mask);
        // An empty slot proves the ID absent: insertion took the first free slot on this same
        // path, and entries are not removed one by one.
        while (table.m_Slots[at].index >= 0)
        {
            if (table.m_Slots[at].id == id)
                return table.m_Slots[at].index;
            at = (at + 1) & table.m_Mask;
        }
        return -1;
    }
}
