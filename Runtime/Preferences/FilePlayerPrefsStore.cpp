// The file-backed preferences store: load, set-aside of a damaged file with the fall-back to the copy
// the last save kept, keeping an unreadable one, and saving on Sync.
#include "Runtime/Preferences/FilePlayerPrefsStore.h"

#include <utility>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Preferences/PlayerPrefsFileFormat.h"
#include "Runtime/Preferences/PlayerPrefsFileIO.h"

FilePlayerPrefsStore::FilePlayerPrefsStore(std::string path, const PlayerPrefsFileCalls* calls)
    : m_Path(std::move(path))
    , m_BackupPath(m_Path.empty() ? std::string() : GetPlayerPrefsBackupPath(m_Path))
    , m_Calls(calls != nullptr ? *calls : GetSystemPlayerPrefsFileCalls())
    , m_SavingBlockedReported(false)
    , m_Dirty(false)
    , m_FileSize(PlayerPrefsFileFixedSize())
{
    Load();
    std::vector<PlayerPrefsEntries::EntryRef> entries;
    m_Entries.GetSorted(entries);
    for (const PlayerPrefsEntries::EntryRef& entry : entries)
        m_FileSize += PlayerPrefsEntryFileSize(entry.first->size(), *entry.second);
}

FilePlayerPrefsStore::~FilePlayerPrefsStore()
{
}

namespace
{
    enum class LoadOutcome
    {
        kLoaded,
        kMissing,
        // Could not be read: nothing says it is damaged.
        kUnreadable,
        // Read whole, but not a complete preferences file.
        kDamaged,
    };

    LoadOutcome LoadFile(const PlayerPrefsFileCalls& calls, const std::string& path, PlayerPrefsEntries& outEntries, std::string& outProblem)
    {
        outEntries.Clear();
        std::vector<uint8_t> bytes;
        switch (ReadPlayerPrefsFile(calls, path, kMaxPlayerPrefsFileSize, bytes, outProblem))
        {
            case PlayerPrefsReadResult::kMissing:
                return LoadOutcome::kMissing;
            case PlayerPrefsReadResult::kTooLarge:
                outProblem = Format("it is larger than %zu bytes", kMaxPlayerPrefsFileSize);
                return LoadOutcome::kDamaged;
            case PlayerPrefsReadResult::kFailed:
                return LoadOutcome::kUnreadable;
            case PlayerPrefsReadResult::kRead:
                break;
        }
        return DecodePlayerPrefsFile(bytes.data(), bytes.size(), outEntries, outProblem) ? LoadOutcome::kLoaded : LoadOutcome::kDamaged;
    }
}

std::string FilePlayerPrefsStore::LoadLastGoodCopy()
{
    std::string problem;
    switch (LoadFile(m_Calls, m_BackupPath, m_Entries, problem))
    {
        case LoadOutcome::kLoaded:
            // The file is written again at the next Sync, so the copy is not the only one left.
            m_Dirty = true;
            return Format("the preferences saved before it, kept in '%s', are used", m_BackupPath.c_str());
        case LoadOutcome::kMissing:
            return "the preferences start empty";
        case LoadOutcome::kUnreadable:
            break;
        case LoadOutcome::kDamaged:
        {
            // Kept for the player or support to recover, as the file itself is.
            std::string aside;
            std::string asideError;
            if (SetPlayerPrefsFileAside(m_Calls, m_BackupPath, aside, asideError))
                problem += Format("; it was moved to '%s'", aside.c_str());
            break;
        }
    }
    return Format("the copy saved before it, '%s', is unusable too (%s), so the preferences start empty", m_BackupPath.c_str(), problem.c_str());
}

void FilePlayerPrefsStore::Load()
{
    if (m_Path.empty())
        return;

    RemoveStalePlayerPrefsTempFiles(m_Calls, m_Path);
    RemoveStalePlayerPrefsTempFiles(m_Calls, m_BackupPath);

    std::string problem;
    switch (LoadFile(m_Calls, m_Path, m_Entries, problem))
    {
        case LoadOutcome::kLoaded:
            return;
        case LoadOutcome::kMissing:
        {
            // A save never leaves the file missing once there is one. A copy beside it means a run
            // that fell back to the copy was stopped before it saved, or the file was removed by hand.
            std::string copyProblem;
            switch (LoadFile(m_Calls, m_BackupPath, m_Entries, copyProblem))
            {
                case LoadOutcome::kMissing:
                    return;
                case LoadOutcome::kLoaded:
                    m_Dirty = true;
                    WarningString(Format("Player preferences file '%s' is missing; the preferences saved before it, kept in '%s', are used.",
                        m_Path.c_str(), m_BackupPath.c_str()));
                    return;
                case LoadOutcome::kUnreadable:
                case LoadOutcome::kDamaged:
                    ErrorString(Format("Player preferences file '%s' is missing and the copy saved before it, '%s', is unusable (%s). The preferences start empty.",
                        m_Path.c_str(), m_BackupPath.c_str(), copyProblem.c_str()));
                    return;
            }
            return;
        }
        case LoadOutcome::kUnreadable:
            // Nothing says the file is damaged, so it is not moved: a later run that can read it gets
            // every value back, as long as this run does not replace it with the defaults.
            m_SavingBlockedReason = "could not be read when the game started";
            ErrorString(Format("Player preferences file '%s' could not be read (%s). It is left as it is, the preferences start empty and will not be saved over it.",
                m_Path.c_str(), problem.c_str()));
            return;
        case LoadOutcome::kDamaged:
            break;
    }

    // Nothing the file held may be lost: it is kept under another name for the player or support to
    // recover, and the game goes on from the copy the last save kept, or from defaults. One message
    // says all of it.
    std::string asideError;
    if (SetPlayerPrefsFileAside(m_Calls, m_Path, m_SetAsidePath, asideError))
    {
        const std::string fallback = LoadLastGoodCopy();
        ErrorString(Format("Player preferences file '%s' is unusable (%s). It was moved to '%s' and %s.",
            m_Path.c_str(), problem.c_str(), m_SetAsidePath.c_str(), fallback.c_str()));
    }
    else
    {
        m_SavingBlockedReason = "holds an unusable file that could not be moved aside";
        const std::string fallback = LoadLastGoodCopy();
        ErrorString(Format("Player preferences file '%s' is unusable (%s) and could not be moved aside (%s); %s. The preferences will not be saved over it.",
            m_Path.c_str(), problem.c_str(), asideError.c_str(), fallback.c_str()));
    }
}

