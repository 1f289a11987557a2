// Script log messages reach the engine through one internal call.
#include "Scripts/Engine/Debug.h"

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    // Turns script messages into engine log entries. The three message levels meet in Write, which
    // makes the text and hands it over with the level and the context object; exceptions skip
    // Write and go to the engine as objects. The null test here is needed because Write accepts
    // null and would log a fixed text, whereas a warning has to raise on a null message.
    void Debug::LogWarning(TarmicObject* message, Object* context)
    {
        if (message == nullptr)
            Tarmic::RaiseNullReference();
        Write(kLevelWarning, message, context);
    }

    void Debug::LogException(TarmicObject* exception, Object* context)
    {
        // The exception object is passed on whole and not turned into text first, so the engine
        // side can still read its message and stack trace.
        CallInternal<InternalCalls::Debug_Internal_LogException>(exception, context);
    }

    bool Debug::get_isDebugBuild() { return CallInternal<InternalCalls::Debug_get_isDebugBuild>(); }

    void Debug::Write(int32_t level, TarmicObject* message, Object* context)
    {
        // Looked up by name and parameter count once, on the first call, then reused. It is the
        // base class's method, and the virtual call below uses it to reach the override of the
        // message's own class.
        static const TarmicMethod* toString = Tarmic::ClassGetMethodFromName(Tarmic::ClassOf<TarmicObject>(), "ToString", 0);
        // Log and LogError can arrive here with null, which becomes the text "Null". For anything
        // else ToString may run script code; if it raises, the log call is not reached and nothing
        // is written.
        TarmicString* text = message != nullptr ? Tarmic::CallVirtual<TarmicString*>(message, toString) : Tarmic::StringNewUTF8("Null");
        CallInternal<InternalCalls::Debug_Internal_Log>(level, text, context);
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::Debug)
