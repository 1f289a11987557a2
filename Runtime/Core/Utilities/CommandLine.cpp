// The process's argument vector and the queries on "-name value..." options.
#include "Runtime/Core/Utilities/CommandLine.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/StringCompare.h"

namespace
{
    // Written once by ParseCommandLine on the main thread before any other thread starts.
    int s_Argc = 0;
    // Borrowed, and its entries may be null, so every read goes through GetArgument.
    const char* const* s_Argv = nullptr;
    bool s_BatchMode = false;
    bool s_Automated = false;
    bool s_RunUnitTests = false;

    // Does no range check: callers keep index within 0 .. s_Argc - 1.
    const char* GetArgument(int index)
    {
        const char* argument = s_Argv[index];
        // A vector built by hand may hold holes; they match nothing.
        return argument != nullptr ? argument : "";
    }

    // Needs a non-null argument, which GetArgument provides. An empty one fails the dash test, so
    // argument + 1 is never formed past its terminator.
    bool IsOptionKey(const char* argument, const char* name)
    {
        return argument[0] == '-' && CompareStringNoCase(argument + 1, name) == 0;
    }

    struct StackTraceLogTypeName
    {
        const char* name;
        int value;
    };

    // Compared case-sensitively: "full" is not a level.
    const StackTraceLogTypeName kStackTraceLogTypeNames[] = {
        { "None", kStackTraceLogNone },
        { "ScriptOnly", kStackTraceLogScriptOnly },
        { "Full", kStackTraceLogFull },
    };
}

void ParseCommandLine(int argc, const char* const* argv)
{
    // Both are reset together, so a loop bounded by s_Argc never indexes a null vector.
    if (argc < 0 || argv == nullptr)
    {
        argc = 0;
        argv = nullptr;
    }
    // Must be stored before the queries below, which read these statics and not the parameters.
    s_Argc = argc;
    s_Argv = argv;

    s_BatchMode = HasCommandLineArgument("batchmode");
    s_Automated = HasCommandLineArgument("automated");
    s_RunUnitTests = HasCommandLineArgument("runUnitTests");

    // A missing or unknown level matches no entry and leaves the stack trace setting as it was.
    if (HasCommandLineArgument("stackTraceLogType"))
    {
        std::string level = GetFirstCommandLineValue("stackTraceLogType");
        for (const StackTraceLogTypeName& entry : kStackTraceLogTypeNames)
        {
            if (level == entry.name)
            {
                SetStackTraceLogType(entry.value);
                break;
            }
        }
    }
}

int GetCommandLineArgumentCount()
{
    return s_Argc;
}

const char* GetCommandLineArgument(int index)
{
    return index >= 0 && index < s_Argc ? GetArgument(index) : "";
}

bool HasCommandLineArgument(const char* name)
{
    if (name == nullptr)
        return false;
    for (int i = 0; i < s_Argc; ++i)
    {
        if (IsOptionKey(GetArgument(i), name))
            return true;
    }
    return false;
}

std::vector<std::string> GetCommandLineValues(const char* name)
{
    std::vector<std::string> values;
    if (name == nullptr || s_Argc == 0)
        return values;
    // The values can't outnumber the arguments, so collecting never reallocates.
    values.reserve(static_cast<size_t>(s_Argc));

    // For "-a x y -b z", asking for "a" starts collecting after -a, takes x and y, and stops at
    // -b.
    bool collecting = false;
    for (int i = 0; i < s_Argc; ++i)
    {
        const char* argument = GetArgument(i);
        if (!collecting)
        {
            collecting = IsOptionKey(argument, name);
        }
        else
        {
            // A value such as "-5" also ends the list, and a later repeat of the same option is
            // not looked at.
            if (argument[0] == '-')
                break;
            values.emplace_back(argument);
        }
    }
    return values;
}

std::string GetFirstCommandLineValue(const char* name)
{
    std::vector<std::string> values = GetCommandLineValues(name);
    // An absent option and one given without values look the same here; HasCommandLineArgument
    // tells them apart.
    if (values.empty())
        return std::string();
    return values[0];
}

bool IsInteractiveSession()
{
    // Both flags are snapshots taken by ParseCommandLine; until it runs they are false and the
    // session counts as interactive.
    return !s_BatchMode && !s_Automated;
}

bool IsBatchMode()
{
    return s_BatchMode;
}

bool IsRunningUnitTests()
{
    return s_RunUnitTests;
}
