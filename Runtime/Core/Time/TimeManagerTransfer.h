// The time manager's field walk, included only where a transfer kind is instantiated for it.
#pragma once

#include "Runtime/Core/Time/TimeManager.h"

// Meta flags the three time fields carry in the type tree.
constexpr uint32_t kTimeManagerFieldMetaFlags = 2048;

template<class TransferFunction>
void TimeManager::Transfer(TransferFunction& transfer)
{
    // The global-manager part has no fields of its own; the type tree's root node "Base" of type
    // "TimeManager" comes from the transfer's root call.
    transfer.Transfer(m_FixedTime.m_DeltaTime, "Fixed Timestep", kTimeManagerFieldMetaFlags);
    transfer.Transfer(m_MaximumAllowedTimestep, "Maximum Allowed Timestep", kTimeManagerFieldMetaFlags);
    transfer.Transfer(m_TimeScale, "m_TimeScale", kTimeManagerFieldMetaFlags);
    if (transfer.IsReading())
    {
        // Loaded data is outside input: a NaN or zero fixed step would make the fixed-step loop
        // run forever, and a wild time scale would be applied to every frame.
        RepairLoadedTimeScale();
        ClampFixedStepValues();
    }
}
