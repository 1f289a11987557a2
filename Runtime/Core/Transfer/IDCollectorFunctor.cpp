// The strong-reference walk of ID collection.
#include "Runtime/Core/Transfer/IDCollectorFunctor.h"

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Transfer/RemapPPtrsTransfer.h"
#include "Runtime/Core/Transfer/TransferOptions.h"

// Gathers strong references with an explicit stack. The first accepted ID starts the loop; each
// object popped is run through a remapping transfer whose functor is this same collector, so its
// references re-enter here and are only recorded and queued. CollectPPtrs seeds the walk with the
// root's own ID.
int32_t IDCollectorFunctor::GenerateInstanceID(int32_t instanceID, uint32_t metaFlags)
{
    if ((metaFlags & kStrongPPtrMask) == 0)
        return instanceID;
    Object* object = PPtr<Object>(instanceID).Dereference();
    // An ID that resolves to no object is left out of the result.
    if (object == nullptr)
        return instanceID;
    // Inserted before the walk, so objects that reference each other are each visited once.
    if (!m_Collected.insert(instanceID).second)
        return instanceID;
    m_Pending.push_back(object);
    if (m_Walking)
        return instanceID;
    m_Walking = true;
    while (!m_Pending.empty())
    {
        Object* next = m_Pending.back();
        m_Pending.pop_back();
        // Write-back is off, so the walk leaves the visited references unchanged.
        RemapPPtrsTransfer transfer(0, false);
        transfer.SetGenerateIDFunctor(this);
        next->VirtualRedirectTransfer(transfer);
    }
    m_Walking = false;
    return instanceID;
}

void CollectPPtrs(Object& object, std::set<int32_t>& collected)
{
    IDCollectorFunctor collector(collected);
    collector.GenerateInstanceID(object.GetInstanceID(), kStrongPPtrMask);
}
