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
    const int32_t kClasses[] = { Physics2DSettings::kClassID };
    FuzzObjectClasses s_Classes = { kClasses, sizeof(kClasses) / sizeof(kClasses[0]), kMemPhysics, {} };

    void WritePhysics2DSettingsSeeds(FuzzSeedWriter& writer)
    {
        s_Classes.WriteSeeds(writer);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartClassFuzzing(RegisterPhysics2DClasses);
    Physics2DSettings::InitializeClass();
    s_Classes.GenerateTrees();
    WriteFuzzSeedsIfAsked(argc, argv, WritePhysics2DSettingsSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    s_Classes.ReadOne(data, size);
    return 0;
}
