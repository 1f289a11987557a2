// A lazily sorted set keyed by the Hash128 that is each element's first member, with a content hash
// over the sorted keys, so two sets compare by one hash and differ by one merge walk.
#pragma once

#include <algorithm>
#include <vector>

#include "Runtime/Core/Hash/Hash128.h"

void GISortedSetContentHash(const Hash128* keys, size_t count, size_t stride, Hash128& out);

// Orders by m_First and uses m_Second only on a tie: (1, 9) comes before (2, 0), and (1, 3) before
// (1, 9).
inline bool GIHashLess(const Hash128& a, const Hash128& b)
{
    return a.m_First != b.m_First ? a.m_First < b.m_First : a.m_Second < b.m_Second;
}

// Changes only mark the set as unsorted and its hash as stale; the next read pays for both. Reads
// can therefore reorder the elements, which is why they are not const.
template<class T>
class GISortedSet
{
public:
    // Reads the first bytes of the element as its key, so T must begin with a Hash128; a virtual
    // function or another member in front would yield a wrong key.
    static const Hash128& KeyOf(const T& element) { return reinterpret_cast<const Hash128&>(element); }

    // Duplicates are accepted here and dropped by the next Sort. The element already in the set
    // wins, so inserting a known key does not update its payload.
    void Insert(const T& element)
    {
        m_Elements.push_back(element);
        m_NeedsSort = true;
        m_HashStale = true;
    }

    bool Contains(const Hash128& key)
    {
        Sort();
        return Find(key) != m_Elements.end();
    }

    bool Remove(const Hash128& key)
    {
        Sort();
        auto it = Find(key);
        if (it == m_Elements.end())
            return false;
        *it = m_Elements.back();
        m_Elements.pop_back();
        // The last element has filled the gap, which breaks the order: removing 1 from {1, 2, 3}
        // leaves {3, 2}.
        m_NeedsSort = true;
        m_HashStale = true;
        return true;
    }

    void Clear()
    {
        m_Elements.clear();
        m_NeedsSort = false;
        m_HashStale = true;
    }

    // On equal keys this set's element survives the next Sort, as it stands before the appended
    // one.
    void Append(GISortedSet& other)
    {
        other.Sort();
        m_Elements.insert(m_Elements.end(), other.m_Elements.begin(), other.m_Elements.end());
        m_NeedsSort = true;
        m_HashStale = true;
    }

    const std::vector<T>& GetElements()
    {
        Sort();
        return m_Elements;
    }

    size_t Size()
    {
        // Sorting first removes duplicates, which would otherwise be counted.
        Sort();
        return m_Elements.size();
    }

    const Hash128& GetContentHash()
    {
        Sort();
        if (m_HashStale)
        {
            GISortedSetContentHash(m_Elements.empty() ? nullptr : &KeyOf(m_Elements[0]), m_Elements.size(), sizeof(T), m_ContentHash);
            m_HashStale = false;
        }
        return m_ContentHash;
    }

    // Compares keys only: sets with the same keys and different payloads count as equal.
    bool Equals(GISortedSet& other) { return GetContentHash() == other.GetContentHash(); }

    // Keys of `updated` missing here go to added (elements of updated), keys here missing from
    // `updated` to removed (elements of this set). Nothing when the content hashes are equal.
    template<class U>
    void Difference(GISortedSet<U>& updated, std::vector<U>& added, std::vector<T>& removed)
    {
        added.clear();
        removed.clear();
        if (GetContentHash() == updated.GetContentHash())
            return;
        // Both lists are sorted and unique, so one pass is enough: old {1, 3} against fresh {2, 3}
        // puts 1 in removed, 2 in added and skips 3.
        const std::vector<T>& old = GetElements();
        const std::vector<U>& fresh = updated.GetElements();
        size_t i = 0, j = 0;
        while (i < old.size() || j < fresh.size())
        {
            if (j == fresh.size() || (i < old.size() && GIHashLess(KeyOf(old[i]), GISortedSet<U>::KeyOf(fresh[j]))))
                removed.push_back(old[i++]);
            else if (i == old.size() || GIHashLess(GISortedSet<U>::KeyOf(fresh[j]), KeyOf(old[i])))
                added.push_back(fresh[j++]);
            else
            {
                // The key is in both sets, so the element goes to neither list even if its payload
                // changed.
                ++i;
                ++j;
            }
        }
    }

private:
    typename std::vector<T>::iterator Find(const Hash128& key)
    {
        // The binary search needs sorted elements, so callers run Sort first.
        auto it = std::lower_bound(m_Elements.begin(), m_Elements.end(), key,
            [](const T& element, const Hash128& k) { return GIHashLess(KeyOf(element), k); });
        return it != m_Elements.end() && KeyOf(*it) == key ? it : m_Elements.end();
    }

    void Sort()
    {
        if (!m_NeedsSort)
            return;
        // The stable sort keeps equal keys in insertion order, and unique then keeps the first of
        // each run.
        std::stable_sort(m_Elements.begin(), m_Elements.end(), [](const T& a, const T& b) { return GIHashLess(KeyOf(a), KeyOf(b)); });
        m_Elements.erase(std::unique(m_Elements.begin(), m_Elements.end(), [](const T& a, const T& b) { return KeyOf(a) == KeyOf(b); }),
            m_Elements.end());
        m_NeedsSort = false;
    }

    std::vector<T> m_Elements;
    bool m_NeedsSort = false;
    Hash128 m_ContentHash;
    bool m_HashStale = true;
};
