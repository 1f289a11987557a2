// The registration stubs of the build and player settings, handed to the class registry at start-up.
#pragma once

#include <cstddef>

#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"

const ClassRegistrationStub* GetSettingsClassRegistrationStubs();
size_t GetSettingsClassRegistrationStubCount();

// Hands every stub to the registry (RegisterClassCallback); BuildClassTables then registers them,
// with GlobalGameManager first when it is missing.
void RegisterSettingsClasses(ClassRegistry& registry);
