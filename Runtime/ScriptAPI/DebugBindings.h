// The engine side of OrvixEngine.Debug.
#pragma once

#include <cstdint>

#include "Scripts/Engine/Object.h"

namespace DebugBindings
{
    // Level 0 log, 1 warning, 2 error, anything else an assert; the context's instance ID (0 for
    // null) goes with the message.
    void InternalLog(int32_t level, TarmicString* message, OrvixEngine::Object* context);
    // The exception's message and stack trace as an exception entry, with the context's instance ID.
    void InternalLogException(TarmicObject* exception, OrvixEngine::Object* context);
}
