// Fuzz target: the physics manager, the rigidbody and the box collider read from arbitrary bytes
// with the kit running, then repaired and woken as a load does. Byte 0: the class (mod 3), bit 4
// wakes it as loaded from data (mode 1). Byte 1: bits 0 to 5 pick the block size, bits 6 and 7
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
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Core/Transfer/Converters.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "fuzz/Support/FuzzBlocks.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tools/DataWriter/StreamBytes.h"
#include "fuzz/Support/FuzzStartup.h"

namespace
{
    const int32_t kClasses[] = { PhysicsManager::kClassID, Rigidbody::kClassID, BoxCollider::kClassID };
    FuzzObjectClasses s_Classes = { kClasses, sizeof(kClasses) / sizeof(kClasses[0]), kMemPhysics, {} };

    void WritePhysicsClassSeeds(FuzzSeedWriter& writer)
    {
        s_Classes.WriteSeeds(writer);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartClassFuzzing(RegisterPhysicsClasses);
    InitializePhysics();
    s_Classes.GenerateTrees();
    WriteFuzzSeedsIfAsked(argc, argv, WritePhysicsClassSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    s_Classes.ReadOne(data, size);
    return 0;
}
