// The 2D settings' field walk, included only where a transfer kind is instantiated for it.
#pragma once

#include "Runtime/Physics2D/Physics2DSettings.h"

// Walks the settings' fields through whichever transfer kind is passed, so one body serves
// reading, writing and reference remapping. A remap pass stops after the default material, the
// only object reference here. Other kinds go through the fields in a fixed order, and a converting
// read of version 1 data takes the two query flags from their earlier names. A read ends by
// forcing the layer matrix to the size the layer accessors depend on.
template<class TransferFunction>
void Physics2DSettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
        return;
    }
    transfer.Transfer(m_Gravity, "m_Gravity", 0x200000);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_VelocityIterations, "m_VelocityIterations");
    transfer.Transfer(m_PositionIterations, "m_PositionIterations");
    transfer.Transfer(m_VelocityThreshold, "m_VelocityThreshold");
    transfer.Transfer(m_MaxLinearCorrection, "m_MaxLinearCorrection");
    transfer.Transfer(m_MaxAngularCorrection, "m_MaxAngularCorrection");
    transfer.Transfer(m_MaxTranslationSpeed, "m_MaxTranslationSpeed");
    transfer.Transfer(m_MaxRotationSpeed, "m_MaxRotationSpeed");
    transfer.Transfer(m_MinPenetrationForPenalty, "m_MinPenetrationForPenalty");
    transfer.Transfer(m_BaumgarteScale, "m_BaumgarteScale");
    transfer.Transfer(m_BaumgarteTimeOfImpactScale, "m_BaumgarteTimeOfImpactScale");
    transfer.Transfer(m_TimeToSleep, "m_TimeToSleep");
    transfer.Transfer(m_LinearSleepTolerance, "m_LinearSleepTolerance");
    transfer.Transfer(m_AngularSleepTolerance, "m_AngularSleepTolerance");
    bool readQueryFlags = false;
    if constexpr (TransferFunction::IsConvertingRead())
    {
        if (transfer.IsStoredVersionAtMost(1))
        {
            transfer.Transfer(m_QueriesHitTriggers, "m_RaycastsHitTriggers");
            transfer.Transfer(m_QueriesStartInColliders, "m_RaycastsStartInColliders");
            readQueryFlags = true;
        }
    }
    // The flag stays false for other transfer kinds and for newer data, so the two options are
    // walked once, under one pair of names.
    if (!readQueryFlags)
    {
        transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
        transfer.Transfer(m_QueriesStartInColliders, "m_QueriesStartInColliders");
    }
    transfer.Transfer(m_ChangeStopsCallbacks, "m_ChangeStopsCallbacks");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    // A stored matrix of 8 rows keeps them and gains rows 8 to 31 with every bit set, which means
    // colliding; rows past the 32nd are dropped.
    if constexpr (TransferFunction::IsReading())
    {
        // The matrix is indexed by layer: a stored one of another size is brought to 32 rows.
        m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
    }
}
