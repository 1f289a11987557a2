// The host's IPv4 interface addresses as dotted text: interfaces that are up, in the system's
// order, without "127.0.0.1", at most kMaxInterfaceAddresses. Tests give the raw interface list
// through the source seam; the filtering is the same for both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace NetKit
{
    constexpr size_t kMaxInterfaceAddresses = 10;

    // One entry of the system's interface list.
    struct InterfaceEntry
    {
        std::string name;
        bool isUp = false;
        bool isIPv4 = false;
        // The IPv4 address in network byte order.
        uint32_t address = 0;
    };

    // Fills the raw list; false when it cannot be read.
    typedef bool (*InterfaceListSource)(std::vector<InterfaceEntry>& out);
    // Null restores the system's list.
    void SetInterfaceListSource(InterfaceListSource source);

    // False when the interface list cannot be read (the list is then empty).
    bool GetIPv4InterfaceAddresses(std::vector<std::string>& out);
}
