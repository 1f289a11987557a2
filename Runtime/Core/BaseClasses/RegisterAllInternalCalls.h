// Registration of every script internal call by its full name ("OrvixEngine.<Type>::<Method>").
// The script API installs its generated list of registration stubs; the script manager calls
// RegisterAllInternalCalls as the first step of starting the script runtime, before the runtime
// itself is initialised, so the stubs may only add names to the runtime's call table.
#pragma once

#include <cstddef>
#include <cstdint>

typedef void (*InternalCallRegistrationFunction)();

void SetInternalCallRegistration(InternalCallRegistrationFunction registration);
// Runs the installed list once; later calls do nothing. Without a list it does nothing, so a
// build without the script API still starts.
void RegisterAllInternalCalls();

// How many internal calls each script type contributes in a complete build, for the script API
// to check its list against.
struct InternalCallTypeCount
{
    const char* scriptType;
    int32_t count;
};

const InternalCallTypeCount* GetInternalCallTypeCounts();
size_t GetInternalCallTypeCountsSize();
