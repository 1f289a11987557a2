// A component that a network peer knows by its view ID: the fields the connection handshake and
// the view-ID owner logic touch (its ID, owner address, group and per-player scope and
// initial-state bits).
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/NetKit/NetKitTypes.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/LegacyNetwork/NetworkViewID.h"

class ClassRegistry;
class StatePacker;
struct NetworkMessageInfoRecord;
namespace NetKit
{
    class BitStream;
}

// Views with synchronisation off join the manager's other views; the other modes are
// synchronised: reliable and delta-compressed, or unreliable and sent whole.
enum NetworkStateSynchronization
{
    kNetworkSyncOff = 0,
    kNetworkSyncReliableDeltaCompressed = 1,
    kNetworkSyncUnreliable = 2,
};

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

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    // "m_StateSynchronization", "m_Observed" and "m_ViewID": a clone keeps how it synchronises and
    // what (remapped to the clone's own component), a scene view its ID.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return kClassName; }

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

    int32_t GetStateSynchronization() const { return m_StateSynchronization; }
    // Moves the view between the manager's synchronised and other views.
    void SetStateSynchronization(int32_t mode);
    int32_t GetObservedInstanceID() const { return m_Observed.GetInstanceID(); }
    void SetObserved(Object* observed);

    // Builds a state message (127 or 128) of the observed component; answers whether a value
    // changed. With a new-state vector the state is delta-coded against the previous record.
    bool Pack(NetKit::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previousState, size_t previousSize, uint8_t id);
    // Reads the state that follows the view ID into the observed component; a script behaviour
    // gets the message info with it.
    void Unpack(NetKit::BitStream& stream, const NetworkMessageInfoRecord& info, uint8_t id);
    std::vector<uint8_t>& GetLastState() { return m_LastState; }
    bool HasReceivedInitialState() const { return m_InitialStateReceived; }

    // Per init index: whether the player is in scope, and whether its initial state went out.
    bool IsInScope(int32_t initIndex) const;
    void SetScope(int32_t initIndex, bool inScope);
    bool WasInitialStateSent(int32_t initIndex) const;
    void SetInitialStateSent(int32_t initIndex, bool sent);
    size_t GetInitialStateSentCount() const { return m_InitialStateSent.size(); }
    size_t GetScopeCount() const { return m_Scope.size(); }
    void ClearInitialStateSent() { m_InitialStateSent.clear(); }

private:
    // "OnSerializeNetworkView" of an observed script behaviour, with a script bit stream around
    // the packer; false when the behaviour is inactive or has no such method.
    bool SerializeScript(Object& observed, StatePacker& packer, NetworkMessageInfoRecord& info);

    NetworkViewID m_ViewID;
    NetKit::SystemAddress m_OwnerAddress;
    uint32_t m_Group;
    int32_t m_StateSynchronization;
    PPtr<Object> m_Observed;
    std::vector<uint8_t> m_LastState;
    bool m_InitialStateReceived;
    std::vector<bool> m_Scope;
    std::vector<bool> m_InitialStateSent;
    bool m_InManager;
};

void RegisterNetworkViewClass(ClassRegistry& registry);
