// Stack-trace text for the engine's log, over the runtime's shadow stack of invoked methods.
#include "Scripts/Engine/StackTraceUtility.h"

#include <array>
#include <string>
#include <string_view>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicMetadata.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"

namespace OrvixEngine
{
    namespace
    {
        constexpr std::string_view kLineEnd = "\n";
        constexpr std::string_view kNamespaceSeparator = ".";
        constexpr std::string_view kMethodSeparator = ".";
        constexpr std::string_view kOpenParameters = " (";
        constexpr std::string_view kParameterSeparator = ", ";
        constexpr std::string_view kCloseParameters = ")";
        // What introduces and closes a frame's file and line; the postprocessing writes the same.
        constexpr std::string_view kFilePrefix = " (in ";
        constexpr std::string_view kFileLineSeparator = ":";
        constexpr std::string_view kFileClose = ")";
        // The engine's logging class, whose own frames would only point at itself.
        constexpr std::string_view kLoggingType = "Debug";
        constexpr std::string_view kLoggingNamespace = "OrvixEngine";

        // Lines of frames outside script code, and the engine frame below which nothing of the game runs.
        constexpr std::string_view kNativeFrameMarker = "in (native code)";
        constexpr std::string_view kEngineLoopFrame = "OrvixEngine.PlayerLoop.RunFrame";
        constexpr std::array<std::string_view, 3> kSkippedFrameMarkers = { "(native transition)", "(delegate dispatch)", "<unknown frame>" };
        // Whole lines in braces are the runtime's own notes; square brackets stay, the engine's log
        // writes a message's file and line in them.
        constexpr std::string_view kOpenBracket = "{";
        constexpr std::string_view kCloseBracket = "}";
        // The runtime writes every frame as "at <frame>".
        constexpr std::string_view kFramePrefix = "at ";
        constexpr std::string_view kCodeOffset = "{il ";
        constexpr std::string_view kNoFile = " src <none>:0";
        // The raw form of a frame's file: " src <path>:<line>", five characters before the path.
        constexpr std::string_view kRawFile = " src ";
        constexpr std::array<std::string_view, 6> kFrameworkPrefixes = { "System.", "Tarmic.", "Internal.", "OrvixEngine.Debug.",
            "OrvixEngine.Logger.", "OrvixEngine.StackTraceUtility." };

        constexpr const char* kDefaultProjectFolder = "";

        bool StartsWith(std::string_view text, std::string_view prefix)
        {
            return text.substr(0, prefix.size()) == prefix;
        }

        bool EndsWith(std::string_view text, std::string_view suffix)
        {
            return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
        }

        // Whitespace as the class library trims it: spaces, tabs, line breaks, form and vertical feeds.
        std::string Trimmed(const std::string& text)
        {
            const char* const kSpace = " \t\r\n\f\v";
            const size_t first = text.find_first_not_of(kSpace);
            if (first == std::string::npos)
                return std::string();
            const size_t last = text.find_last_not_of(kSpace);
            return text.substr(first, last - first + 1);
        }

        void RemoveAll(std::string& text, std::string_view part)
        {
            if (part.empty())
                return;
            for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
                text.erase(at, part.size());
        }

        std::string ShortTypeName(const TarmicType* type)
        {
            const std::string full = Tarmic::TypeGetName(type);
            const size_t dot = full.rfind('.');
            return dot == std::string::npos ? full : full.substr(dot + 1);
        }

        // The current script stack's text without its innermost skipFrames frames (native helpers
        // take no frames of their own).
        std::string CurrentTrace(size_t skipFrames)
        {
            return StackTraceUtility::FormatFrames(StackTraceUtility::CurrentFrames(skipFrames));
        }
    }

    void StackTraceUtility::StaticConstruct()
    {
        projectFolder = Tarmic::StringNewUTF8(kDefaultProjectFolder);
    }

