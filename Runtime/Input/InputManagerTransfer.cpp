// The input manager's serialization entry points.
#include "Runtime/Input/InputManagerTransfer.h"

#include "Runtime/Core/Transfer/TransferFunctions.h"

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(InputManager)
