// Script log messages into the central log.
#include "Runtime/ScriptAPI/DebugBindings.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"
#include "Runtime/Tarmic/ScriptingExceptions.h"

namespace DebugBindings
{
    // Passes script messages and exceptions to the central log, each tagged with the context
    // object's instance ID, or 0 without a context.
    void InternalLog(int32_t level, TarmicString* message, OrvixEngine::Object* context)
    {
        // Starts as the assert value, so a level outside 0 to 2, such as 3 or -1, keeps it.
        int modeFlags = 0x204000;
        if (level == 0)
            modeFlags = 0x4400;
        else if (level == 1)
            modeFlags = 0x4200;
        else if (level == 2)
            modeFlags = 0x4100;
        LogMessage(ScriptStringArgument(message), 0, "DebugBindings.gen.cpp", 64, modeFlags, context != nullptr ? context->m_InstanceID : 0);
    }

    void InternalLogException(TarmicObject* exception, OrvixEngine::Object* context)
    {
        LogScriptException(ToScriptingObject(exception), context != nullptr ? context->m_InstanceID : 0, "");
    }
}
