// The time manager's serialization entry points.
#include "Runtime/Core/Time/TimeManagerTransfer.h"

#include "Runtime/Core/Transfer/TransferFunctions.h"

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(TimeManager)
