// Behaviour's field walk and serialization entry points.
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/GameObject/ComponentTransfer.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

// One walk over the fields serves every transfer type, so the order of the calls is the serialized
// layout: base fields, then the flag, then padding. Reordering them changes the data format.
template<class TransferFunction>
void Behaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", kHideInEditorMask | kEditorDisplaysCheckBoxMask);
    // Pads after the flag, so the fields of a derived class, which follow, start aligned.
    transfer.Align();
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(Behaviour)

// Derived behaviours transfer their base fields through these.
template void Behaviour::Transfer(BinaryWriteTransfer&);
// The template's body is visible only in this file, so other files link against these
// instantiations.
template void Behaviour::Transfer(BinaryReadTransfer&);
template void Behaviour::Transfer(SwappedBinaryReadTransfer&);
template void Behaviour::Transfer(RemapPPtrsTransfer&);
template void Behaviour::Transfer(TypeTreeTransfer&);
template void Behaviour::Transfer(ConvertingReadTransfer&);
