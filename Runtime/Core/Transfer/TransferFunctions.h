// Every transfer kind, and the macros that give an Object class its six serialization entry points
// from its one Transfer function. Include it only where a class's entry points are defined.
#pragma once

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/ConvertingReadTransfer.h"
#include "Runtime/Core/Transfer/RemapPPtrsTransfer.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"

// In the class's source file: each entry point runs Class::Transfer inside the root "Base", typed
// with the class name.
#define ORVIX_IMPLEMENT_OBJECT_TRANSFERS(Class)                                                                                         \
    void Class::VirtualRedirectTransfer(BinaryWriteTransfer& transfer) { transfer.TransferRoot(*this, Class::kClassName); }          \
    void Class::VirtualRedirectTransfer(BinaryReadTransfer& transfer) { transfer.TransferRoot(*this, Class::kClassName); }           \
    void Class::VirtualRedirectTransfer(RemapPPtrsTransfer& transfer) { transfer.TransferRoot(*this, Class::kClassName); }           \
    void Class::VirtualRedirectTransfer(TypeTreeTransfer& transfer) { transfer.TransferRoot(*this, Class::kClassName); }             \
    void Class::VirtualRedirectTransfer(SwappedBinaryReadTransfer& transfer) { transfer.TransferRoot(*this, Class::kClassName); }    \
    void Class::VirtualRedirectTransfer(ConvertingReadTransfer& transfer) { transfer.TransferRoot(*this, Class::kClassName); }
