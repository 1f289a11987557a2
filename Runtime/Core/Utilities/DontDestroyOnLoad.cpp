// The forwarding entry and the scene manager's installed handler.
#include "Runtime/Core/Utilities/DontDestroyOnLoad.h"

#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
    // Routes requests through one replaceable function pointer, null until a handler is installed.
    DontDestroyOnLoadHandler s_Handler = nullptr;
}

void SetDontDestroyOnLoadHandler(DontDestroyOnLoadHandler handler)
{
    s_Handler = handler;
}

void DontDestroyOnLoad(Object* object)
{
    if (s_Handler == nullptr)
    {
        ErrorString("DontDestroyOnLoad called before the scene manager exists");
        // The request is dropped, not queued, so installing a handler later does not replay it.
        return;
    }
    s_Handler(object);
}
