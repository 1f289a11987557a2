// Out-of-line destructor of the device interface.
#include "Runtime/GfxDevice/GfxDevice.h"

GfxDevice::~GfxDevice() = default;
