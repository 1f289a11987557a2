// Fuzz target: the GUI texture's and the GUI layer's stored forms read from arbitrary bytes in each
// read kind, then woken as a load wakes them. Byte 0 picks the class (bit 0) and the wake mode
// (bit 4); byte 1 the block size and the read kind; the rest is the object's stream.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/IMGUIModule/GUILayer.h"
#include "Runtime/IMGUIModule/GUITexture.h"
#include "fuzz/Support/FuzzBlocks.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/FuzzStartup.h"

namespace
{
    const int32_t kClasses[] = { GUITexture::kClassID, GUILayer::kClassID };
    FuzzObjectClasses s_Classes = { kClasses, sizeof(kClasses) / sizeof(kClasses[0]), kMemBaseObject, {} };

    void WriteGUITextureSeeds(FuzzSeedWriter& writer)
    {
        s_Classes.WriteSeeds(writer);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartClassFuzzing(RegisterGUILayerClasses);
    s_Classes.GenerateTrees();
    WriteFuzzSeedsIfAsked(argc, argv, WriteGUITextureSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    s_Classes.ReadOne(data, size);
    return 0;
}
