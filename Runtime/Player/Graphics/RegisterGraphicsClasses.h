// The class registration stubs of the graphics and quality settings, for start-up to hand to the
// class registry with the other folders' stubs.
#pragma once

#include <cstddef>

#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"

const ClassRegistrationStub* GetGraphicsClassRegistrationStubs();
size_t GetGraphicsClassRegistrationStubCount();
// Hands the stubs to the registry (RegisterClassCallback); BuildClassTables then registers them.
void RegisterGraphicsClasses(ClassRegistry& registry);