    void StackTraceUtility::SetProjectFolder(TarmicString* folder)
    {
        projectFolder = folder;
    }

    TarmicString* StackTraceUtility::ExtractStackTrace()
    {
        const std::string trace = CurrentTrace(1);
        return Tarmic::StringNewUTF8(trace.data(), trace.size());
    }

    std::vector<StackTraceFrame> StackTraceUtility::CurrentFrames(size_t skipFrames)
    {
        std::vector<StackTraceFrame> frames;
        for (const TarmicMethod* method : Tarmic::CaptureStackMethods(skipFrames))
        {
            StackTraceFrame frame;
            if (method != nullptr)
            {
                frame.methodName = method->m_Name;
                if (method->m_Class != nullptr)
                {
                    frame.typeName = method->m_Class->m_Name;
                    frame.typeNamespace = method->m_Class->m_Namespace;
                }
                for (const TarmicType* parameter : method->m_Params)
                    frame.parameterTypeNames.push_back(ShortTypeName(parameter));
            }
            frames.push_back(std::move(frame));
        }
        return frames;
    }

    std::string StackTraceUtility::FormatFrames(const std::vector<StackTraceFrame>& frames)
    {
        const std::string folder = Tarmic::StringToUTF8(projectFolder);
        std::string text;
        text.reserve(255);
        for (const StackTraceFrame& frame : frames)
        {
            if (frame.methodName == nullptr)
                continue;
            if (frame.typeName == nullptr)
            {
                text += kLineEnd;
                continue;
            }
            const std::string_view ns = frame.typeNamespace != nullptr ? frame.typeNamespace : "";
            if (!ns.empty())
            {
                text += ns;
                text += kNamespaceSeparator;
            }
            text += frame.typeName;
            text += kMethodSeparator;
            text += frame.methodName;
            text += kOpenParameters;
            for (size_t i = 0; i < frame.parameterTypeNames.size(); ++i)
            {
                if (i > 0)
                    text += kParameterSeparator;
                text += frame.parameterTypeNames[i];
            }
            text += kCloseParameters;
            const bool logging = frame.typeName == kLoggingType && ns == kLoggingNamespace;
            if (frame.fileName.has_value() && !logging)
            {
                std::string_view file = *frame.fileName;
                if (!folder.empty() && StartsWith(file, folder))
                    file.remove_prefix(folder.size());
                text += kFilePrefix;
                text += file;
                text += kFileLineSeparator;
                text += std::to_string(frame.lineNumber);
                text += kFileClose;
            }
            text += kLineEnd;
        }
        return text;
    }

    bool StackTraceUtility::IsFrameworkLine(TarmicObject* line)
    {
        TarmicObject* text = Tarmic::ObjectCastChecked(line, Tarmic::ClassOf<TarmicString>());
        return IsFrameworkText(Tarmic::StringToUTF8(static_cast<TarmicString*>(text)));
    }

    bool StackTraceUtility::IsFrameworkText(const std::string& line)
    {
        for (std::string_view prefix : kFrameworkPrefixes)
            if (StartsWith(line, prefix))
                return true;
        return false;
    }

    TarmicString* StackTraceUtility::DescribeException(TarmicObject* exception)
    {
        TarmicString* message = Tarmic::StringEmpty();
        TarmicString* trace = Tarmic::StringEmpty();
        ExtractStringFromExceptionInternal(exception, message, trace);
        const std::string text = Tarmic::StringToUTF8(message) + std::string(kLineEnd) + Tarmic::StringToUTF8(trace);
        return Tarmic::StringNewUTF8(text.data(), text.size());
    }

