// Object references of the converting read.
#include "Runtime/Serialize/ConvertingReadTransfer.h"

#include "Runtime/Core/BaseClasses/CommonString.h"
#include "Runtime/Core/BaseClasses/PersistentObjectBridge.h"
#include "Runtime/Serialize/TransferOptions.h"

namespace
{
    // Reads one member of a reference by name; false when it is not stored.
    template<class T>
    bool ReadReferenceMember(ConvertingRead& transfer, T& value, const char* name, const char* typeName)
    {
        ConversionFunction converter = nullptr;
        const int result = transfer.BeginTransfer(name, typeName, &converter, false);
        if (result == ConvertingRead::kNotFound)
            return false;
        if (result == ConvertingRead::kNeedConversion)
        {
            if (converter != nullptr)
                converter(&value, transfer);
        }
        else
        {
            transfer.ReadActiveValue(value);
        }
        transfer.EndTransfer();
        return true;
    }
}

void ConvertingReadTransfer::TransferPPtr(int32_t& instanceID)
{
    int32_t fileID = 0;
    int64_t pathID = 0;
    const bool hasFileID = ReadReferenceMember(*this, fileID, "m_FileID", CommonString::kLiteral_int);
    const bool hasPathID = ReadReferenceMember(*this, pathID, "m_PathID", CommonString::kLiteral_SInt64);
    // A reference stored with neither member keeps what it held, like any absent field.
    if (!hasFileID && !hasPathID)
        return;
    instanceID = (GetFlags() & kReadWriteFromSerializedFile) != 0 ? PersistentIDToInstanceID(fileID, pathID) : fileID;
}
