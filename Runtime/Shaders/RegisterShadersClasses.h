// The class registration stubs of the shaders folder, for start-up to hand to the class registry
// with the other folders' stubs.
#pragma once

#include <cstddef>

#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"

const ClassRegistrationStub* GetShadersClassRegistrationStubs();
size_t GetShadersClassRegistrationStubCount();
// Hands the stubs to the registry (RegisterClassCallback); BuildClassTables then registers them.
void RegisterShadersClasses(ClassRegistry& registry);
