// Stack-trace text for the engine's log, over the runtime's shadow stack of invoked methods.
#include "Scripts/Engine/StackTraceUtility.h"

#include <string>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"

namespace OrvixEngine
{
    namespace
    {
        std::string Trimmed(const std::string& text)
        {
            const size_t first = text.find_first_not_of(" \t\r\n");
            if (first == std::string::npos)
                return std::string();
            const size_t last = text.find_last_not_of(" \t\r\n");
            return text.substr(first, last - first + 1);
        }

        void RemoveAll(std::string& text, const std::string& part)
        {
            if (part.empty())
                return;
            for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
                text.erase(at, part.size());
        }
    }

    void StackTraceUtility::SetProjectFolder(TarmicString* folder)
    {
        projectFolder = folder;
    }

    TarmicString* StackTraceUtility::ExtractStackTrace()
    {
        const std::string trace = Tarmic::CaptureStackTrace(1);
        return Tarmic::StringNewUTF8(trace.data(), trace.size());
    }

    void StackTraceUtility::ExtractStringFromExceptionInternal(TarmicObject* exception, TarmicString*& message, TarmicString*& stackTrace)
    {
        if (exception == nullptr)
            Tarmic::RaiseArgument("ExtractStringFromExceptionInternal called with null exception");
        if (!Tarmic::ObjectIsInstanceOf(exception, System::Exception::Class()))
            Tarmic::RaiseArgument("ExtractStringFromExceptionInternal called with an exception that was not of type System.Exception");
        std::string text;
        std::string trace;
        for (System::Exception* current = static_cast<System::Exception*>(exception); current != nullptr; current = current->_innerException)
        {
            const std::string ownTrace = Tarmic::StringToUTF8(current->_stackTraceString);
            trace = trace.empty() ? ownTrace : ownTrace + "\n" + trace;
            std::string levelMessage = current->m_Class->m_Name;
            const std::string ownMessage = Tarmic::StringToUTF8(current->_message);
            if (!Trimmed(ownMessage).empty())
                levelMessage += ": " + ownMessage;
            text = levelMessage;
            if (current->_innerException != nullptr)
                trace = "Rethrow as " + levelMessage + "\n" + trace;
        }
        trace += "\n";
        trace += Tarmic::CaptureStackTrace(1);
        message = Tarmic::StringNewUTF8(text.data(), text.size());
        stackTrace = Tarmic::StringNewUTF8(trace.data(), trace.size());
    }

    TarmicString* StackTraceUtility::PostprocessStacktrace(TarmicString* stackTrace, bool)
    {
        if (stackTrace == nullptr)
            return Tarmic::StringEmpty();
        const std::string text = Tarmic::StringToUTF8(stackTrace);
        const std::string folder = Tarmic::StringToUTF8(projectFolder);
        std::string result;
        size_t start = 0;
        while (start <= text.size())
        {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            std::string line = Trimmed(text.substr(start, end - start));
            start = end + 1;
            if (line.empty())
                continue;
            if (line.compare(0, 3, "at ") == 0)
                line.erase(0, 3);
            RemoveAll(line, folder);
            for (char& c : line)
                if (c == '\\')
                    c = '/';
            result += line;
            result += '\n';
        }
        return Tarmic::StringNewUTF8(result.data(), result.size());
    }
}
