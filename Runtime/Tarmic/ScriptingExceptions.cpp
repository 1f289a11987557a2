// Exception log entries for script exceptions caught at native boundaries.
#include "Runtime/Tarmic/ScriptingExceptions.h"

#include <string>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Tarmic/ScriptingObjects.h"

void LogScriptException(ScriptingObjectPtr exception, ScriptingObjectPtr context, const char* prefix)
{
    if (exception == nullptr)
        return;
    std::string message = Tarmic::ClassGetFullName(exception->m_Class);
    const std::string text = Tarmic::StringToUTF8(Tarmic::ExceptionGetMessage(exception));
    if (!text.empty())
        message += ": " + text;
    if (prefix != nullptr && prefix[0] != '\0')
        message = std::string(prefix) + message;
    const std::string trace = Tarmic::StringToUTF8(Tarmic::ExceptionGetStackTrace(exception));
    DispatchLogMessage(message, trace, nullptr, 0, "", 0, kScriptingException | kDontExtractStacktrace, GetScriptingInstanceID(context));
}
