// A compiled GPU program of a device's kind, and the record its creation fills.
#include "Runtime/GfxDevice/GpuProgram.h"

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"

// Carries the optional records that program creation produces beside the program itself. Each
// Create call allocates a fresh record, each Take call moves the pointer out and leaves null
// behind, and the destructor deletes whatever was not taken.
GpuProgram::GpuProgram() = default;

GpuProgram::~GpuProgram() = default;

CreateGpuProgramOutput::CreateGpuProgramOutput()
    : parameters(nullptr)
    , channelBindings(nullptr)
    , flags(0)
{
}

CreateGpuProgramOutput::~CreateGpuProgramOutput()
{
    // Both types are only forward declared in the header; deleting them needs the full definitions
    // included here.
    ORVIX_DELETE(channelBindings, kMemGfxDevice);
    ORVIX_DELETE(parameters, kMemGfxDevice);
}

GpuProgramParameters& CreateGpuProgramOutput::CreateParameters()
{
    // A reference returned by an earlier call dangles from here on unless that record was taken.
    ORVIX_DELETE(parameters, kMemGfxDevice);
    parameters = ORVIX_NEW(GpuProgramParameters, kMemGfxDevice)();
    return *parameters;
}

GpuProgramParameters* CreateGpuProgramOutput::TakeParameters()
{
    GpuProgramParameters* result = parameters;
    parameters = nullptr;
    return result;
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
    // Forgetting the pointer keeps the destructor from deleting what the caller now owns.
    channelBindings = nullptr;
    return bindings;
}
