// The set of messages LogMessageOnce has already logged, ordered by instance ID, flags, then text.
#pragma once

#include <cstring>
#include <set>
#include <string>

#include "Runtime/Core/Memory/LabelAllocator.h"

// Remembers which messages were logged, so a repeat can be recognised. Two entries are the same
// only when instance ID, flags and text all match, so one text logged for two objects takes two
// entries.
struct LogMessageKey
{
    std::string message;
    int modeFlags;
    int instanceID;
};

struct LogMessageKeyLess
{
    bool operator()(const LogMessageKey& a, const LogMessageKey& b) const
    {
        if (a.instanceID != b.instanceID)
            return a.instanceID < b.instanceID;
        if (a.modeFlags != b.modeFlags)
            return a.modeFlags < b.modeFlags;
        size_t shorter = a.message.size() < b.message.size() ? a.message.size() : b.message.size();
        int bytes = memcmp(a.message.data(), b.message.data(), shorter);
        if (bytes != 0)
            return bytes < 0;
        // Without this step a prefix would equal the longer text: "Bad" and "Bad size" agree over
        // 3 bytes, and only the lengths 3 and 8 part them.
        return a.message.size() < b.message.size();
    }
};

typedef std::set<LogMessageKey, LogMessageKeyLess, LabelAllocator<LogMessageKey, kMemUtility>> LogMessageSet;
