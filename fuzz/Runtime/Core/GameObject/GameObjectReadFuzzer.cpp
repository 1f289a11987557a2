// Fuzz target: arbitrary bytes read as a game object and as a component by the native,
// byte-swapped and converting reads, then the game object's repair of what was loaded. A few live
// objects give the references something to resolve to.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "fuzz/Support/FuzzBlocks.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tools/DataWriter/StreamBytes.h"
#include "fuzz/Support/FuzzStartup.h"

namespace
{
    TypeTree* s_GameObjectTree = nullptr;
    GameObject* s_Anchor = nullptr;
    // The component without an owner; a read game object that lists it adopts it and takes it
    // along when destroyed, so it is made again for the next input.
    int32_t s_LooseComponentID = 0;
    // Live objects once set up; every input must leave exactly these.
    size_t s_ObjectsBefore = 0;

    GameObject* NewGameObject()
    {
        return static_cast<GameObject*>(Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateNormal));
    }

    void Repair(GameObject& gameObject)
    {
        gameObject.CheckConsistency();
        gameObject.AwakeFromLoad(kDefaultAwakeFromLoad);
    }

    // The hierarchy's own destruction: the components the repair added (a missing transform) go
    // with the game object.
    void Destroy(GameObject* gameObject)
    {
        DestroyObjectImmediately(gameObject, true);
        if (Object::IDToPointer(s_LooseComponentID) == nullptr)
            s_LooseComponentID = Object::Produce(Component::kClassID, 0, kMemBaseObject, kCreateNormal)->GetInstanceID();
    }

    // The anchor's stream read back in each form.
    void WriteGameObjectReadSeeds(FuzzSeedWriter& writer)
    {
        const uint8_t controls[] = { 0x10, 0x80 | 0x10, 0xC0 | 7, 63 };
        for (uint8_t control : controls)
        {
            std::vector<uint8_t> bytes = { control };
            const std::vector<uint8_t> stream = WriteObjectStream(*s_Anchor, (control & 0x80) != 0);
            bytes.insert(bytes.end(), stream.begin(), stream.end());
            writer.Add("anchor-" + std::to_string(control), bytes);
        }
    }

}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzingCore();
    RegisterAllClasses();
    BuildClassTables();
    CallClassPostRegistration();
    InitializeMessageHandlers();
    SetupMessageHandlerTables();

    // Live objects with the first run-time instance IDs: a game object with two components and
    // one component without an owner.
    s_Anchor = CreateGameObject("anchor", nullptr);
    AddComponentUnchecked(*s_Anchor, Component::kClassID, nullptr, nullptr, nullptr);
    AddComponentUnchecked(*s_Anchor, Component::kClassID, nullptr, nullptr, nullptr);
    s_LooseComponentID = Object::Produce(Component::kClassID, 0, kMemBaseObject, kCreateNormal)->GetInstanceID();

    static TypeTree tree;
    GameObject* subject = NewGameObject();
    GenerateTypeTree(*subject, tree, 0);
    DestroySingleObject(subject);
    s_GameObjectTree = &tree;
    WriteFuzzSeedsIfAsked(argc, argv, WriteGameObjectReadSeeds);
    s_ObjectsBefore = InstanceIDMap::Get().Size();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t control = data[0];
    FuzzBlocks blocks(data + 1, size - 1, 1 + (control & 0x3F));

    GameObject* gameObject = NewGameObject();
    ReadObjectFromBlocks(*gameObject, blocks, (control & 0x80) != 0 ? kFuzzReadSwapped : kFuzzReadNative, nullptr);
    Repair(*gameObject);
    Destroy(gameObject);

    gameObject = NewGameObject();
    ReadObjectFromBlocks(*gameObject, blocks, (control & 0x40) != 0 ? kFuzzReadConvertingSwapped : kFuzzReadConverting, s_GameObjectTree);
    Repair(*gameObject);
    Destroy(gameObject);

    Object* component = Object::Produce(Component::kClassID, 0, kMemBaseObject, kCreateNormal);
    ReadObjectFromBlocks(*component, blocks, kFuzzReadNative, nullptr);
    component->CheckConsistency();
    DestroySingleObject(component);
    if (InstanceIDMap::Get().Size() != s_ObjectsBefore)
        std::abort();
    return 0;
}
