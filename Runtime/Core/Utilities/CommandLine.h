// The process's argument vector and the queries on "-name value..." options.
#pragma once

#include <string>
#include <vector>

// Keeps argc and argv (not copied: the strings belong to the process and must outlive every query),
// then reads the start-up keys "batchmode", "automated", "runUnitTests" and "stackTraceLogType".
// A negative count or a null vector is taken as no arguments.
void ParseCommandLine(int argc, const char* const* argv);

// The stored arguments, the program path at index 0; an index out of range or a hole gives "".
int GetCommandLineArgumentCount();
const char* GetCommandLineArgument(int index);

// True when some argument, the program path in position 0 included, is "-" + name, ignoring ASCII case.
bool HasCommandLineArgument(const char* name);

// The arguments after the first "-" + name, up to the next argument that begins with "-".
std::vector<std::string> GetCommandLineValues(const char* name);

// The first of GetCommandLineValues, or "".
std::string GetFirstCommandLineValue(const char* name);

// Neither "-batchmode" nor "-automated" was given.
bool IsInteractiveSession();
// "-batchmode" was given: no window output.
bool IsBatchMode();
// "-runUnitTests" was given.
bool IsRunningUnitTests();
