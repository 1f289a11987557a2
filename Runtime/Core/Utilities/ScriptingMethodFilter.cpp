// Method filter tests.
#include "Runtime/Core/Utilities/ScriptingMethodFilter.h"

// Rejects at the first set flag the method fails, so flags combine as "and", and 0 accepts every
// method.
bool ScriptingMethodMatchesFilter(int32_t flags, int32_t methodKind, int32_t parameterCount)
{
    if ((flags & kMethodFilterKindZero) != 0 && methodKind != 0)
        return false;
    // With flags 3 both kind tests apply, so no method passes.
    if ((flags & kMethodFilterKindOne) != 0 && methodKind != 1)
        return false;
    if ((flags & kMethodFilterNoParameters) != 0 && parameterCount != 0)
        return false;
    return true;
}

bool ScriptingMethodFilterIsSet(int32_t flags)
{
    // Other bits are ignored: flags 8 gives false.
    return (flags & (kMethodFilterKindOne | kMethodFilterKindZero | kMethodFilterNoParameters)) != 0;
}
