// Fuzz target: the 2D physics settings read from arbitrary bytes with the 2D world running, then
// repaired and woken as a load does (gravity into the world, the tunables). Byte 0: bit 4 wakes it
// as loaded from data (mode 1). Byte 1: bits 0 to 5 pick the block size, bits 6 and 7
// the read (native, byte-swapped, converting with the class's own type tree, converting from the
// other byte order). The rest is the object's stream.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Serialize/Transfer/Converters.h"
#include "Runtime/Serialize/Transfer/TransferFunctions.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTreeTransfer.h"
#include "fuzz/Support/FuzzBlocks.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/ObjectStreams.h"

namespace
{
    const int32_t kClasses[] = { Physics2DSettings::kClassID };
    const size_t kClassCount = sizeof(kClasses) / sizeof(kClasses[0]);
    TypeTree s_Trees[kClassCount];

    int SilentConsole(LogType, const char*, va_list)
    {
        return 0;
    }

    void WriteSeeds(FuzzSeedWriter& writer)
    {
        for (size_t index = 0; index < kClassCount; ++index)
        {
            Object* object = Object::Produce(kClasses[index], 0, kMemPhysics, kCreateNormal);
            object->Reset();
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
    CurrentThread::SetMainThread();
    MemoryManager::InitializeMainThread();
    InitCleanupRegistry::RunInitializers();
    SetConsolePrintHook(SilentConsole);
    ClassRegistry& registry = ClassRegistry::Get();
    RegisterAllClasses(registry);
    RegisterPhysics2DClasses(registry);
    registry.BuildClassTables();
    RegisterAllConverters();
    GetManagerContext().Initialize();
    Physics2DSettings::InitializeClass();
    for (size_t index = 0; index < kClassCount; ++index)
    {
        Object* object = Object::Produce(kClasses[index], 0, kMemPhysics, kCreateNormal);
        GenerateTypeTree(*object, s_Trees[index], 0);
        DestroySingleObject(object);
    }
    WriteFuzzSeedsIfAsked(argc, argv, WriteSeeds);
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
    Object* object = Object::Produce(kClasses[index], 0, kMemPhysics, kCreateNormal);
    ReadObjectFromBlocks(*object, blocks, static_cast<FuzzTransferKind>(kind), &s_Trees[index]);
    object->CheckConsistency();
    object->AwakeFromLoad(mode);
    DestroySingleObject(object);
    return 0;
}
