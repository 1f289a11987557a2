// What the realtime GI's input steps send to the kit, for diagnostics and tests: each light,
// environment and albedo call with the GUID it names. Nothing is traced while no function is set.
#pragma once

#include "Runtime/Core/Hash/Hash128.h"

typedef void (*GIKitCallTraceFunction)(const char* call, const Hash128& guid);
void SetGIKitCallTrace(GIKitCallTraceFunction trace);
void TraceGIKitCall(const char* call, const Hash128& guid);
