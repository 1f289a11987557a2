// Network views: their IDs and per-player bits.
#include "Runtime/LegacyNetwork/NetworkView.h"

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/LegacyNetwork/NetworkManager.h"

NetworkView::NetworkView(MemLabelId label)
    : Behaviour(label)
    , m_OwnerAddress()
    , m_Group(0)
    , m_InManager(false)
{
    m_OwnerAddress.binaryAddress = 0;
    m_OwnerAddress.port = 0;
}

NetworkView::~NetworkView()
{
    RemoveFromManager();
}

int32_t NetworkView::GetClassIDVirtual() const
{
    return kClassID;
}

void NetworkView::AddToManager()
{
    if (m_InManager)
        return;
    if (NetworkManager* manager = GetNetworkManagerPtr())
    {
        manager->AddNetworkView(*this);
        m_InManager = true;
    }
}

void NetworkView::RemoveFromManager()
{
    if (!m_InManager)
        return;
    m_InManager = false;
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->RemoveNetworkView(*this);
}

void NetworkView::SetViewID(const NetworkViewID& id)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager != nullptr)
        manager->LogVerbose(Format("Assigning a view ID: old view ID '%s', new view ID '%s'\n", NetworkViewID::ToString(m_ViewID).c_str(),
            NetworkViewID::ToString(id).c_str()));
    NetKit::SystemAddress owner;
    owner.binaryAddress = 0;
    owner.port = 0;
    size_t initCount = 0;
    if (manager != nullptr)
    {
        if (manager->GetViewIDAllocator().IsOwnedByThisPeer(id))
            owner = manager->GetOwnExternalAddress();
        else if (manager->IsServer())
            owner = manager->GetAddressOfPlayer(manager->GetViewIDAllocator().FindOwner(id));
        initCount = manager->GetInitIndexCount();
    }
    m_OwnerAddress = owner;
    // Views start in scope for every existing player; bits added by growing are set.
    if (initCount == 0)
        m_Scope.clear();
    else
        m_Scope.resize(initCount, true);
    m_ViewID = id;
}

bool NetworkView::IsInScope(int32_t initIndex) const
{
    return initIndex >= 0 && size_t(initIndex) < m_Scope.size() && m_Scope[size_t(initIndex)];
}

void NetworkView::SetScope(int32_t initIndex, bool inScope)
{
    if (initIndex < 0)
        return;
    if (size_t(initIndex) >= m_Scope.size())
        m_Scope.resize(size_t(initIndex) + 1, false);
    m_Scope[size_t(initIndex)] = inScope;
}

bool NetworkView::WasInitialStateSent(int32_t initIndex) const
{
    return initIndex >= 0 && size_t(initIndex) < m_InitialStateSent.size() && m_InitialStateSent[size_t(initIndex)];
}

void NetworkView::SetInitialStateSent(int32_t initIndex, bool sent)
{
    if (initIndex < 0)
        return;
    if (size_t(initIndex) >= m_InitialStateSent.size())
        m_InitialStateSent.resize(size_t(initIndex) + 1, false);
    m_InitialStateSent[size_t(initIndex)] = sent;
}

void RegisterNetworkViewClass(ClassRegistry& registry)
{
    registry.RegisterClassCallback(NetworkView::kClassID, &RegisterObjectClass<NetworkView>, nullptr, nullptr, nullptr);
}
