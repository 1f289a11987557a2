// The player-preferences store as the engine sees it: typed values under string keys. The file-backed
// store is the device's; an in-memory one stands in where nothing may reach the disk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Every implementation reads '@' in a key as '_' and keeps the kinds apart: a value is returned only
// by the getter of the kind it was written as; every other getter (and a missing key) gives the
// caller's default. Keys and strings are bytes and may hold NUL.
class PlayerPrefsStore
{
public:
    virtual ~PlayerPrefsStore();

    // Replace whatever the key held; true (a write is never refused, saving is Sync's business).
    virtual bool SetInt(std::string_view key, int32_t value) = 0;
    virtual bool SetFloat(std::string_view key, float value) = 0;
    virtual bool SetString(std::string_view key, std::string_view value) = 0;

    virtual int32_t GetInt(std::string_view key, int32_t defaultValue) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;

    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;

    // Makes every change so far durable. False, after a logged error, when that failed; what was
    // saved before stays as it was.
    virtual bool Sync() = 0;
};
