// What the networking takes from outside: the host names of the public services the game names in
// its host settings, and the wall clock of the whole-second limits (tests give their own).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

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

// What one remote player may ask of a server, and what the kit grants addresses before they are
// connected. The host settings name them (README, "Network limits"); these are the defaults.
struct NetworkLimits
{
    // Network instantiations a player may make per second, and objects of its instantiations
    // alive on the server at once; calls beyond them are refused, neither made nor relayed.
    int32_t instantiationsPerSecond = 10;
    int32_t instantiationsAlivePerPlayer = 256;
    // Buffered calls one player may hold in the server's buffer; a reconnect from the same address
    // and GUID finds its count where it left it, and the calls go when the player leaves.
    int32_t bufferedCallsPerPlayer = 1024;
    // View-ID batches a player may ask for beyond those of its init reply.
    int32_t viewIDBatchesPerPlayer = 64;
    // The kit's half-open connections and out-of-band pings.
    uint32_t handshakeTimeoutMs = 2000;
    uint32_t pendingConnectionsPerAddress = 4;
    uint32_t pendingConnections = 32;
    uint32_t pingsPerSecondPerAddress = 4;
};

void SetNetworkLimits(const NetworkLimits& limits);
const NetworkLimits& GetNetworkLimits();
// Takes the limits the settings name ("NetworkInstantiationsPerSecond" and the others, see the
// README); a value that is not a whole number from 1 to 1000000 is reported in `errors`, one line
// each, and its default stands.
NetworkLimits ReadNetworkLimits(const std::map<std::string, std::string>& values, std::vector<std::string>& errors);
