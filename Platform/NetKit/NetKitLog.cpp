// The kit's log sink.
#include "Platform/NetKit/NetKitLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace NetKit
{
    namespace
    {
        // Atomic, so the sink can be swapped while other threads log.
        std::atomic<LogFunction> s_LogFunction{ nullptr };
    }

    void SetLogFunction(LogFunction function)
    {
        s_LogFunction.store(function);
    }

    void Log(LogLevel level, const char* format, ...)
    {
        char text[512];
        va_list args;
        va_start(args, format);
        // Longer text is cut to 511 characters and still terminated.
        std::vsnprintf(text, sizeof(text), format, args);
        va_end(args);
        // One load serves both test and call, so a swap in between cannot leave a null call.
        if (LogFunction function = s_LogFunction.load())
            function(level, text);
        else if (level == kLogError)
            std::fprintf(stderr, "%s\n", text);
    }
}
