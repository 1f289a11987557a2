// What the networking takes from outside: the host names of the public services the game names in
// its host settings, and the wall clock of the whole-second limits (tests give their own).
#pragma once

#include <cstdint>
#include <string>

// Empty until the game names them; there is no built-in host.
struct NetworkServiceHosts
{
    std::string masterServer;
    std::string proxy;
};

void SetNetworkServiceHosts(const NetworkServiceHosts& hosts);
const NetworkServiceHosts& GetNetworkServiceHosts();

// Seconds of the wall clock.
typedef int64_t (*NetworkClock)();
// Null restores the system's clock.
void SetNetworkClock(NetworkClock clock);
int64_t GetNetworkSeconds();
