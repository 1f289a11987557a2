// The script helpers the engine calls by name to turn script exceptions and the current script
// call stack into log text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicObject.h"

namespace OrvixEngine
{
    // One frame of a script call stack as the trace formatting reads it.
    struct StackTraceFrame
    {
        // Null for a frame without a method.
        const char* methodName = nullptr;
        // Null for a method without a declaring type; the namespace may be null or empty.
        const char* typeName = nullptr;
        const char* typeNamespace = nullptr;
        std::vector<std::string> parameterTypeNames;
        std::optional<std::string> fileName;
        int32_t lineNumber = 0;
    };

    struct StackTraceUtility : TarmicObject
    {
        TARMIC_CLASS(StackTraceUtility, TarmicObject, "OrvixEngine", "StackTraceUtility", Tarmic::kTypeSealed)
        // Removed from file paths in traces.
        TARMIC_STATIC_FIELD(TarmicString*, projectFolder, Tarmic::kFieldPrivate)
        TARMIC_STATIC_CONSTRUCTOR(StaticConstruct)
        TARMIC_METHOD(SetProjectFolder)
        TARMIC_METHOD(ExtractStackTrace)
        TARMIC_METHOD(IsFrameworkLine)
        TARMIC_METHOD(DescribeException)
        TARMIC_METHOD(ExtractStringFromExceptionInternal)
        TARMIC_METHOD(PostprocessStacktrace)

        static void StaticConstruct();
        static void SetProjectFolder(TarmicString* folder);
        // The caller's script stack, innermost frame first; this helper's own frame is left out.
        static TarmicString* ExtractStackTrace();
        // One line a frame: "Namespace.Type.Method (Parameter, Types)", then " (in file:line)" where
        // the frame knows its file; a frame without a method adds nothing, one without a type an
        // empty line.
        static std::string FormatFrames(const std::vector<StackTraceFrame>& frames);
        // The current script call stack without its innermost skipFrames frames.
        static std::vector<StackTraceFrame> CurrentFrames(size_t skipFrames);
        // Whether the line belongs to the class library, the runtime or the engine's logging; a
        // line that is not a string raises InvalidCastException.
        static bool IsFrameworkLine(TarmicObject* line);
        static bool IsFrameworkText(const std::string& line);
        // The exception's message, a line end and its trace, as ExtractStringFromExceptionInternal
        // gives them.
        static TarmicString* DescribeException(TarmicObject* exception);
        // "Type: message" of the innermost exception, and the traces of the whole chain, innermost
        // first, each outer level introduced by "Rethrow as " and its own message, then the current
        // stack.
        static void ExtractStringFromExceptionInternal(TarmicObject* exception, TarmicString*& message, TarmicString*& stackTrace);
        // Trimmed non-empty lines without runtime markers and the "at " prefix, the project folder
        // removed and backslashes turned into slashes; with strip set, class-library frames and the
        // engine's frames below the player loop go too.
        static TarmicString* PostprocessStacktrace(TarmicString* stackTrace, bool stripEngineInternalInformation);
        static std::string PostprocessText(const std::string& text, bool strip, const std::string& folder);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::StackTraceUtility)
