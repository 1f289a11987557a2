// A preferences store that lives only in memory: for tests and for runs that must not touch the disk.
#pragma once

#include "Runtime/Preferences/PlayerPrefsEntries.h"
#include "Runtime/Preferences/PlayerPrefsStore.h"

// Not locked: one thread at a time, as the engine's main thread uses it. Holds no more than the
// file store could save (kMaxPlayerPrefsFileSize): a script cannot grow it without bound either.
class MemoryPlayerPrefsStore : public PlayerPrefsStore
{
public:
    MemoryPlayerPrefsStore();

    bool SetInt(std::string_view key, int32_t value) override;
    bool SetFloat(std::string_view key, float value) override;
    bool SetString(std::string_view key, std::string_view value) override;
    int32_t GetInt(std::string_view key, int32_t defaultValue) const override;
    float GetFloat(std::string_view key, float defaultValue) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    // Nothing to save: true.
    bool Sync() override;

    const PlayerPrefsEntries& GetEntries() const { return m_Entries; }

private:
    bool SetLocked(std::string_view key, PlayerPrefsValue value);

    PlayerPrefsEntries m_Entries;
    // What the entries would take in the preferences file.
    size_t m_FileSize;
};
