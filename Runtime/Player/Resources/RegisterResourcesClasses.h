// The registration stub of the resource manager, handed to the class registry at start-up.
#pragma once

#include <cstddef>

#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"

const ClassRegistrationStub* GetResourcesClassRegistrationStubs();
size_t GetResourcesClassRegistrationStubCount();
// Hands the stubs to the registry; BuildClassTables then registers them, GlobalGameManager first
// when it is missing.
void RegisterResourcesClasses(ClassRegistry& registry);
