// The one form every non-fatal kit failure is logged in: the module's path, the line, the call's
// text and the kit's description of the code.
#pragma once

#include <cstdint>

// Logs "%s(%d) : Error executing %s (%s)" as an error when the result is not OK; true for OK.
bool LogAudioCallResult(int32_t result, const char* module, int line, const char* callText);

#define AUDIO_CALL(module, call) LogAudioCallResult(static_cast<int32_t>(call), (module), __LINE__, #call)
