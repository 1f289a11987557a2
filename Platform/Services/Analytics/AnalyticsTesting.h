// The calls the analytics and attribution stand-ins recorded, for tests.
#pragma once

#include <string>
#include <vector>

namespace AnalyticsKit::Testing
{
    void Reset();
    // "session <key> crash=<0|1>", "event <name> <parameters JSON or null>".
    const std::vector<std::string>& GetAnalyticsLog();
    // "developerKey <key>", "appId <id>", "delegate <name>", "launch".
    const std::vector<std::string>& GetAttributionLog();
}
