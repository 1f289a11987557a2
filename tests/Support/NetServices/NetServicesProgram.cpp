// orvix-net-services: the loopback services for trying the networking by hand. Prints each one's
// address as "<service> 127.0.0.1:<port>" once it listens, and stops at a line or the end of
// standard input, or when the services' run limit is reached.
#include <poll.h>
#include <unistd.h>

#include <cstdio>

#include "tests/Support/NetServices/LobbyService.h"
#include "tests/Support/NetServices/RelayService.h"

int main()
{
    LobbyService lobby;
    if (!lobby.Start())
    {
        std::fprintf(stderr, "orvix-net-services: the lobby could not listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("lobby 127.0.0.1:%u\n", unsigned(lobby.GetPort()));
    std::fflush(stdout);
    // Relay ports of a private range: they are only numbers the proxy hands out.
    RelayService relay(40000, 16);
    if (!relay.Start())
    {
        std::fprintf(stderr, "orvix-net-services: the relay proxy could not listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("proxy 127.0.0.1:%u\n", unsigned(relay.GetPort()));
    std::fflush(stdout);
    pollfd input = { STDIN_FILENO, POLLIN, 0 };
    poll(&input, 1, int(LobbyService::kMaxRunMs));
    relay.Stop();
    lobby.Stop();
    return 0;
}
