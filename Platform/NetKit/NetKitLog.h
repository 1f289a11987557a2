// Where the networking kit reports what goes wrong: a function the engine installs once; without
// one, errors go to standard error and verbose lines are dropped.
#pragma once

namespace NetKit
{
    enum LogLevel
    {
        kLogError,
        kLogVerbose,
    };
    typedef void (*LogFunction)(LogLevel level, const char* text);

    void SetLogFunction(LogFunction function);
    void Log(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
}
