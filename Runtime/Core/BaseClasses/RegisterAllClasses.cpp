// The registration stubs of the core's engine classes, in class-ID order.
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/EditorExtension.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Core/Tags/TagManager.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Core/Transform/RectTransform.h"
#include "Runtime/Core/Transform/Transform.h"

namespace
{
    // Keeps one constant row per engine class and feeds the rows, in table order, to a class
    // registry. The RegisterAllClasses without arguments only picks the registry from
    // ClassRegistry::Get, so both overloads hand over the same rows. The two accessors expose the
    // table to code that wants to walk it. The columns are positional, and the last three share
    // one type: a hook put in the wrong column still compiles but is handed over as another kind.
    // A null hook is passed on as null.
    const ClassRegistrationStub kClassRegistrationStubs[] = {
        { GameObject::kClassID, &RegisterObjectClass<GameObject>, &GameObject::InitializeClass, nullptr, &GameObject::CleanupClass },
        { Component::kClassID, &RegisterObjectClass<Component>, nullptr, nullptr, nullptr },
        { LevelGameManager::kClassID, &RegisterObjectClass<LevelGameManager>, nullptr, nullptr, nullptr },
        { Transform::kClassID, &Transform::RegisterClass, nullptr, nullptr, nullptr },
        { TimeManager::kClassID, &RegisterObjectClass<TimeManager>, nullptr, nullptr, nullptr },
        { GlobalGameManager::kClassID, &RegisterObjectClass<GlobalGameManager>, nullptr, nullptr, nullptr },
        { Behaviour::kClassID, &RegisterObjectClass<Behaviour>, &Behaviour::InitializeClass, nullptr, &Behaviour::CleanupClass },
        { GameManager::kClassID, &RegisterObjectClass<GameManager>, nullptr, nullptr, nullptr },
        { EditorExtension::kClassID, &RegisterObjectClass<EditorExtension>, nullptr, nullptr, nullptr },
        { TagManager::kClassID, &RegisterObjectClass<TagManager>, nullptr, nullptr, nullptr },
        { DelayedCallManager::kClassID, &RegisterObjectClass<DelayedCallManager>, nullptr, nullptr, nullptr },
        { NamedObject::kClassID, &RegisterObjectClass<NamedObject>, nullptr, nullptr, nullptr },
        { UI::RectTransform::kClassID, &UI::RectTransform::RegisterClass, &UI::RectTransform::InitializeClass, nullptr, &UI::RectTransform::CleanupClass },
    };
}

const ClassRegistrationStub* GetClassRegistrationStubs()
{
    // Points to static storage, so it stays valid for the whole run. No end row marks the last
    // stub; walk it with GetClassRegistrationStubCount.
    return kClassRegistrationStubs;
}

size_t GetClassRegistrationStubCount()
{
    // Taken from the array itself, so a new row is counted without another edit: the thirteen rows
    // above give 13. It must be computed here, where the array type is visible, as the pointer
    // handed out has lost the length.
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
