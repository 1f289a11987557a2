// Fuzz target: the stored forms of the text mesh and the GUI text read from arbitrary bytes in each
// read kind, then woken as a load wakes them. Byte 0 picks the class (bit 0) and the wake mode
// (bit 4); byte 1 the block size and the read kind; the rest is the object's stream.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/TextMesh.h"
#include "fuzz/Support/FuzzBlocks.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/FuzzStartup.h"

using namespace TextRenderingPrivate;

namespace
{
    const int32_t kClasses[] = { TextMesh::kClassID, GUIText::kClassID };
    FuzzObjectClasses s_Classes = { kClasses, sizeof(kClasses) / sizeof(kClasses[0]), kMemFont, {} };

    void RegisterTextComponentClasses(ClassRegistry& registry)
    {
        RegisterFontClass(registry);
        RegisterTextMeshClass(registry);
        RegisterGUITextClass(registry);
    }

    void WriteTextComponentSeeds(FuzzSeedWriter& writer)
    {
        s_Classes.WriteSeeds(writer);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartClassFuzzing(RegisterTextComponentClasses);
    s_Classes.GenerateTrees();
    WriteFuzzSeedsIfAsked(argc, argv, WriteTextComponentSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    s_Classes.ReadOne(data, size);
    return 0;
}
