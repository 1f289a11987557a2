// Component's serialization entry points.
#include "Runtime/Core/GameObject/ComponentTransfer.h"

#include "Runtime/Core/Transfer/TransferFunctions.h"

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(Component)
