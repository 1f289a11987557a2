// A connection-test service on loopback for tests: a NAT-type request (106) is answered with 108
// and the configured type, or with 254; an external-port request (253) is answered by connecting
// back to the port asked for, or with 254; or it stays silent.
#pragma once

#include <cstdint>

#include "tests/Support/NetServices/LoopbackService.h"

class ConnectionTesterService : public LoopbackService
{
public:
    struct Behaviour
    {
        // The NAT type answered; -1 answers 254.
        int natType = 0;
        // An external-port test connects back; otherwise 254.
        bool connectBack = true;
        bool silent = false;
    };

    explicit ConnectionTesterService(const Behaviour& behaviour);
    ~ConnectionTesterService() override;

private:
    void Handle(const NetKit::Packet& packet) override;

    Behaviour m_Behaviour;
};
