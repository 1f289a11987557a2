// The resources folder's class registration stubs.
#include "Runtime/Player/Resources/RegisterResourcesClasses.h"

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Player/Resources/ResourceManager.h"

namespace
{
    // Lists the class registration stubs of this folder and hands them to the class registry; the
    // count and the registration loop both follow the array, so a new class needs just another
    // row.
    const ClassRegistrationStub kResourcesClassRegistrationStubs[] = {
        { ResourceManager::kClassID, &RegisterObjectClass<ResourceManager>, nullptr, nullptr, nullptr },
    };
}

const ClassRegistrationStub* GetResourcesClassRegistrationStubs()
{
    return kResourcesClassRegistrationStubs;
}

size_t GetResourcesClassRegistrationStubCount()
{
    return sizeof(kResourcesClassRegistrationStubs) / sizeof(kResourcesClassRegistrationStubs[0]);
}

void RegisterResourcesClasses(ClassRegistry& registry)
{
    // This passes on callbacks, including the null hooks, and does not itself run the class's
    // registration function.
    for (const ClassRegistrationStub& stub : kResourcesClassRegistrationStubs)
        registry.RegisterClassCallback(stub.classID, stub.registration, stub.initHook, stub.graphicsHook, stub.cleanupHook);
}
