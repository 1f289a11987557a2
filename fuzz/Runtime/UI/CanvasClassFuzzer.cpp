// Fuzz target: the stored forms of the canvas, the canvas renderer and the canvas group read from
// arbitrary bytes in each read kind, then woken as a load wakes them. Byte 0 picks the class (low
// four bits) and the wake mode (bit 4); byte 1 the block size and the read kind; the rest is the
// object's stream.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/UIModule.h"
#include "fuzz/Support/FuzzBlocks.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/FuzzStartup.h"

namespace
{
    const int32_t kClasses[] = { UI::Canvas::kClassID, UI::CanvasRenderer::kClassID, UI::CanvasGroup::kClassID };
    FuzzObjectClasses s_Classes = { kClasses, sizeof(kClasses) / sizeof(kClasses[0]), kMemRenderer, {} };

    void WriteCanvasClassSeeds(FuzzSeedWriter& writer)
    {
        s_Classes.WriteSeeds(writer);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartClassFuzzing(&UI::RegisterUIClasses);
    UI::CanvasRenderer::InitializeClass();
    UI::Canvas::InitializeClass();
    UI::CanvasGroup::InitializeClass();
    s_Classes.GenerateTrees();
    WriteFuzzSeedsIfAsked(argc, argv, WriteCanvasClassSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    s_Classes.ReadOne(data, size);
    return 0;
}
