// The in-memory preferences store.
#include "Runtime/Player/Preferences/MemoryPlayerPrefsStore.h"

// Keeps preferences in m_Entries alone and writes no file. The setters wrap the value in a
// PlayerPrefsValue of its type, store it under the key and report success; the typed getters hand
// the caller's default on to the same entries.
bool MemoryPlayerPrefsStore::SetInt(std::string_view key, int32_t value)
{
    m_Entries.Set(key, PlayerPrefsValue::Integer(value));
    return true;
}

bool MemoryPlayerPrefsStore::SetFloat(std::string_view key, float value)
{
    m_Entries.Set(key, PlayerPrefsValue::Float(value));
    return true;
}

bool MemoryPlayerPrefsStore::SetString(std::string_view key, std::string_view value)
{
    // The text is copied into a string of its own, so the caller's buffer may go away after the
    // call.
    m_Entries.Set(key, PlayerPrefsValue::String(std::string(value)));
    return true;
}

int32_t MemoryPlayerPrefsStore::GetInt(std::string_view key, int32_t defaultValue) const
{
    return m_Entries.GetInt(key, defaultValue);
}

float MemoryPlayerPrefsStore::GetFloat(std::string_view key, float defaultValue) const
{
    return m_Entries.GetFloat(key, defaultValue);
}

std::string MemoryPlayerPrefsStore::GetString(std::string_view key, std::string_view defaultValue) const
{
    return m_Entries.GetString(key, defaultValue);
}

bool MemoryPlayerPrefsStore::HasKey(std::string_view key) const
{
    return m_Entries.Has(key);
}

void MemoryPlayerPrefsStore::DeleteKey(std::string_view key)
{
    m_Entries.Remove(key);
}

void MemoryPlayerPrefsStore::DeleteAll()
{
    m_Entries.Clear();
}

// There is no backing file to flush, so this succeeds at once.
bool MemoryPlayerPrefsStore::Sync()
{
    return true;
}
