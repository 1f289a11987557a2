// The engine side of the script Coroutine object's internal call.
#pragma once

namespace OrvixEngine
{
    struct Coroutine;
}

namespace CoroutineBindings
{
    // The finalizer's release of the record the object holds.
    void ReleaseCoroutine(OrvixEngine::Coroutine* self);
}
