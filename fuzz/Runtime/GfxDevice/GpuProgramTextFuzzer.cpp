// Fuzz target: arbitrary program text, as a shader asset carries it, through the device filter of
// every renderer and level, the shared program factory and the GLSL stage split. The first byte
// picks the stage define. The split never makes text: inside and outside together are at most the
// source, and a text without the block's opening keeps outside equal to the source.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramText.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/FuzzStartup.h"

namespace
{
    const char* const kDefines[] = { "VERTEX", "FRAGMENT", "GEOMETRY", "HULL" };

    void WriteGpuProgramTextSeeds(FuzzSeedWriter& writer)
    {
        // The first byte selects the define: 0 VERTEX, 1 FRAGMENT.
        writer.Add("vertex-block", std::string(1, '\0') + "!!GLES3\n#ifdef VERTEX\nvoid main(){}\n#if A\n#endif\n#endif\nshared");
        writer.Add("fragment", std::string(1, '\1') + "!!GLES\n#ifdef FRAGMENT\nx\n#endif\n");
        writer.Add("unterminated", std::string(1, '\0') + "#ifdef VERTEX\n#if 1\n");
        writer.Add("metal", std::string(1, '\2') + "metal_vs source");
        writer.Add("error", std::string(1, '\3') + "!!error");
    }

    // Unknown texts are warned about on every run; the fuzzer does not need to see them.
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    CurrentThread::SetMainThread();
    MemoryManager::InitializeMainThread();
    WriteFuzzSeedsIfAsked(argc, argv, WriteGpuProgramTextSeeds);
    SilenceConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string define = kDefines[data[0] % 4];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    GraphicsCaps caps;
    caps.gles.hasES3Compatibility = (data[0] & 0x10) != 0;
    const int32_t renderers[] = { 4, 8, 11, 16, 17 };
    for (int32_t renderer : renderers)
    {
        for (int32_t level = 0; level <= 13; level += 3)
        {
            IsProgramTextUnsupported(text.c_str(), renderer, level, caps);
            CreateGpuProgramOutput output;
            // No creators are registered: nothing may be built from any text.
            if (CreateGpuProgramFromText(text, output, renderer, level, caps) != nullptr)
                std::abort();
        }
    }

    std::string inside;
    std::string outside;
    ExtractDefineBlock(inside, text, define, &outside);
    if (inside.size() + outside.size() > text.size())
        std::abort();
    if (text.find("#ifdef " + define) == std::string::npos && outside != text)
        std::abort();
    return 0;
}
