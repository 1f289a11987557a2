// The reference visit of the remapping kind.
#include "Runtime/Core/Transfer/RemapPPtrsTransfer.h"

// Passes each reference to the functor with the meta flags in effect; without a functor the
// reference is left alone, and only write-back stores the answer.
RemapPPtrsTransfer::RemapPPtrsTransfer(uint32_t options, bool writeBack)
    : m_Options(options)
    , m_UserData(0)
    , m_Functor(nullptr)
    , m_WriteBack(writeBack)
{
}

void RemapPPtrsTransfer::TransferPPtr(int32_t& instanceID)
{
    if (m_Functor == nullptr)
        return;
    const int32_t remapped = m_Functor->GenerateInstanceID(instanceID, m_MetaFlags.GetCurrent());
    if (m_WriteBack)
        instanceID = remapped;
}
