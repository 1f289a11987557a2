// The time manager's serialization entry points.
#include "Runtime/Core/Time/TimeManagerTransfer.h"

#include "Runtime/Serialize/TransferFunctions.h"

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(TimeManager)
