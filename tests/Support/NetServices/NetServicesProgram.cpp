// orvix-net-services: the loopback services for trying the networking by hand. Prints each one's
// address as "<service> 127.0.0.1:<port>" once it listens, and stops at a line or the end of
// standard input, or when the services' run limit is reached.
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "tests/Support/NetServices/ConnectionTesterService.h"
#include "tests/Support/NetServices/FacilitatorService.h"
#include "tests/Support/NetServices/LobbyService.h"
#include "tests/Support/NetServices/RelayService.h"

int main()
{
    // A reader that stops reading after the lines it wanted ends nothing but the printing.
    std::signal(SIGPIPE, SIG_IGN);
    LobbyService lobby;
    // Relay ports of a private range: they are only numbers the proxy hands out.
    RelayService relay(40000, 16);
    FacilitatorService facilitator;
    // A host behind no NAT, whose external port can be reached.
    ConnectionTesterService tester(ConnectionTesterService::Behaviour{});
    struct Service
    {
        const char* name;
        LoopbackService& service;
    };
    for (const Service& entry : { Service{ "lobby", lobby }, Service{ "proxy", relay }, Service{ "facilitator", facilitator }, Service{ "tester", tester } })
    {
        if (!entry.service.Start())
        {
            std::fprintf(stderr, "orvix-net-services: the %s could not listen on 127.0.0.1\n", entry.name);
            return 1;
        }
        std::printf("%s 127.0.0.1:%u\n", entry.name, unsigned(entry.service.GetPort()));
        std::fflush(stdout);
    }
    pollfd input = { STDIN_FILENO, POLLIN, 0 };
    poll(&input, 1, int(LoopbackService::kMaxRunMs));
    return 0;
}
