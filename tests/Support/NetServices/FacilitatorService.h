// A NAT facilitator on loopback for tests: it knows the GUIDs of the peers connected to it and
// brokers a punch-through (67) between the asking peer and the target it names, telling each the
// other's address (68), or answers with its configured fault: 69 (target not connected), 71
// (connection to the target lost) or 73 (punch-through failed, to both sides).
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "Platform/NetKit/NetKitTypes.h"
#include "tests/Support/NetServices/LoopbackService.h"

class FacilitatorService : public LoopbackService
{
public:
    enum Fault
    {
        kNoFault,
        kTargetNotConnected,
        kConnectionToTargetLost,
        kPunchthroughFailed,
    };

    explicit FacilitatorService(Fault fault = kNoFault);
    ~FacilitatorService() override;

    // How many punch-throughs were brokered.
    int BrokeredCount() const;

private:
    struct Member
    {
        NetKit::SystemAddress address;
        uint64_t guid;
    };

    void Handle(const NetKit::Packet& packet) override;

    Fault m_Fault;
    std::vector<Member> m_Members;
    mutable std::mutex m_Mutex;
    int m_Brokered = 0;
};
