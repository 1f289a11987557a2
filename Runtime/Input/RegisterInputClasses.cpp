// The input library's class registration stubs.
#include "Runtime/Input/RegisterInputClasses.h"

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Input/InputManager.h"

namespace
{
    // Keeps one constant table of class stubs and gives it out in two ways: as a pointer with a
    // count, or entry by entry into a class registry.
    const ClassRegistrationStub kInputClassRegistrationStubs[] = {
        { InputManager::kClassID, &RegisterObjectClass<InputManager>, &InputManager::InitializeClass, nullptr, &InputManager::CleanupClass },
    };
}

const ClassRegistrationStub* GetInputClassRegistrationStubs()
{
    return kInputClassRegistrationStubs;
}

size_t GetInputClassRegistrationStubCount()
{
    // Derived from the array itself, so a new row is counted without a second edit.
    return sizeof(kInputClassRegistrationStubs) / sizeof(kInputClassRegistrationStubs[0]);
}

void RegisterInputClasses(ClassRegistry& registry)
{
    for (const ClassRegistrationStub& stub : kInputClassRegistrationStubs)
        registry.RegisterClassCallback(stub.classID, stub.registration, stub.initHook, stub.graphicsHook, stub.cleanupHook);
}
