// The filter the script method search applies to candidate methods.
#pragma once

#include <cstdint>

enum ScriptingMethodFilterFlags
{
    kMethodFilterKindOne = 1, // only methods of kind 1
    kMethodFilterKindZero = 2, // only methods of kind 0
    kMethodFilterNoParameters = 4, // only methods without parameters
};

// A method passes unless flag 2 is set and its kind is not 0, flag 1 is set and its kind is not 1,
// or flag 4 is set and it has parameters.
bool ScriptingMethodMatchesFilter(int32_t flags, int32_t methodKind, int32_t parameterCount);

// Any of the bits 1, 2 and 4: the search applies the filter only then.
bool ScriptingMethodFilterIsSet(int32_t flags);
