// A compiled GPU program of a device's kind, and the record its creation fills.
#include "Runtime/GfxDevice/GpuProgram.h"

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

GpuProgram::GpuProgram() = default;

GpuProgram::~GpuProgram() = default;

CreateGpuProgramOutput::CreateGpuProgramOutput()
    : channelBindings(nullptr)
    , flags(0)
{
}

CreateGpuProgramOutput::~CreateGpuProgramOutput()
{
    ORVIX_DELETE(channelBindings, kMemGfxDevice);
}

VertexChannelBindings& CreateGpuProgramOutput::CreateChannelBindings()
{
    ORVIX_DELETE(channelBindings, kMemGfxDevice);
    channelBindings = ORVIX_NEW(VertexChannelBindings, kMemGfxDevice)();
    return *channelBindings;
}

VertexChannelBindings* CreateGpuProgramOutput::TakeChannelBindings()
{
    VertexChannelBindings* bindings = channelBindings;
    channelBindings = nullptr;
    return bindings;
}
