// Error lines that a remote peer causes, held to a rate: the first of a kind from a peer is
// printed at once, later ones are counted and their count is printed at most once an interval. A
// peer that sends the same bad message thousands of times a second thus fills no log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Platform/NetKit/NetKitTypes.h"

namespace NetKit
{
    class PeerLogLimiter
    {
    public:
        // Every peer and kind keeps one entry; beyond `maxEntries` the quiet ones are forgotten
        // first, and a flood from ever new addresses is summed under one entry.
        explicit PeerLogLimiter(Time interval = kDefaultInterval, size_t maxEntries = 4096);

        static constexpr Time kDefaultInterval = 5000;

        // Whether the line of this kind from this peer is printed now; when it is, `heldBack` is
        // the number of its kind held back since the last one printed.
        bool Allow(const std::string& peer, const std::string& kind, Time now, uint32_t& heldBack);
        // The counts of lines held back longer than the interval, to be printed now (peer, kind,
        // count); their entries then start a new interval.
        std::vector<std::pair<std::string, uint32_t>> TakeDueCounts(Time now);

        size_t GetEntryCount() const { return m_Entries.size(); }

    private:
        struct Entry
        {
            Time lastPrinted = 0;
            uint32_t heldBack = 0;
        };
        void Trim(Time now);

        Time m_Interval;
        size_t m_MaxEntries;
        std::map<std::string, Entry> m_Entries;
        Entry m_Overflow;
    };

    // The text of a count line: "<count> more like it from <peer>: <kind>".
    std::string HeldBackText(const std::string& key, uint32_t count);
}
