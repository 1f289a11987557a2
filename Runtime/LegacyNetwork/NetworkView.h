// A component that a network peer knows by its view ID: the fields the connection handshake and
// the view-ID owner logic touch (its ID, owner address, group and per-player scope and
// initial-state bits).
#pragma once

#include <vector>

#include "Platform/NetKit/NetKitTypes.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/LegacyNetwork/NetworkViewID.h"

class ClassRegistry;

class NetworkView : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int32_t kClassID = 148;
    static constexpr const char* kClassName = "NetworkView";
    static constexpr bool kIsAbstract = false;

    explicit NetworkView(MemLabelId label);
    ~NetworkView() override;
    int32_t GetClassIDVirtual() const override;

    // Joins and leaves the network manager's list of all views.
    void AddToManager() override;
    void RemoveFromManager() override;

    // Takes the ID, works out its owner's address and sizes the scope bits to the players.
    void SetViewID(const NetworkViewID& id);
    const NetworkViewID& GetViewID() const { return m_ViewID; }
    const NetKit::SystemAddress& GetOwnerAddress() const { return m_OwnerAddress; }
    void SetOwnerAddress(const NetKit::SystemAddress& address) { m_OwnerAddress = address; }
    uint32_t GetGroup() const { return m_Group; }
    void SetGroup(uint32_t group) { m_Group = group; }

    // Per init index: whether the player is in scope, and whether its initial state went out.
    bool IsInScope(int32_t initIndex) const;
    void SetScope(int32_t initIndex, bool inScope);
    bool WasInitialStateSent(int32_t initIndex) const;
    void SetInitialStateSent(int32_t initIndex, bool sent);
    size_t GetScopeCount() const { return m_Scope.size(); }
    void ClearInitialStateSent() { m_InitialStateSent.clear(); }

private:
    NetworkViewID m_ViewID;
    NetKit::SystemAddress m_OwnerAddress;
    uint32_t m_Group;
    std::vector<bool> m_Scope;
    std::vector<bool> m_InitialStateSent;
    bool m_InManager;
};

void RegisterNetworkViewClass(ClassRegistry& registry);
