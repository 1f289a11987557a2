// The list of the core's engine classes, handed to the class registry at start-up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"

struct ClassRegistrationStub
{
    int32_t classID;
    ClassRegistrationFunction registration;
    ClassHook initHook;
    ClassHook graphicsHook;
    ClassHook cleanupHook;
};

// One stub per class, in class-ID order.
const ClassRegistrationStub* GetClassRegistrationStubs();
size_t GetClassRegistrationStubCount();

// Hands every stub to the registry (RegisterClassCallback); BuildClassTables then registers them.
void RegisterAllClasses();
void RegisterAllClasses(ClassRegistry& registry);
