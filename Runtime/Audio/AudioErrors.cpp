// Logging of failed kit calls.
#include "Runtime/Audio/AudioErrors.h"

#include "Platform/AudioKit/AudioKitResults.h"
#include "Runtime/Core/Logging/LogAssert.h"

// Turns a kit result code into a bool: OK returns true silently, while a failure logs one error
// line and returns false, leaving the caller to decide.
bool LogAudioCallResult(int32_t result, const char* module, int line, const char* callText)
{
    if (result == AudioKit::OK)
        return true;
    ErrorString(Format("%s(%d) : Error executing %s (%s)", module, line, callText, AudioKit::DescribeResult(result)));
    return false;
}
