// Application internal calls.
#include "Runtime/ScriptAPI/ApplicationBindings.h"

#include "Runtime/Platform/iOS/RuntimePlatform.h"

namespace ApplicationBindings
{
    int32_t GetPlatform()
    {
        return kRuntimePlatformIPhone;
    }
}
