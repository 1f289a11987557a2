// The physics manager's field walk, included only where a transfer kind is instantiated for it.
#pragma once

#include <algorithm>

#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"

// Walks the manager's fields in one fixed order for each transfer kind, branching at compile time.
// A remapping transfer visits only the material reference. Other kinds visit the whole list, and a
// read finishes by applying the values that were first taken into locals.
template<class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", 0x800);
        return;
    }
    transfer.Transfer(m_Gravity, "m_Gravity", 0x800);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", 0x800);
    transfer.Transfer(m_BounceThreshold, "m_BounceThreshold", 0x800);
    // These three go through locals because a read may not simply overwrite the members: two are
    // kept only while the kit is up, the third goes through its setter.
    float sleepThreshold = m_SleepThreshold;
    float contactOffset = m_DefaultContactOffset;
    int32_t iterations = m_SolverIterationCount;
    transfer.Transfer(sleepThreshold, "m_SleepThreshold");
    transfer.Transfer(contactOffset, "m_DefaultContactOffset");
    transfer.Transfer(iterations, "m_SolverIterationCount");
    // Data of version 1 may hold the flag under its former name; the current name is tried only if
    // that read found nothing.
    bool readQueries = false;
    if constexpr (TransferFunction::IsConvertingRead())
    {
        if (transfer.IsStoredVersionAtMost(1))
        {
            transfer.Transfer(m_QueriesHitTriggers, "m_RaycastsHitTriggers");
            readQueries = transfer.DidReadLastField();
        }
    }
    if (!readQueries)
        transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", 0x1);
    if constexpr (TransferFunction::IsReading())
    {
        if (IsPhysicsKitUp())
        {
            m_SleepThreshold = sleepThreshold;
            // A stored 0 becomes 1 and a stored 250 becomes 100.
            m_SolverIterationCount = std::clamp(iterations, 1, 100);
        }
        SetDefaultContactOffset(contactOffset);
        // The matrix is indexed by layer: a stored one of another size is brought to 32 words.
        m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
    }
}
