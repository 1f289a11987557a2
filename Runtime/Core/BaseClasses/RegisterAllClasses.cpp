// The registration stubs of the engine classes built so far, in class-ID order.
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/EditorExtension.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/NamedObject.h"

namespace
{
    const ClassRegistrationStub kClassRegistrationStubs[] = {
        { LevelGameManager::kClassID, &RegisterObjectClass<LevelGameManager>, nullptr, nullptr, nullptr },
        { GlobalGameManager::kClassID, &RegisterObjectClass<GlobalGameManager>, nullptr, nullptr, nullptr },
        { GameManager::kClassID, &RegisterObjectClass<GameManager>, nullptr, nullptr, nullptr },
        { EditorExtension::kClassID, &RegisterObjectClass<EditorExtension>, nullptr, nullptr, nullptr },
        { NamedObject::kClassID, &RegisterObjectClass<NamedObject>, nullptr, nullptr, nullptr },
    };
}

const ClassRegistrationStub* GetClassRegistrationStubs()
{
    return kClassRegistrationStubs;
}

size_t GetClassRegistrationStubCount()
{
    return sizeof(kClassRegistrationStubs) / sizeof(kClassRegistrationStubs[0]);
}

void RegisterAllClasses()
{
    RegisterAllClasses(ClassRegistry::Get());
}

void RegisterAllClasses(ClassRegistry& registry)
{
    for (const ClassRegistrationStub& stub : kClassRegistrationStubs)
        registry.RegisterClassCallback(stub.classID, stub.registration, stub.initHook, stub.graphicsHook, stub.cleanupHook);
}
