// The settings folder's class registration stubs, in class-ID order.
#include "Runtime/Player/Settings/RegisterSettingsClasses.h"

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/PlayerSettings/PlayerSettings.h"

namespace
{
    const ClassRegistrationStub kSettingsClassRegistrationStubs[] = {
        // The renames must be in place before any data is read; the cursor waits for graphics.
        { PlayerSettings::kClassID, &RegisterObjectClass<PlayerSettings>, &PlayerSettings::RegisterFieldRenames, &PlayerSettings::ApplyDefaultCursor, nullptr },
        { BuildSettings::kClassID, &RegisterObjectClass<BuildSettings>, nullptr, nullptr, nullptr },
    };
}

const ClassRegistrationStub* GetSettingsClassRegistrationStubs()
{
    return kSettingsClassRegistrationStubs;
}

size_t GetSettingsClassRegistrationStubCount()
{
    return sizeof(kSettingsClassRegistrationStubs) / sizeof(kSettingsClassRegistrationStubs[0]);
}

void RegisterSettingsClasses(ClassRegistry& registry)
{
    for (const ClassRegistrationStub& stub : kSettingsClassRegistrationStubs)
        registry.RegisterClassCallback(stub.classID, stub.registration, stub.initHook, stub.graphicsHook, stub.cleanupHook);
}
