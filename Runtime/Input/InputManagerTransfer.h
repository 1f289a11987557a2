// The field walks of InputAxis and InputManager, included only where a transfer kind is
// instantiated for them.
#pragma once

#include "Runtime/Core/Strings/TempString.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Core/Transfer/SerializeTraits.h"

constexpr int16_t kInputManagerVersion = 2;
constexpr int16_t kInputAxisVersion = 3;
constexpr uint32_t kInputFieldMetaFlags = 2048;

// The fewest stream bytes one stored axis takes: seven strings (a 32-bit length each), three
// floats, the two bools padded to 4 bytes and three ints. A stored axis count is checked against
// this before the array is sized, so a damaged count cannot make a huge allocation.
template<>
constexpr uint64_t SerializeMinimumStreamSize<InputAxis>()
{
    return 7 * 4 + 3 * 4 + 4 + 3 * 4;
}

namespace InputTransferDetail
{
    // Keys are key codes in memory and key names in data. An absent stored field (converting
    // read) leaves the name, and so the code, as it was.
    template<class TransferFunction>
    void TransferKeyName(TransferFunction& transfer, int32_t& code, const char* name)
    {
        TempString keyName(InputManager::KeyCodeToName(code));
        transfer.Transfer(keyName, name, kInputFieldMetaFlags);
        if constexpr (TransferFunction::IsReading())
            code = InputManager::KeyNameToCode(keyName);
    }
}

template<class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kInputAxisVersion);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // An axis holds no references; the walk only brings the name hash up to date.
        UpdateNameHash();
        return;
    }
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_DescriptiveName, "descriptiveName");
    transfer.Transfer(m_DescriptiveNegativeName, "descriptiveNegativeName");
    InputTransferDetail::TransferKeyName(transfer, m_NegativeButton, "negativeButton");
    InputTransferDetail::TransferKeyName(transfer, m_PositiveButton, "positiveButton");
    InputTransferDetail::TransferKeyName(transfer, m_AltNegativeButton, "altNegativeButton");
    InputTransferDetail::TransferKeyName(transfer, m_AltPositiveButton, "altPositiveButton");
    transfer.Transfer(m_Gravity, "gravity");
    transfer.Transfer(m_Dead, "dead");
    transfer.Transfer(m_Sensitivity, "sensitivity", kInputFieldMetaFlags);
    transfer.Transfer(m_Snap, "snap");
    transfer.Transfer(m_Invert, "invert");
    transfer.Align();
    transfer.Transfer(m_Type, "type");
    transfer.Transfer(m_Axis, "axis");
    transfer.Transfer(m_JoyNum, "joyNum");
    if constexpr (TransferFunction::IsReading())
        UpdateNameHash();
}

template<class TransferFunction>
void InputManager::Transfer(TransferFunction& transfer)
{
    // The global-manager part has no fields of its own.
    transfer.SetVersion(kInputManagerVersion);
    if constexpr (TransferFunction::IsReading())
    {
        // Every stored axis starts from a fresh axis, so a field an older layout lacks takes the
        // fresh default rather than whatever the default row at that index held.
        AxisArray axes;
        transfer.Transfer(axes, "m_Axes", kInputFieldMetaFlags);
        bool read = true;
        if constexpr (TransferFunction::IsConvertingRead())
            read = transfer.DidReadLastField();
        if (!read)
            return;
        m_Axes.swap(axes);
        m_DefaultAxesPending = false;
        if constexpr (TransferFunction::IsConvertingRead())
        {
            // Version 1 data predates the Submit and Cancel axes that the UI relies on.
            if (transfer.IsStoredVersionAtMost(1))
                AddSubmitCancelAxes(m_Axes);
        }
    }
    else
    {
        // A layout is described from a fresh element, so it needs no axes; every other walk does.
        if constexpr (TransferFunction::IsTypeTreeGenerator())
            transfer.Transfer(m_Axes, "m_Axes", kInputFieldMetaFlags);
        else
            transfer.Transfer(Axes(), "m_Axes", kInputFieldMetaFlags);
    }
}
