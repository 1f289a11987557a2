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
#include "Runtime/Serialize/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/TransferFunctions.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTreeTransfer.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/ObjectStreams.h"

namespace
{
    TypeTree* s_GameObjectTree = nullptr;
    GameObject* s_Anchor = nullptr;
    // The component without an owner; a read game object that lists it adopts it and takes it
    // along when destroyed, so it is made again for the next input.
    int32_t s_LooseComponentID = 0;
    // Live objects once set up; every input must leave exactly these.
    size_t s_ObjectsBefore = 0;

    int SilentConsole(LogType, const char*, va_list)
    {
        return 0;
    }

    // Blocks allocated at exactly their valid length, so a read past the data is reported.
    struct Blocks
    {
        Blocks(const uint8_t* data, size_t size, size_t blockSize)
        {
            for (size_t at = 0; at < size; at += blockSize)
                storage.emplace_back(data + at, data + (at + blockSize < size ? at + blockSize : size));
            for (const std::vector<uint8_t>& block : storage)
                pointers.push_back(block.data());
            length = size;
        }
        std::vector<std::vector<uint8_t>> storage;
        std::vector<const uint8_t*> pointers;
        uint64_t length = 0;
    };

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
    void WriteSeeds(FuzzSeedWriter& writer)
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

    template<class Kind>
    void ReadStreamed(Blocks& blocks, Object& object)
    {
        MemoryCacherReadBlocks cacher(blocks.pointers.data(), blocks.length, blocks.storage.empty() ? 1 : blocks.storage[0].size());
        Kind transfer;
        CachedReader& reader = transfer.SetupRead(0, kMemBaseObject);
        reader.InitRead(cacher, 0, blocks.length);
        object.VirtualRedirectTransfer(transfer);
        reader.End();
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    CurrentThread::SetMainThread();
    MemoryManager::InitializeMainThread();
    InitCleanupRegistry::RunInitializers();
    SetConsolePrintHook(SilentConsole);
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
    WriteFuzzSeedsIfAsked(argc, argv, WriteSeeds);
    s_ObjectsBefore = InstanceIDMap::Get().Size();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t control = data[0];
    Blocks blocks(data + 1, size - 1, 1 + (control & 0x3F));

    GameObject* gameObject = NewGameObject();
    if ((control & 0x80) != 0)
        ReadStreamed<SwappedBinaryReadTransfer>(blocks, *gameObject);
    else
        ReadStreamed<BinaryReadTransfer>(blocks, *gameObject);
    Repair(*gameObject);
    Destroy(gameObject);

    gameObject = NewGameObject();
    {
        MemoryCacherReadBlocks cacher(blocks.pointers.data(), blocks.length, blocks.storage.empty() ? 1 : blocks.storage[0].size());
        ConvertingReadTransfer transfer;
        const uint32_t options = (control & 0x40) != 0 ? kSwapEndianess : 0u;
        CachedReader& reader = transfer.SetupRead(s_GameObjectTree->Root(), 0, blocks.length, options, kMemBaseObject);
        reader.InitRead(cacher, 0, blocks.length);
        gameObject->VirtualRedirectTransfer(transfer);
        reader.End();
    }
    Repair(*gameObject);
    Destroy(gameObject);

    Object* component = Object::Produce(Component::kClassID, 0, kMemBaseObject, kCreateNormal);
    ReadStreamed<BinaryReadTransfer>(blocks, *component);
    component->CheckConsistency();
    DestroySingleObject(component);
    if (InstanceIDMap::Get().Size() != s_ObjectsBefore)
        std::abort();
    return 0;
}
