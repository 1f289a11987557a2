// The resource manager's field walk and serialization entry points.
#include "Runtime/Player/Resources/ResourceManager.h"

#include "Runtime/Core/Transfer/TransferFunctions.h"

template<class TransferFunction>
void ResourceManager::Transfer(TransferFunction& transfer)
{
    // Reads insert every pair into the emptied multimap, which orders itself.
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
    if (transfer.IsReading())
        SortDependencies();
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(ResourceManager)
