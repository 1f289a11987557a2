/*
 * Holds the process-wide network settings in three file-local variables, each replaced whole by
 * its setter and handed out by a getter. Limits are parsed from text separately: reading them
 * builds a fresh record and stores nothing, so the caller must pass the result to the setter for
 * it to take effect. The getters for hosts and limits return references to the shared variables,
 * so a later set shows through a reference already held.
 */
#include "Runtime/LegacyNetwork/NetworkSettings.h"

#include <cstdlib>
#include <ctime>

namespace
{
    NetworkServiceHosts s_Hosts;
    NetworkClock s_Clock = nullptr;
    NetworkLimits s_Limits;

    template<class T>
    void ReadLimit(const std::map<std::string, std::string>& values, const char* key, T& value, std::vector<std::string>& errors)
    {
        auto it = values.find(key);
        if (it == values.end())
            return;
        char* end = nullptr;
        const long long number = std::strtoll(it->second.c_str(), &end, 10);
        // Text after the digits, as in "12ms", leaves `end` short of the terminator, and an
        // overflowing number comes back clamped far above the range, so both are refused.
        if (it->second.empty() || *end != '\0' || number < 1 || number > 1000000)
        {
            errors.push_back(std::string("The setting ") + key + " = '" + it->second + "' is not a whole number from 1 to 1000000; using " +
                             std::to_string(value));
            return;
        }
        // The range check makes this cast lossless for both the signed and unsigned 32-bit fields.
        value = T(number);
    }
}

void SetNetworkLimits(const NetworkLimits& limits)
{
    s_Limits = limits;
}

const NetworkLimits& GetNetworkLimits()
{
    return s_Limits;
}

NetworkLimits ReadNetworkLimits(const std::map<std::string, std::string>& values, std::vector<std::string>& errors)
{
    // Starts from the struct's defaults, not from the limits now in force.
    NetworkLimits limits;
    ReadLimit(values, "NetworkInstantiationsPerSecond", limits.instantiationsPerSecond, errors);
    ReadLimit(values, "NetworkInstantiationsAlivePerPlayer", limits.instantiationsAlivePerPlayer, errors);
    ReadLimit(values, "NetworkBufferedCallsPerPlayer", limits.bufferedCallsPerPlayer, errors);
    ReadLimit(values, "NetworkViewIDBatchesPerPlayer", limits.viewIDBatchesPerPlayer, errors);
    ReadLimit(values, "NetworkHandshakeTimeoutMs", limits.handshakeTimeoutMs, errors);
    ReadLimit(values, "NetworkPendingConnectionsPerAddress", limits.pendingConnectionsPerAddress, errors);
    ReadLimit(values, "NetworkPendingConnections", limits.pendingConnections, errors);
    ReadLimit(values, "NetworkPingsPerSecondPerAddress", limits.pingsPerSecondPerAddress, errors);
    return limits;
}

void SetNetworkServiceHosts(const NetworkServiceHosts& hosts)
{
    s_Hosts = hosts;
}

const NetworkServiceHosts& GetNetworkServiceHosts()
{
    return s_Hosts;
}

void SetNetworkClock(NetworkClock clock)
{
    s_Clock = clock;
}

int64_t GetNetworkSeconds()
{
    return s_Clock != nullptr ? s_Clock() : int64_t(std::time(nullptr));
}
