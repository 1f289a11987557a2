// The non-template operations of the converting read: finds each field the code asks for by name in
// the type tree stored with the data, so data written under an older layout still reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Transfer/BlobAllocatorSlot.h"
#include "Runtime/Core/Transfer/CachedReader.h"
#include "Runtime/Core/Transfer/SwapEndian.h"
#include "Runtime/Core/Transfer/TypeTreeIterator.h"

class ConvertingRead;

// Reads the active stored field into a value of the wanted type; false when it could not.
typedef bool (*ConversionFunction)(void* data, ConvertingRead& transfer);

class ConvertingRead : public BlobAllocatorSlot
{
public:
    // BeginTransfer results.
    enum
    {
        kNotFound = 0,
        kMatchesType = 1,
        // Same type, fixed size and nothing aligned inside: elements may be read as one block.
        kFastPathMatchesType = 2,
        kNeedConversion = -1,
    };

    ConvertingRead();
    ~ConvertingRead();
    ConvertingRead(const ConvertingRead&) = delete;
    ConvertingRead& operator=(const ConvertingRead&) = delete;

    // The stored tree must outlive the read. The caller then opens the returned reader on the same
    // range with CachedReader::InitRead.
    CachedReader& SetupRead(const TypeTreeIterator& storedRoot, uint64_t position, uint64_t size, uint32_t options, MemLabelId label);
    CachedReader& GetCachedReader() { return m_Reader; }

    uint32_t GetFlags() const { return m_Options; }
    MemLabelId GetMemLabel() const { return m_Label; }
    int32_t GetUserData() const { return m_UserData; }
    void SetUserData(int32_t userData) { m_UserData = userData; }
    bool ConvertEndianess() const { return m_SwapBytes; }

    // Finds the stored field `name` inside the active one and makes it active (except on kNotFound,
    // after which the caller keeps its value and does not call EndTransfer). On kNeedConversion the
    // out converter, when given, is the one registered for (stored type, typeName), or null.
    int BeginTransfer(const char* name, const char* typeName, ConversionFunction* outConverter, bool acceptAnyType);
    void EndTransfer();
    // kNotFound when the array is absent (outSize unchanged); else kMatchesType with the element
    // count, already checked against what the stream can hold.
    int BeginArrayTransfer(const char* name, const char* typeName, int32_t& outSize);
    void EndArrayTransfer();

    void SetVersion(int16_t version);
    bool IsCurrentVersion() const;
    bool IsStoredVersion(int version) const;
    bool IsStoredVersionAtMost(int version) const;
    // Replaces the code type name of the active field, so renames registered under it apply.
    void SetActiveTypeName(const char* name);
    // Set by EndTransfer, cleared by BeginTransfer.
    bool DidReadLastField() const { return m_FieldEnded; }

    // The byte count of a raw block stored as "TypelessData"; 0 when absent.
    void TransferTypeless(uint32_t* byteSize, const char* name, uint32_t metaFlags = 0);
    // The block's bytes; nothing for size 0 or a null destination.
    void TransferTypelessData(uint32_t byteSize, void* destination);

    // "m_FileID" and "m_PathID" by name; with kReadWriteFromSerializedFile the pair becomes an
    // instance ID through the persistent manager, otherwise the file ID is the instance ID.
    void TransferPPtr(int32_t& instanceID);

    // Advances a position over the data of a stored field.
    void SkipField(const TypeTreeIterator& node, uint64_t& position, bool swap);

    // The active stored field and where its data starts.
    const TypeTreeIterator& GetActiveNode() const;
    uint64_t GetActivePosition() const;
    // The stored byte size of the active field; -1 when it varies.
    int32_t GetActiveByteSize() const;
    // The active field's value as stored, in the native byte order.
    template<class T>
    void ReadActiveValue(T& value)
    {
        value = T();
        m_Reader.ReadAt(value, GetActivePosition());
        if (m_SwapBytes)
            SwapEndianBytes(value);
    }
    // Checks `count` elements of the active array against what the stream holds; false (logged)
    // when they cannot fit.
    bool CheckActiveArrayCount(int32_t count);
    // Moves the active array back to its first element.
    void RewindActiveArray();

private:
    struct FieldRecord
    {
        TypeTreeIterator node;
        const char* codeTypeName;
        uint64_t position;
        int32_t expectedVersion;
        uint64_t nextChildPosition;
        TypeTreeIterator nextChild;
    };

    struct ArrayRecord
    {
        int32_t index;
        uint64_t cachedPosition;
        int32_t cachedIndex;
        // The field record of the array node this record counts the elements of.
        size_t fieldDepth;
    };

    // The innermost array record when it belongs to the active field, else null.
    ArrayRecord* ActiveArrayOf(size_t fieldDepth);

    bool MatchesRenamedField(const char* storedName, const char* codeTypeName, const char* name) const;
    // Pushes the record of a matched stored child and computes the result.
    int PushField(const TypeTreeIterator& node, uint64_t position, const char* typeName, ConversionFunction* outConverter, bool acceptAnyType);
    void SkipFieldInternal(const TypeTreeIterator& node, uint64_t& position, bool swap);

    uint32_t m_Options;
    int32_t m_UserData;
    MemLabelId m_Label;
    bool m_SwapBytes;
    bool m_FieldEnded;
    CachedReader m_Reader;
    uint64_t m_StartPosition;
    uint64_t m_Size;
    TypeTreeIterator m_StoredRoot;
    uint64_t m_TypelessDataPosition;
    std::vector<FieldRecord, LabelAllocator<FieldRecord, kMemTempAlloc>> m_Fields;
    std::vector<ArrayRecord, LabelAllocator<ArrayRecord, kMemTempAlloc>> m_Arrays;
};
