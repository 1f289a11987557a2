// The trace of the realtime GI input steps' kit calls.
#include "Runtime/RealtimeGIInput/GIKitCallTrace.h"

namespace
{
    GIKitCallTraceFunction s_Trace = nullptr;
}

void SetGIKitCallTrace(GIKitCallTraceFunction trace)
{
    s_Trace = trace;
}

void TraceGIKitCall(const char* call, const Hash128& guid)
{
    if (s_Trace != nullptr)
        s_Trace(call, guid);
}
