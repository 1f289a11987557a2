// The declarations of a value array: each value's ID (CRC-32 of its name), type and slot.
#pragma once

#include <cstdint>

#include "Runtime/Kinetra/Memory/OffsetPtr.h"

namespace kinetra
{
namespace memory
{
    class Allocator;
}

    enum ValueType : uint32_t
    {
        kValueTypeFloat = 1,
        kValueTypeInt = 3,
        kValueTypeBool = 4,
        kValueTypePosition = 6,
        kValueTypeQuaternion = 7,
        kValueTypeScale = 8,
        kValueTypeTrigger = 9,
        kValueTypeUnset = 10,
    };

    struct ValueConstant
    {
        uint32_t m_ID = 0;
        // The type identity of the bound property; carried, not interpreted.
        uint32_t m_TypeID = 0;
        uint32_t m_Type = kValueTypeUnset;
        // Slot within the value array's list of its type (bools and triggers share one list).
        uint32_t m_Index = 0;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
        static const char* GetTypeString() { return "ValueConstant"; }
    };

    struct ValueArrayConstant
    {
        BlobArray<ValueConstant> m_ValueArray;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
        static const char* GetTypeString() { return "ValueArrayConstant"; }
    };

    // count entries of one type with IDs 0 and slots 0, 1, 2, ...; null when the allocator refuses.
    ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator);
    // The same on an existing record (whose entries are not freed); 0 leaves it empty. False when the
    // entries could not be allocated (the record is then empty).
    bool InitValueArrayConstant(ValueArrayConstant& constant, uint32_t type, uint32_t count, memory::Allocator& allocator);
    // Same count, a byte copy of the entries.
    ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant& source, memory::Allocator& allocator);
    // Frees the entries, then the record; null is ignored.
    void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator);

    // Position of the first entry with the ID; -1 for a null or empty constant or an absent ID.
    int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id);

    // The positions of a value array's IDs in an open-addressed table, built once for a constant
    // whose IDs no longer change: a lookup by name then costs a probe or two however many values the
    // array has. It answers as FindValueIndex does; one whose table could not be allocated scans.
    struct ValueIndexTable
    {
        struct Slot
        {
            uint32_t id;
            int32_t index;
        };
        const ValueArrayConstant* m_Constant = nullptr;
        Slot* m_Slots = nullptr;
        uint32_t m_Mask = 0;
    };

    // Builds the table over the constant (which must outlive it); false, leaving a table that scans,
    // when the allocator refuses.
    bool BuildValueIndexTable(ValueIndexTable& table, const ValueArrayConstant* constant, memory::Allocator& allocator);
    // Frees the slots and leaves an empty table.
    void DestroyValueIndexTable(ValueIndexTable& table, memory::Allocator& allocator);
    int32_t FindValueIndex(const ValueIndexTable& table, uint32_t id);
}
