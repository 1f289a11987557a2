// The process-wide engine callback record.
#include "Runtime/Core/Callbacks/EngineCallbacks.h"

// Every array has the same shape whatever its signature, so the record is exactly its arrays.
static_assert(sizeof(EngineCallbacks) == EngineCallbacks::kArrayCount * sizeof(CallbackArray), "EngineCallbacks holds only its callback arrays");

namespace
{
    constinit EngineCallbacks s_EngineCallbacks;
}

EngineCallbacks& EngineCallbacks::Get()
{
    return s_EngineCallbacks;
}
