// The delayed-call manager's serialization entry points.
#include "Runtime/Core/DelayedCalls/DelayedCallManager.h"

#include "Runtime/Core/Transfer/TransferFunctions.h"

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(DelayedCallManager)
