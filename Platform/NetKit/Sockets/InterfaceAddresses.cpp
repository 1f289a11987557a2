/*
 * Lists the host's IPv4 addresses as text in two stages. A source, either the system reader or one
 * set by the caller, first fills plain entries; GetIPv4InterfaceAddresses then filters and formats
 * them, so both sources pass the same rules. The system reader copies what it needs, which lets
 * the system's list be freed before the filtering starts.
 */
#include "Platform/NetKit/Sockets/InterfaceAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include "Platform/NetKit/NetKitLog.h"

namespace NetKit
{
    namespace
    {
        bool ReadSystemInterfaces(std::vector<InterfaceEntry>& out)
        {
            ifaddrs* list = nullptr;
            if (getifaddrs(&list) != 0)
                return false;
            for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
            {
                InterfaceEntry item;
                item.name = entry->ifa_name != nullptr ? entry->ifa_name : "";
                item.isUp = (entry->ifa_flags & IFF_UP) != 0;
                // An interface may have no address at all, so the pointer is tested before the
                // family is read.
                item.isIPv4 = entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_INET;
                if (item.isIPv4)
                    item.address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr;
                out.push_back(item);
            }
            freeifaddrs(list);
            return true;
        }

        InterfaceListSource s_Source = nullptr;
    }

    void SetInterfaceListSource(InterfaceListSource source)
    {
        s_Source = source;
    }

    bool GetIPv4InterfaceAddresses(std::vector<std::string>& out)
    {
        out.clear();
        std::vector<InterfaceEntry> entries;
        if (!(s_Source != nullptr ? s_Source : &ReadSystemInterfaces)(entries))
            return false;
        for (const InterfaceEntry& entry : entries)
        {
            // The limit counts accepted addresses, so skipped entries do not use it up.
            if (out.size() == kMaxInterfaceAddresses)
                break;
            if (!entry.isUp || !entry.isIPv4)
                continue;
            in_addr address;
            address.s_addr = entry.address;
            char text[INET_ADDRSTRLEN];
            if (inet_ntop(AF_INET, &address, text, sizeof(text)) == nullptr)
            {
                // A failed conversion costs this one entry; the rest of the list is still read.
                Log(kLogError, "%s: inet_ntop failed!", entry.name.c_str());
                continue;
            }
            if (std::string(text) == "127.0.0.1")
                continue;
            out.push_back(text);
        }
        return true;
    }
}
