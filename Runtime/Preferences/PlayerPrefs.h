// The engine's player-preferences calls: typed values under string keys, kept across runs by the
// device's store, plus the hooks through which the player saves them at pause and quit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class PlayerPrefsStore;

// Every call goes to GetStore(); the rules (key rewriting, kinds kept apart) are PlayerPrefsStore's.
class PlayerPrefs
{
public:
    static bool SetInt(std::string_view key, int32_t value);
    static bool SetFloat(std::string_view key, float value);
    static bool SetString(std::string_view key, std::string_view value);
    static int32_t GetInt(std::string_view key, int32_t defaultValue);
    static float GetFloat(std::string_view key, float defaultValue);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Saves every change; false after a logged error.
    static bool Sync();

    // The player calls this on both pause transitions (pausing and resuming): a Sync.
    static bool OnPlayerPauseChanged();
    // The player's clean-up calls this at quit: a Sync, then the device's store is released (the next
    // call would load it again). No other thread may use the store meanwhile. Engine clean-up does the
    // same if the player has not.
    static bool OnPlayerQuit();

    // The installed store, else the device's file-backed store at GetDefaultPath(), loaded on first use.
    static PlayerPrefsStore& GetStore();
    // Installs a store the caller owns and keeps alive while installed; null goes back to the
    // device's store. Returns the store installed before (null for the device's).
    static PlayerPrefsStore* SetStore(PlayerPrefsStore* store);
    // "PlayerPrefs.dat" in the user configuration folder (created when missing); "" when there is no
    // configuration folder.
    static std::string GetDefaultPath();
};

