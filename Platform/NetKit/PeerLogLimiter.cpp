// Rate limits for the error lines remote peers cause.
#include "Platform/NetKit/PeerLogLimiter.h"

namespace NetKit
{
    namespace
    {
        // Peer and kind in one key; the key is also what a count line names.
        std::string MakeKey(const std::string& peer, const std::string& kind)
        {
            // The result has the form "kind (from peer)", so two kinds from one peer take two
            // entries in the table.
            return kind + " (from " + peer + ")";
        }

        const char* const kOverflowKey = "lines from peers beyond the limiter's table";
    }

    // A limit of 0 is raised to 1, so the table can hold at least one entry.
    PeerLogLimiter::PeerLogLimiter(Time interval, size_t maxEntries)
        : m_Interval(interval)
        , m_MaxEntries(maxEntries > 0 ? maxEntries : 1)
    {
    }

    bool PeerLogLimiter::Allow(const std::string& peer, const std::string& kind, Time now, uint32_t& heldBack)
    {
        heldBack = 0;
        const std::string key = MakeKey(peer, kind);
        auto it = m_Entries.find(key);
        if (it == m_Entries.end())
        {
            // Trimming walks the whole map, so it runs only when a new key meets a full table. The
            // size is tested again below because Trim may find nothing to erase.
            if (m_Entries.size() >= m_MaxEntries)
                Trim(now);
            if (m_Entries.size() >= m_MaxEntries)
            {
                // The count stops at its maximum; wrapping round to 0 would read as nothing held
                // back.
                if (m_Overflow.heldBack < UINT32_MAX)
                    ++m_Overflow.heldBack;
                return false;
            }
            Entry entry;
            entry.lastPrinted = now;
            m_Entries.emplace(key, entry);
            return true;
        }
        Entry& entry = it->second;
        // With an interval of 5000 and a line printed at 1000, calls at 2000 and 3000 are counted,
        // and a call at 6000 is printed with heldBack set to 2.
        if (now - entry.lastPrinted >= m_Interval)
        {
            heldBack = entry.heldBack;
            entry.heldBack = 0;
            entry.lastPrinted = now;
            return true;
        }
        if (entry.heldBack < UINT32_MAX)
            ++entry.heldBack;
        return false;
    }

    std::vector<std::pair<std::string, uint32_t>> PeerLogLimiter::TakeDueCounts(Time now)
    {
        std::vector<std::pair<std::string, uint32_t>> due;
        for (auto& [key, entry] : m_Entries)
        {
            // An entry with nothing held back keeps its old print time, which lets Trim drop it
            // later.
            if (entry.heldBack == 0 || now - entry.lastPrinted < m_Interval)
                continue;
            due.emplace_back(key, entry.heldBack);
            entry.heldBack = 0;
            entry.lastPrinted = now;
        }
        if (m_Overflow.heldBack > 0 && now - m_Overflow.lastPrinted >= m_Interval)
        {
            due.emplace_back(kOverflowKey, m_Overflow.heldBack);
            m_Overflow.heldBack = 0;
            m_Overflow.lastPrinted = now;
        }
        return due;
    }

    void PeerLogLimiter::Trim(Time now)
    {
        // Entries with nothing held back and quiet for an interval say nothing any more.
        for (auto it = m_Entries.begin(); it != m_Entries.end();)
        {
            // An entry that still holds a count stays, since erasing it would lose lines that were
            // never reported.
            if (it->second.heldBack == 0 && now - it->second.lastPrinted >= m_Interval)
                it = m_Entries.erase(it);
            else
                ++it;
        }
    }

    // A count of 3 and the key "bad id (from A)" give "3 more like it: bad id (from A)".
    std::string HeldBackText(const std::string& key, uint32_t count)
    {
        return std::to_string(count) + " more like it: " + key;
    }
}
