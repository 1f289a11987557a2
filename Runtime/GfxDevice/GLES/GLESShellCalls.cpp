// The installed table of the shell's GL context calls.
#include "Runtime/GfxDevice/GLES/GLESShellCalls.h"

namespace
{
    // Starts with every entry null, so a forwarder called before the host installs its table gives
    // its default answer.
    GLESShellCalls s_Calls;
}

void SetGLESShellCalls(const GLESShellCalls* calls)
{
    // The table is copied, so the host's own struct may go out of scope afterwards; null puts back
    // the empty table.
    s_Calls = calls != nullptr ? *calls : GLESShellCalls();
}

const GLESShellCalls& GetGLESShellCalls()
{
    return s_Calls;
}

bool CreateMasterGraphicsContext(int api)
{
    // Short-circuiting keeps an absent entry from being called and turns it into false.
    return s_Calls.createMasterGraphicsContext != nullptr && s_Calls.createMasterGraphicsContext(api);
}

bool MakeMasterContextCurrent()
{
    return s_Calls.makeMasterContextCurrent != nullptr && s_Calls.makeMasterContextCurrent();
}

void ClearCurrentContext()
{
    if (s_Calls.clearCurrentContext != nullptr)
        s_Calls.clearCurrentContext();
}

void* GetCurrentEAGLContext()
{
    return s_Calls.getCurrentEAGLContext != nullptr ? s_Calls.getCurrentEAGLContext() : nullptr;
}

bool IsContextValid()
{
    return s_Calls.isContextValid != nullptr && s_Calls.isContextValid();
}

bool CheckContextLost(bool* lost)
{
    if (s_Calls.checkContextLost == nullptr)
    {
        // Without an entry the out value is still written, so a caller that reads it finds false
        // and not an uninitialised flag.
        if (lost != nullptr)
            *lost = false;
        return false;
    }
    return s_Calls.checkContextLost(lost);
}

void ReleasePresentBlitter()
{
    if (s_Calls.releasePresentBlitter != nullptr)
        s_Calls.releasePresentBlitter();
}

GLESProc GetShellGLProcAddress(const char* name)
{
    return s_Calls.getProcAddress != nullptr ? s_Calls.getProcAddress(name) : nullptr;
}
