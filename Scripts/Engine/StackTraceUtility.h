// The script helpers the engine calls by name to turn script exceptions and the current script
// call stack into log text.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicObject.h"

namespace OrvixEngine
{
    struct StackTraceUtility : TarmicObject
    {
        TARMIC_CLASS(StackTraceUtility, TarmicObject, "OrvixEngine", "StackTraceUtility", Tarmic::kTypeSealed)
        // Removed from file paths in traces.
        TARMIC_STATIC_FIELD(TarmicString*, projectFolder, Tarmic::kFieldPrivate)
        TARMIC_METHOD(SetProjectFolder)
        TARMIC_METHOD(ExtractStackTrace)
        TARMIC_METHOD(ExtractStringFromExceptionInternal)
        TARMIC_METHOD(PostprocessStacktrace)

        static void SetProjectFolder(TarmicString* folder);
        // The caller's script stack, innermost frame first; this helper's own frame is left out.
        static TarmicString* ExtractStackTrace();
        // "Type: message" of the innermost exception, and the traces of the whole chain, innermost
        // first, each outer level introduced by "Rethrow as " and its own message.
        static void ExtractStringFromExceptionInternal(TarmicObject* exception, TarmicString*& message, TarmicString*& stackTrace);
        // Trimmed non-empty lines without the "at " prefix, the project folder removed and
        // backslashes turned into slashes.
        static TarmicString* PostprocessStacktrace(TarmicString* stackTrace, bool stripEngineInternalInformation);
    };
}
