// The typed entries of a preferences store: key rewriting and the kind rules every store shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Preferences/PlayerPrefsValue.h"

class PlayerPrefsEntries
{
public:
    // Every '@' of a key is read as '_', so "a@b" and "a_b" name one entry. Keys are bytes: any
    // value, NUL included, is kept.
    static bool IsStoredKey(std::string_view key);

    // Replaces whatever the key held, of any kind.
    void Set(std::string_view key, PlayerPrefsValue value);
    // The stored value only when it is of that kind; otherwise (missing key too) the default.
    int32_t GetInt(std::string_view key, int32_t defaultValue) const;
    float GetFloat(std::string_view key, float defaultValue) const;
    std::string GetString(std::string_view key, std::string_view defaultValue) const;
    // Null when missing.
    const PlayerPrefsValue* Find(std::string_view key) const;
    bool Has(std::string_view key) const { return Find(key) != nullptr; }
    // True when something was removed.
    bool Remove(std::string_view key);
    void Clear();
    size_t Count() const { return m_Map.size(); }

    // Stores an already rewritten key without looking at it again; false (and nothing stored) when
    // the key is present. For readers of stored data.
    bool InsertStored(std::string key, PlayerPrefsValue value);

    typedef std::pair<const std::string*, const PlayerPrefsValue*> EntryRef;
    // Every entry, ordered by key bytes, so a store written twice gives the same bytes.
    void GetSorted(std::vector<EntryRef>& out) const;

private:
    // Lookups by string_view, so a lookup allocates only when the key must be rewritten.
    struct KeyHash
    {
        typedef void is_transparent;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };
    typedef std::pair<const std::string, PlayerPrefsValue> MapEntry;
    typedef std::unordered_map<std::string, PlayerPrefsValue, KeyHash, std::equal_to<>,
        LabelAllocator<MapEntry, kMemUtility>> Map;

    Map m_Map;
};
