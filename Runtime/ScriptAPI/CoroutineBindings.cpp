// The script Coroutine object letting go of its record.
#include "Runtime/ScriptAPI/CoroutineBindings.h"

#include "Runtime/Tarmic/Coroutine.h"
#include "Scripts/Engine/YieldInstructions.h"

namespace CoroutineBindings
{
    void ReleaseCoroutine(OrvixEngine::Coroutine* self)
    {
        if (self != nullptr)
            ReleaseCoroutineFromScript(static_cast<::Coroutine*>(self->m_Ptr));
    }
}
