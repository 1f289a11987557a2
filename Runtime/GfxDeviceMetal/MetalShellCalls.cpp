// The installed table of the shell's Metal calls.
#include "Runtime/GfxDeviceMetal/MetalShellCalls.h"

namespace
{
    MetalShellCalls s_Calls;
}

void SetMetalShellCalls(const MetalShellCalls* calls)
{
    s_Calls = calls != nullptr ? *calls : MetalShellCalls();
}

const MetalShellCalls& GetMetalShellCalls()
{
    return s_Calls;
}
