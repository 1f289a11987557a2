// The in-memory preferences store.
#include "Runtime/Preferences/MemoryPlayerPrefsStore.h"

#include <string>
#include <utility>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Preferences/PlayerPrefsFileFormat.h"

// Keeps preferences in a map and, beside it, a running count of the bytes those entries would take
// as a file. The typed setters wrap their value and go through SetLocked, which checks the size
// limit before it changes either; DeleteKey and DeleteAll bring the count down again. Getters read
// the map alone. The map and m_FileSize must change together, and the count starts at 24, the
// header and checksum that even an empty file holds.
MemoryPlayerPrefsStore::MemoryPlayerPrefsStore()
    : m_FileSize(PlayerPrefsFileFixedSize())
{
}

bool MemoryPlayerPrefsStore::SetLocked(std::string_view key, PlayerPrefsValue value)
{
    const PlayerPrefsValue* old = m_Entries.Find(key);
    // The caller's key length is right even for a key holding '@', since rewriting swaps one byte
    // for one byte.
    const size_t oldSize = old != nullptr ? PlayerPrefsEntryFileSize(key.size(), *old) : 0;
    // The old entry is already part of m_FileSize, so the subtraction cannot wrap. With only "hp"
    // stored as an integer the size is 24 + 11 = 35; setting it to the string "full" gives 35 - 11
    // + 15 = 39.
    const size_t newFileSize = m_FileSize - oldSize + PlayerPrefsEntryFileSize(key.size(), value);
    if (newFileSize > kMaxPlayerPrefsFileSize)
    {
        // The copy gives %s the terminating NUL that a string_view need not have.
        ErrorString(Format("The player preference '%.64s' was not stored: the preferences would need %zu bytes, more than the %zu they may hold.",
            std::string(key).c_str(), newFileSize, kMaxPlayerPrefsFileSize));
        return false;
    }
    m_Entries.Set(key, std::move(value));
    m_FileSize = newFileSize;
    return true;
}

bool MemoryPlayerPrefsStore::SetInt(std::string_view key, int32_t value)
{
    return SetLocked(key, PlayerPrefsValue::Integer(value));
}

bool MemoryPlayerPrefsStore::SetFloat(std::string_view key, float value)
{
    return SetLocked(key, PlayerPrefsValue::Float(value));
}

bool MemoryPlayerPrefsStore::SetString(std::string_view key, std::string_view value)
{
    return SetLocked(key, PlayerPrefsValue::String(std::string(value)));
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
    const PlayerPrefsValue* old = m_Entries.Find(key);
    if (old == nullptr)
        return;
    // Must come before Remove, which destroys the value that old points to.
    m_FileSize -= PlayerPrefsEntryFileSize(key.size(), *old);
    m_Entries.Remove(key);
}

void MemoryPlayerPrefsStore::DeleteAll()
{
    m_Entries.Clear();
    m_FileSize = PlayerPrefsFileFixedSize();
}

bool MemoryPlayerPrefsStore::Sync()
{
    return true;
}