bool FilePlayerPrefsStore::SetLocked(std::string_view key, PlayerPrefsValue value)
{
    const PlayerPrefsValue* old = m_Entries.Find(key);
    const size_t oldSize = old != nullptr ? PlayerPrefsEntryFileSize(key.size(), *old) : 0;
    const size_t newFileSize = m_FileSize - oldSize + PlayerPrefsEntryFileSize(key.size(), value);
    if (newFileSize > kMaxPlayerPrefsFileSize)
    {
        ErrorString(Format("The player preference '%.64s' was not stored: the preferences file would need %zu bytes, more than the %zu it may hold.",
            std::string(key).c_str(), newFileSize, kMaxPlayerPrefsFileSize));
        return false;
    }
    m_Entries.Set(key, std::move(value));
    m_FileSize = newFileSize;
    m_Dirty = true;
    return true;
}

bool FilePlayerPrefsStore::SetInt(std::string_view key, int32_t value)
{
    Mutex::AutoLock lock(m_Lock);
    return SetLocked(key, PlayerPrefsValue::Integer(value));
}

bool FilePlayerPrefsStore::SetFloat(std::string_view key, float value)
{
    Mutex::AutoLock lock(m_Lock);
    return SetLocked(key, PlayerPrefsValue::Float(value));
}

bool FilePlayerPrefsStore::SetString(std::string_view key, std::string_view value)
{
    // The copy is made before the lock, so other threads wait only for the map update.
    PlayerPrefsValue stored = PlayerPrefsValue::String(std::string(value));
    Mutex::AutoLock lock(m_Lock);
    return SetLocked(key, std::move(stored));
}

int32_t FilePlayerPrefsStore::GetInt(std::string_view key, int32_t defaultValue) const
{
    Mutex::AutoLock lock(m_Lock);
    return m_Entries.GetInt(key, defaultValue);
}

float FilePlayerPrefsStore::GetFloat(std::string_view key, float defaultValue) const
{
    Mutex::AutoLock lock(m_Lock);
    return m_Entries.GetFloat(key, defaultValue);
}

std::string FilePlayerPrefsStore::GetString(std::string_view key, std::string_view defaultValue) const
{
    Mutex::AutoLock lock(m_Lock);
    return m_Entries.GetString(key, defaultValue);
}

bool FilePlayerPrefsStore::HasKey(std::string_view key) const
{
    Mutex::AutoLock lock(m_Lock);
    return m_Entries.Has(key);
}

void FilePlayerPrefsStore::DeleteKey(std::string_view key)
{
    Mutex::AutoLock lock(m_Lock);
    const PlayerPrefsValue* old = m_Entries.Find(key);
    if (old == nullptr)
        return;
    const size_t oldSize = PlayerPrefsEntryFileSize(key.size(), *old);
    m_Entries.Remove(key);
    m_FileSize -= oldSize;
    m_Dirty = true;
}

void FilePlayerPrefsStore::DeleteAll()
{
    Mutex::AutoLock lock(m_Lock);
    if (m_Entries.Count() != 0)
        m_Dirty = true;
    m_Entries.Clear();
    m_FileSize = PlayerPrefsFileFixedSize();
}

bool FilePlayerPrefsStore::Sync()
{
    // Held through the write, so two Syncs can never rename an older snapshot over a newer one.
    Mutex::AutoLock lock(m_Lock);
    if (!m_Dirty)
        return true;
    if (m_Path.empty())
    {
        ErrorString("Player preferences could not be saved: there is no configuration folder to save them in.");
        return false;
    }
    if (!m_SavingBlockedReason.empty())
    {
        // Every Sync of the run would say the same; once is enough to explain the lost changes.
        if (!m_SavingBlockedReported)
        {
            m_SavingBlockedReported = true;
            ErrorString(Format("Player preferences were not saved: '%s' %s, and saving would replace it. Changes in this run are kept only until the game quits.",
                m_Path.c_str(), m_SavingBlockedReason.c_str()));
        }
        return false;
    }

    std::vector<uint8_t> bytes;
    std::string error;
    if (!EncodePlayerPrefsFile(m_Entries, bytes, error) || !ReplacePlayerPrefsFile(m_Calls, m_Path, bytes.data(), bytes.size(), m_BackupPath, error))
    {
        ErrorString(Format("Saving player preferences to '%s' failed: %s. The previously saved preferences are unchanged.",
            m_Path.c_str(), error.c_str()));
        return false;
    }
    m_Dirty = false;
    return true;
}
