// The coroutine object's finalizer.
#include "Scripts/Engine/YieldInstructions.h"

#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    // Runs on the main thread, where the engine's coroutine records live.
    void Coroutine::Finalize()
    {
        CallInternal<InternalCalls::Coroutine_ReleaseCoroutine>(this);
    }
}

namespace OrvixEngine
{
    void AsyncOperation::InternalDestroy()
    {
        CallInternal<InternalCalls::AsyncOperation_InternalDestroy>(this);
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::YieldInstruction)
TARMIC_DEFINE_TABLE(OrvixEngine::WaitForSeconds)
TARMIC_DEFINE_TABLE(OrvixEngine::WaitForFixedUpdate)
TARMIC_DEFINE_TABLE(OrvixEngine::WaitForEndOfFrame)
TARMIC_DEFINE_TABLE(OrvixEngine::Coroutine)
TARMIC_DEFINE_TABLE(OrvixEngine::AsyncOperation)
