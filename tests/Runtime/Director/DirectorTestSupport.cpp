/*
 * Routes logged messages to the latest capture through a file-wide pointer: constructing a capture
 * sets the pointer and installs the observer, destroying it clears both, and counting matches
 * whole messages, not parts of them.
 */
#include "tests/Runtime/Director/DirectorTestSupport.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
    DirectorLogCapture* s_Capture = nullptr;

    void Observe(const std::string& message, int, int)
    {
        if (s_Capture != nullptr)
            s_Capture->messages.push_back(message);
    }
}

DirectorLogCapture::DirectorLogCapture()
{
    s_Capture = this;
    SetLogEntryObserver(&Observe);
}

DirectorLogCapture::~DirectorLogCapture()
{
    SetLogEntryObserver(nullptr);
    s_Capture = nullptr;
}

int DirectorLogCapture::Count(const std::string& message) const
{
    return int(std::count(messages.begin(), messages.end(), message));
}
