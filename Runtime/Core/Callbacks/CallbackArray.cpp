// The error of a full callback array.
#include "Runtime/Core/Callbacks/CallbackArray.h"

#include "Runtime/Core/Logging/LogAssert.h"

void ReportCallbackArrayFull()
{
    LogMessage("Callback registration failed. Increase kMaxCallback.", 0, __FILE__, __LINE__, kError | kFatal, 0);
}
