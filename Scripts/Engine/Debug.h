// OrvixEngine.Debug: script messages into the engine's log at three levels, with an optional
// context object; exceptions as exception entries; the debug-build flag.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"

namespace OrvixEngine
{
    struct Debug : TarmicObject
    {
        TARMIC_CLASS(Debug, TarmicObject, "OrvixEngine", "Debug", Tarmic::kTypeSealed)
        TARMIC_METHOD(Log)
        TARMIC_METHOD(LogError)
        TARMIC_METHOD(LogWarning)
        TARMIC_METHOD(LogException)
        TARMIC_METHOD(get_isDebugBuild)

        enum : int32_t
        {
            kLevelLog = 0,
            kLevelWarning = 1,
            kLevelError = 2,
        };

        // The message's text, or a fixed text for null.
        static void Log(TarmicObject* message) { Write(kLevelLog, message, nullptr); }
        static void LogError(TarmicObject* message, Object* context) { Write(kLevelError, message, context); }
        // A null message raises NullReferenceException.
        static void LogWarning(TarmicObject* message, Object* context);

        // The exception's message and stack trace, logged with the context's instance ID.
        static void LogException(TarmicObject* exception, Object* context);
        static bool get_isDebugBuild();

    private:
        static void Write(int32_t level, TarmicObject* message, Object* context);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::Debug)
