// The registration stubs of the input library's classes, handed to the class registry at start-up.
#pragma once

#include <cstddef>

#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"

const ClassRegistrationStub* GetInputClassRegistrationStubs();
size_t GetInputClassRegistrationStubCount();

// Hands every stub to the registry (RegisterClassCallback); BuildClassTables then registers them
// and CallClassPostRegistration runs the init hooks (the key-name map among them).
void RegisterInputClasses(ClassRegistry& registry);
