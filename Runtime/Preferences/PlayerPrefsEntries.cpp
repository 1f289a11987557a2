// The typed entries of a preferences store.
#include "Runtime/Preferences/PlayerPrefsEntries.h"

#include <algorithm>

namespace
{
    // The key as stored: unchanged (no copy) unless it holds an '@', then rewritten into scratch.
    std::string_view StoredKey(std::string_view key, std::string& scratch)
    {
        if (key.find('@') == std::string_view::npos)
            return key;
        scratch.assign(key.data(), key.size());
        std::replace(scratch.begin(), scratch.end(), '@', '_');
        // This view points into scratch, so the caller's scratch must outlive it. For example
        // "a@b" comes back as "a_b".
        return scratch;
    }
}

// False for exactly the keys that StoredKey would rewrite. DecodePlayerPrefsFile asks this before
// it calls InsertStored.
bool PlayerPrefsEntries::IsStoredKey(std::string_view key)
{
    return key.find('@') == std::string_view::npos;
}

// Assigning over a found entry replaces kind and value together. A new entry copies the key,
// because the view's bytes belong to the caller or to scratch.
void PlayerPrefsEntries::Set(std::string_view key, PlayerPrefsValue value)
{
    std::string scratch;
    const std::string_view stored = StoredKey(key, scratch);
    Map::iterator found = m_Map.find(stored);
    if (found != m_Map.end())
        found->second = std::move(value);
    else
        m_Map.emplace(std::string(stored), std::move(value));
}

const PlayerPrefsValue* PlayerPrefsEntries::Find(std::string_view key) const
{
    std::string scratch;
    Map::const_iterator found = m_Map.find(StoredKey(key, scratch));
    // The pointer leads into the map. Rehashing does not move elements, so it holds until that
    // entry is removed or the map cleared, and a later Set of the same key changes the value seen
    // through it.
    return found != m_Map.end() ? &found->second : nullptr;
}

int32_t PlayerPrefsEntries::GetInt(std::string_view key, int32_t defaultValue) const
{
    const PlayerPrefsValue* value = Find(key);
    // Kinds are not converted: a 3 stored as an integer makes GetFloat return its default.
    return value != nullptr && value->kind == PlayerPrefsKind::kInteger ? value->integer : defaultValue;
}

float PlayerPrefsEntries::GetFloat(std::string_view key, float defaultValue) const
{
    const PlayerPrefsValue* value = Find(key);
    return value != nullptr && value->kind == PlayerPrefsKind::kFloat ? value->number : defaultValue;
}

std::string PlayerPrefsEntries::GetString(std::string_view key, std::string_view defaultValue) const
{
    const PlayerPrefsValue* value = Find(key);
    if (value != nullptr && value->kind == PlayerPrefsKind::kString)
        return value->text;
    return std::string(defaultValue);
}

bool PlayerPrefsEntries::Remove(std::string_view key)
{
    std::string scratch;
    Map::iterator found = m_Map.find(StoredKey(key, scratch));
    if (found == m_Map.end())
        return false;
    m_Map.erase(found);
    return true;
}

void PlayerPrefsEntries::Clear()
{
    m_Map.clear();
}

// The key must already pass IsStoredKey. One holding '@' would sit in the map unreachable, as Find
// and Remove rewrite '@' before they look.
bool PlayerPrefsEntries::InsertStored(std::string key, PlayerPrefsValue value)
{
    return m_Map.emplace(std::move(key), std::move(value)).second;
}

// Hands out pointers to the map's own keys and values, so the result is usable only until entries
// are removed.
void PlayerPrefsEntries::GetSorted(std::vector<EntryRef>& out) const
{
    out.clear();
    out.reserve(m_Map.size());
    for (const MapEntry& entry : m_Map)
        out.emplace_back(&entry.first, &entry.second);
    // Keys are unique, so no two entries tie and the order does not depend on the map's iteration
    // order. Bytes compare as unsigned: 0x80 and above sort after ASCII.
    std::sort(out.begin(), out.end(), [](const EntryRef& a, const EntryRef& b) { return *a.first < *b.first; });
}
