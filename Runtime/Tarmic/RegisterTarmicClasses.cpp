// Registration stubs of the script bridge's engine classes.
#include "Runtime/Tarmic/RegisterTarmicClasses.h"

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Tarmic/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "Runtime/Tarmic/TextAsset.h"

namespace
{
    // TarmicManager's C++ base, ScriptingManager, is no registered class: the stored class tree
    // has TarmicManager directly under GlobalGameManager.
    void RegisterTarmicManager(ClassRegistry& registry)
    {
        // RegisterClass below names GlobalGameManager as the parent, so the parent is put in the
        // registry first. The lookup keeps it from being registered a second time when something
        // else has already brought it in.
        if (registry.GetClassInfo(GlobalGameManager::kClassID) == nullptr)
            RegisterObjectClass<GlobalGameManager>(registry);
        // Spelled out instead of using RegisterObjectClass so that the parent ID can be given by
        // hand.
        registry.RegisterClass(TarmicManager::kClassID, GlobalGameManager::kClassID, TarmicManager::kClassName, sizeof(TarmicManager),
            &ProduceObjectOfClass<TarmicManager>, TarmicManager::kIsAbstract);
    }

    // Only the TarmicBehaviour row carries hooks, InitializeClass and CleanupClass; the other rows
    // leave all three hook slots null.
    const ClassRegistrationStub kTarmicClassRegistrationStubs[] = {
        { TarmicManager::kClassID, &RegisterTarmicManager, nullptr, nullptr, nullptr },
        { RuntimeInitializeOnLoadManager::kClassID, &RegisterObjectClass<RuntimeInitializeOnLoadManager>, nullptr, nullptr, nullptr },
        { TextAsset::kClassID, &RegisterObjectClass<TextAsset>, nullptr, nullptr, nullptr },
        { TarmicScript::kClassID, &RegisterObjectClass<TarmicScript>, nullptr, nullptr, nullptr },
        { TarmicBehaviour::kClassID, &RegisterObjectClass<TarmicBehaviour>, &TarmicBehaviour::InitializeClass, nullptr, &TarmicBehaviour::CleanupClass },
    };
}

// The table has no end marker, so a caller walks it together with
// GetTarmicClassRegistrationStubCount. It is a constant with static lifetime and must not be
// freed.
const ClassRegistrationStub* GetTarmicClassRegistrationStubs()
{
    return kTarmicClassRegistrationStubs;
}

size_t GetTarmicClassRegistrationStubCount()
{
    // Computed from the array itself, so a row added to the table is counted without a change
    // here.
    return sizeof(kTarmicClassRegistrationStubs) / sizeof(kTarmicClassRegistrationStubs[0]);
}

void RegisterTarmicClasses(ClassRegistry& registry)
{
    // Function pointers are passed on here, not called.
    for (const ClassRegistrationStub& stub : kTarmicClassRegistrationStubs)
        registry.RegisterClassCallback(stub.classID, stub.registration, stub.initHook, stub.graphicsHook, stub.cleanupHook);
}
