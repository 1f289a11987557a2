// The device's preferences store: entries kept in memory and saved to one file, which is replaced
// atomically on every Sync that has changes to save; the file it replaces is kept beside it as the
// last good copy.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Preferences/PlayerPrefsEntries.h"
#include "Runtime/Preferences/PlayerPrefsStore.h"

struct PlayerPrefsFileCalls;

// Any thread may call it: native plugins reach the store as well as scripts on the main thread.
class FilePlayerPrefsStore : public PlayerPrefsStore
{
public:
    // Loads the file at once, after removing temporary files that killed saves left beside it. A
    // missing file is a fresh store, unless the last good copy (GetPlayerPrefsBackupPath) is there:
    // then that is loaded, with a warning. A file that was read whole but is not a complete
    // preferences file (a changed byte, a truncation, a bad checksum) is damaged: it is renamed aside
    // (see SetPlayerPrefsFileAside) and the store loads the last good copy, or starts empty without
    // one; one logged error says which. A store loaded from the copy saves at its first Sync. A file
    // that could not be read (too many open files, an I/O error, no permission, a folder in its
    // place) may be healthy: it stays where it is, the error is logged and the store starts empty.
    // In that case, and when a damaged file cannot be moved away, the store never saves
    // over the file in this run. An empty path gives a store that keeps its entries in memory and
    // reports every Sync with changes as failed. `calls` (kept, not copied) defaults to the system's.
    explicit FilePlayerPrefsStore(std::string path, const PlayerPrefsFileCalls* calls = nullptr);
    // Does not save: saving at quit is the player's Sync, whose failure it can still report.
    ~FilePlayerPrefsStore() override;

    // A set that would make the file larger than it may hold is refused (false, logged) and changes
    // nothing, so every Sync can still save what the store holds.
    bool SetInt(std::string_view key, int32_t value) override;
    bool SetFloat(std::string_view key, float value) override;
    bool SetString(std::string_view key, std::string_view value) override;
    int32_t GetInt(std::string_view key, int32_t defaultValue) const override;
    float GetFloat(std::string_view key, float defaultValue) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    // Writes the file when something changed since the last successful save; true when the file now
    // holds every entry. A failure is logged, keeps the previous file and is retried by the next Sync.
    // A store that must not save over its file answers false and says why at the first refusal only.
    bool Sync() override;

    const std::string& GetPath() const { return m_Path; }
    // Where a damaged file was moved at load; "" when none was.
    const std::string& GetSetAsidePath() const { return m_SetAsidePath; }

private:
    void Load();
    // Loads the copy after the file was found damaged; says for the error what the store holds now.
    std::string LoadLastGoodCopy();
    // Stores the value when the file still fits afterwards; the lock is held.
    bool SetLocked(std::string_view key, PlayerPrefsValue value);

    const std::string m_Path;
    const std::string m_BackupPath;
    const PlayerPrefsFileCalls& m_Calls;
    mutable Mutex m_Lock;
    PlayerPrefsEntries m_Entries;
    std::string m_SetAsidePath;
    // Why saving would destroy a file that may hold the player's preferences; "" when saving is allowed.
    std::string m_SavingBlockedReason;
    bool m_SavingBlockedReported;
    bool m_Dirty;
    // Bytes the file would take with the entries held now.
    size_t m_FileSize;
};
