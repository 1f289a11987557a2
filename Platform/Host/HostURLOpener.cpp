// The URL check and the recording opener.
#include "Platform/Host/HostURLOpener.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace
{
    const size_t kMaxURLLength = 4096;

    std::mutex s_RecordedLock;
    std::vector<std::string> s_Recorded;

    bool RecordURL(const char* url)
    {
        std::lock_guard<std::mutex> lock(s_RecordedLock);
        s_Recorded.emplace_back(url);
        return true;
    }

    std::atomic<HostURLOpenerFunction> s_Opener{ &RecordURL };

    bool HasScheme(const char* url, size_t length, const char* scheme)
    {
        const size_t schemeLength = std::strlen(scheme);
        if (length <= schemeLength + 1 || url[schemeLength] != ':')
            return false;
        for (size_t i = 0; i < schemeLength; ++i)
        {
            const char c = url[i] >= 'A' && url[i] <= 'Z' ? char(url[i] - 'A' + 'a') : url[i];
            if (c != scheme[i])
                return false;
        }
        return true;
    }
}

bool IsOpenableURL(const char* url)
{
    if (url == nullptr)
        return false;
    const size_t length = strnlen(url, kMaxURLLength + 1);
    if (length == 0 || length > kMaxURLLength)
        return false;
    for (size_t i = 0; i < length; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (c <= 0x20 || c >= 0x7F)
            return false;
    }
    return HasScheme(url, length, "http") || HasScheme(url, length, "https") || HasScheme(url, length, "mailto");
}

void SetHostURLOpener(HostURLOpenerFunction opener)
{
    s_Opener.store(opener != nullptr ? opener : &RecordURL);
}

HostOpenURLResult HostOpenURL(const char* url)
{
    if (!IsOpenableURL(url))
        return HostOpenURLResult::Refused;
    return s_Opener.load()(url) ? HostOpenURLResult::Opened : HostOpenURLResult::Failed;
}

std::vector<std::string> GetRecordedURLs()
{
    std::lock_guard<std::mutex> lock(s_RecordedLock);
    return s_Recorded;
}

void ClearRecordedURLs()
{
    std::lock_guard<std::mutex> lock(s_RecordedLock);
    s_Recorded.clear();
}
