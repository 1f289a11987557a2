// The graphics folder's registration stubs: the graphics settings (whose hooks create and destroy the
// render managers) and the quality settings (empty hooks).
#include "Runtime/Player/Graphics/RegisterGraphicsClasses.h"

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Player/Graphics/GraphicsSettings.h"
#include "Runtime/Camera/QualitySettings.h"

namespace
{
    // Fills both the init and the clean-up slot of the quality settings' stub, as that class has
    // nothing to create or destroy.
    void QualitySettingsClassHook()
    {
    }

    // Each row gives class ID, registration function, init hook, graphics hook and clean-up hook;
    // neither class has a graphics hook. The hooks in a row form a pair: what CreateRenderManagers
    // sets up, DestroyRenderManagers takes down.
    const ClassRegistrationStub kGraphicsClassRegistrationStubs[] = {
        { GraphicsSettings::kClassID, &RegisterObjectClass<GraphicsSettings>, &GraphicsSettings::CreateRenderManagers, nullptr, &GraphicsSettings::DestroyRenderManagers },
        { QualitySettings::kClassID, &RegisterObjectClass<QualitySettings>, &QualitySettingsClassHook, nullptr, &QualitySettingsClassHook },
    };
}

const ClassRegistrationStub* GetGraphicsClassRegistrationStubs()
{
    return kGraphicsClassRegistrationStubs;
}

size_t GetGraphicsClassRegistrationStubCount()
{
    // Taken from the array itself, so a new row is counted without a change here.
    return sizeof(kGraphicsClassRegistrationStubs) / sizeof(kGraphicsClassRegistrationStubs[0]);
}

void RegisterGraphicsClasses(ClassRegistry& registry)
{
    for (const ClassRegistrationStub& stub : kGraphicsClassRegistrationStubs)
        registry.RegisterClassCallback(stub.classID, stub.registration, stub.initHook, stub.graphicsHook, stub.cleanupHook);
}
