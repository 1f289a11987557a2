// Addresses, GUIDs and the kit clock.
#include "Platform/NetKit/NetKitTypes.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace NetKit
{
    const SystemAddress kUnassignedSystemAddress;
    const NetKitGUID kUnassignedGUID;

    bool SystemAddress::IsUnassigned() const
    {
        return *this == kUnassignedSystemAddress;
    }

    std::string SystemAddress::ToString() const
    {
        if (IsUnassigned())
            return "unassigned";
        char text[32];
        std::snprintf(text, sizeof(text), "%u.%u.%u.%u:%u", Octet(0), Octet(1), Octet(2), Octet(3), unsigned(port));
        return text;
    }

    std::string SystemAddress::IPText() const
    {
        char text[16];
        std::snprintf(text, sizeof(text), "%u.%u.%u.%u", Octet(0), Octet(1), Octet(2), Octet(3));
        return text;
    }

    bool SystemAddress::SetIP(const char* text)
    {
        if (text == nullptr)
            return false;
        // The address is built here and stored only at the end, so a failure halfway changes
        // nothing; the port is never touched.
        uint32_t value = 0;
        int parts = 0;
        const char* p = text;
        while (parts < 4)
        {
            // Each part needs at least one digit, which refuses "1..2.3" and an empty string.
            if (*p < '0' || *p > '9')
                return false;
            uint32_t part = 0;
            int digits = 0;
            while (*p >= '0' && *p <= '9')
            {
                part = part * 10 + uint32_t(*p - '0');
                // Checked at every digit, so the part cannot overflow: "256" fails at its third
                // digit, "0001" at its fourth. Leading zeros stay decimal, so "010" is 10.
                if (++digits > 3 || part > 255)
                    return false;
                ++p;
            }
            value = (value << 8) | part;
            ++parts;
            if (parts < 4)
            {
                if (*p != '.')
                    return false;
                ++p;
            }
        }
        if (*p != '\0')
            return false;
        binaryAddress = value;
        return true;
    }

    std::string NetKitGUID::ToString() const
    {
        char text[24];
        std::snprintf(text, sizeof(text), "%llu", static_cast<unsigned long long>(g));
        return text;
    }

    bool ResolveHostName(const std::string& name, uint32_t& address)
    {
        if (name.empty())
            return false;
        SystemAddress dotted;
        // Dotted text is settled here without asking the resolver.
        if (dotted.SetIP(name.c_str()))
        {
            address = dotted.binaryAddress;
            return true;
        }
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_DGRAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
            return false;
        // The AF_INET hint is what makes this cast valid. The address must be copied out before
        // the list is freed.
        address = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
        freeaddrinfo(found);
        return true;
    }

    Time GetTime()
    {
        using namespace std::chrono;
        // The steady clock has an arbitrary starting point, so times from two hosts compare only
        // after an offset is applied.
        return Time(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }

    void Sleep(uint32_t milliseconds)
    {
        if (milliseconds == 0)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}
