// Claims a system version for one test and puts the flags back as they were.
#pragma once

#include <string>

#include "Classes/OrvixAppController.h"

class SystemVersionScope
{
public:
    explicit SystemVersionScope(const char* version) : m_Saved(CurrentVersionText()) { ComputeSystemVersionFlags(version); }
    ~SystemVersionScope() { ComputeSystemVersionFlags(m_Saved); }
    SystemVersionScope(const SystemVersionScope&) = delete;
    SystemVersionScope& operator=(const SystemVersionScope&) = delete;
    void Set(const char* version) { ComputeSystemVersionFlags(version); }

private:
    // The lowest version that gives the flags now set.
    static std::string CurrentVersionText()
    {
        static const char* const kVersions[kSystemVersionFlagCount] = {"7.0", "8.0", "8.1", "8.2", "9.0", "9.1"};
        std::string text = "0";
        for (int i = 0; i < kSystemVersionFlagCount; ++i)
            if (IsSystemVersionAtLeast(static_cast<SystemVersionFlag>(i)))
                text = kVersions[i];
        return text;
    }
    std::string m_Saved;
};