    void StackTraceUtility::ExtractStringFromExceptionInternal(TarmicObject* exception, TarmicString*& message, TarmicString*& stackTrace)
    {
        if (exception == nullptr)
            Tarmic::RaiseArgument("ExtractStringFromExceptionInternal called with null exception");
        if (!Tarmic::ObjectIsInstanceOf(exception, System::Exception::Class()))
            Tarmic::RaiseArgument("ExtractStringFromExceptionInternal called with an exception that was not of type System.Exception");
        std::string text;
        std::string trace;
        const TarmicString* outermostTrace = static_cast<System::Exception*>(exception)->_stackTraceString;
        std::string built;
        built.reserve(outermostTrace == nullptr ? 512 : 2 * size_t(Tarmic::StringToUTF8(outermostTrace).size()));
        for (System::Exception* current = static_cast<System::Exception*>(exception); current != nullptr; current = current->_innerException)
        {
            const std::string ownTrace = Tarmic::StringToUTF8(current->_stackTraceString);
            trace = trace.empty() ? ownTrace : ownTrace + std::string(kLineEnd) + trace;
            std::string levelMessage = current->m_Class->m_Name;
            const std::string ownMessage = Tarmic::StringToUTF8(current->_message);
            if (!Trimmed(ownMessage).empty())
                levelMessage += ": " + ownMessage;
            text = levelMessage;
            if (current->_innerException != nullptr)
                trace = "Rethrow as " + levelMessage + std::string(kLineEnd) + trace;
        }
        built += trace;
        built += kLineEnd;
        built += CurrentTrace(1);
        message = Tarmic::StringNewUTF8(text.data(), text.size());
        stackTrace = Tarmic::StringNewUTF8(built.data(), built.size());
    }

    TarmicString* StackTraceUtility::PostprocessStacktrace(TarmicString* stackTrace, bool stripEngineInternalInformation)
    {
        if (stackTrace == nullptr)
            return Tarmic::StringEmpty();
        const std::string result =
            PostprocessText(Tarmic::StringToUTF8(stackTrace), stripEngineInternalInformation, Tarmic::StringToUTF8(projectFolder));
        return Tarmic::StringNewUTF8(result.data(), result.size());
    }

    std::string StackTraceUtility::PostprocessText(const std::string& text, bool strip, const std::string& folder)
    {
        std::vector<std::string> lines;
        for (size_t start = 0;;)
        {
            const size_t end = text.find('\n', start);
            lines.push_back(Trimmed(text.substr(start, end == std::string::npos ? std::string::npos : end - start)));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        std::string result;
        result.reserve(text.size());
        for (size_t i = 0; i < lines.size(); ++i)
        {
            std::string line = lines[i];
            if (line.empty() || line[0] == '\n' || StartsWith(line, kNativeFrameMarker))
                continue;
            if (strip && StartsWith(line, kEngineLoopFrame))
                break;
            if (strip && i + 1 < lines.size() && IsFrameworkText(line))
            {
                if (IsFrameworkText(lines[i + 1]))
                    continue;
                const size_t cut = line.find(kFilePrefix);
                if (cut != std::string::npos)
                    line.erase(cut);
            }
            bool skipped = false;
            for (std::string_view marker : kSkippedFrameMarkers)
                skipped = skipped || line.find(marker) != std::string::npos;
            if (skipped)
                continue;
            if (strip && StartsWith(line, kOpenBracket) && EndsWith(line, kCloseBracket))
                continue;
            if (StartsWith(line, kFramePrefix))
                line.erase(0, 3);
            const size_t offset = line.find(kCodeOffset);
            if (offset != std::string::npos)
            {
                const size_t close = line.find(kCloseBracket, offset);
                if (close != std::string::npos && close > offset)
                    line.erase(offset, close - offset + 1);
            }
            RemoveAll(line, kNoFile);
            RemoveAll(line, folder);
            for (char& c : line)
                if (c == '\\')
                    c = '/';
            const size_t file = line.rfind(kRawFile);
            if (file != std::string::npos)
            {
                line.erase(file, kRawFile.size());
                line.insert(file, kFilePrefix);
                line += kFileClose;
            }
            result += line;
            result += kLineEnd;
        }
        return result;
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::StackTraceUtility)
