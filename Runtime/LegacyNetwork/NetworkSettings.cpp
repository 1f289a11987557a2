#include "Runtime/LegacyNetwork/NetworkSettings.h"

#include <ctime>

namespace
{
    NetworkServiceHosts s_Hosts;
    NetworkClock s_Clock = nullptr;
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
