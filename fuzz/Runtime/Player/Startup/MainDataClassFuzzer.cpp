// Fuzz target: every class "mainData" and the scenes store, read from arbitrary bytes and then
// repaired and woken as a load does. Byte 0: bits 0 to 3 pick the class, bit 4 wakes it as loaded
// from data (mode 1) instead of the default mode. Byte 1: bits 0 to 5 pick the block size, bits 6
// and 7 the read (native, byte-swapped, converting with the class's own type tree, converting
// from the other byte order). The rest is the object's stream.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Tags/TagManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Core/Transform/RectTransform.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/Graphics/GraphicsSettings.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Player/Resources/ResourceManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/PlayerSettings/PlayerSettings.h"
#include "Runtime/Core/Transfer/Converters.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Tarmic/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Tarmic/ScriptingRuntime.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "fuzz/Support/FuzzBlocks.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tools/DataWriter/StreamBytes.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/DefaultData.h"
#include "fuzz/Support/FuzzStartup.h"

namespace
{
    // Behaviour is abstract; its stored part and its wake-up are reached through a concrete one that
    // joins no update manager.
    class FuzzBehaviour : public Behaviour
    {
    public:
        typedef Behaviour Super;
        static constexpr int32_t kClassID = 317;
        static constexpr const char* kClassName = "FuzzBehaviour";
        static constexpr bool kIsAbstract = false;
        explicit FuzzBehaviour(MemLabelId label) : Behaviour(label) {}
        int32_t GetClassIDVirtual() const override { return kClassID; }
        void AddToManager() override {}
        void RemoveFromManager() override {}
    };

    const int32_t kClasses[] = {
        PlayerSettings::kClassID,
        BuildSettings::kClassID,
        QualitySettings::kClassID,
        GraphicsSettings::kClassID,
        InputManager::kClassID,
        TagManager::kClassID,
        TimeManager::kClassID,
        ResourceManager::kClassID,
        TarmicManager::kClassID,
        RuntimeInitializeOnLoadManager::kClassID,
        Shader::kClassID,
        Transform::kClassID,
        UI::RectTransform::kClassID,
        FuzzBehaviour::kClassID,
    };
    const size_t kClassCount = sizeof(kClasses) / sizeof(kClasses[0]);

    TypeTree s_Trees[kClassCount];

    Object* ProduceDefault(int32_t classID)
    {
        Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateNormal);
        object->Reset();
        // The default data's script manager names the engine assembly; its wake-up opens it.
        if (classID == TarmicManager::kClassID)
            static_cast<TarmicManager*>(object)->GetAssemblyNames().assign(1, "OrvixEngine.dll");
        return object;
    }

    void WriteMainDataClassSeeds(FuzzSeedWriter& writer)
    {
        for (size_t index = 0; index < kClassCount; ++index)
        {
            Object* object = ProduceDefault(kClasses[index]);
            const std::string name = Object::ClassIDToName(kClasses[index]);
            for (uint8_t kind = 0; kind < 4; ++kind)
            {
                std::vector<uint8_t> bytes = { static_cast<uint8_t>(index | (kind == 1 ? 0x10 : 0)), static_cast<uint8_t>((kind << 6) | 31) };
                const std::vector<uint8_t> stream = WriteObjectStream(*object, kind == 1 || kind == 3);
                bytes.insert(bytes.end(), stream.begin(), stream.end());
                writer.Add(name + "-" + std::to_string(kind), bytes);
            }
            DestroySingleObject(object);
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzingCore();
    ClassRegistry::Get().RegisterClassCallback(FuzzBehaviour::kClassID, &RegisterObjectClass<FuzzBehaviour>, nullptr, nullptr, nullptr);
    RegisterEngineClassesForTools();
    RegisterAllConverters();
    // The script manager's wake-up opens the compiled-in assemblies and runs a script method.
    ScriptingRuntimeStart("Managed");
    for (size_t index = 0; index < kClassCount; ++index)
    {
        Object* object = ProduceDefault(kClasses[index]);
        GenerateTypeTree(*object, s_Trees[index], 0);
        DestroySingleObject(object);
    }
    WriteFuzzSeedsIfAsked(argc, argv, WriteMainDataClassSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t index = (data[0] & 0x0F) % kClassCount;
    const AwakeFromLoadMode mode = (data[0] & 0x10) != 0 ? static_cast<AwakeFromLoadMode>(1) : kDefaultAwakeFromLoad;
    const size_t blockSize = 1 + (data[1] & 0x3F);
    const int kind = data[1] >> 6;
    FuzzBlocks blocks(data + 2, size - 2, blockSize);
    Object* object = Object::Produce(kClasses[index], 0, kMemBaseObject, kCreateNormal);
    ReadObjectFromBlocks(*object, blocks, static_cast<FuzzTransferKind>(kind), &s_Trees[index]);
    object->CheckConsistency();
    object->AwakeFromLoad(mode);
    DestroySingleObject(object);
    return 0;
}
