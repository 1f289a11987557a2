// The list of engine classes this build contains, handed to the class registry at start-up.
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

// One stub per class whose code is built; a class joins the list with the code that builds it.
const ClassRegistrationStub* GetClassRegistrationStubs();
size_t GetClassRegistrationStubCount();

// Hands every stub to the registry (RegisterClassCallback); BuildClassTables then registers them.
void RegisterAllClasses();
void RegisterAllClasses(ClassRegistry& registry);
