// Script stack-trace text postprocessed as the engine's log does it. Byte 0 bit 0 is the strip flag,
// byte 1 the length of the project folder that follows it; the rest is the trace. Whatever the text
// holds, the result is whole lines without backslashes and nothing is raised.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/StackTraceUtility.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    // Packs seeds as a flag byte, a length byte, the folder and the trace, and cuts fuzz input
    // apart by the same layout. Packing and cutting have to change together, or the seeds no
    // longer reach the cases they are named for. The entry point starts the runtime once, sets the
    // folder, postprocesses the trace and turns a broken rule into an abort, which the fuzzer
    // reports as a crash.
    std::string TraceSeed(bool strip, std::string_view folder, std::string_view trace)
    {
        std::string seed;
        seed += char(strip ? 1 : 0);
        seed += char(folder.size());
        seed += folder;
        seed += trace;
        return seed;
    }

    void WriteStackTraceSeeds(FuzzSeedWriter& writer)
    {
        writer.Add("runtime-frames", std::string_view(TraceSeed(true, "/game/", "  at Game.Puck.Shoot ()\n  at Game.Rink.Update ()\n")));
        writer.Add("framework", std::string_view(TraceSeed(true, "", "System.List.Add () (in list.cs:3)\nSystem.List.Grow ()\nGame.A ()\n")));
        writer.Add("markers", std::string_view(TraceSeed(false, "C:\\game\\", "Game.A () {il 0x2a} src C:\\game\\a.cs:4\nin (native code)\n{note}\n")));
        writer.Add("engine-loop", std::string_view(TraceSeed(true, "", "Game.A ()\nOrvixEngine.PlayerLoop.RunFrame ()\nGame.B ()\n")));
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, WriteStackTraceSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = Tarmic::RuntimeStart(Tarmic::RuntimeConfig{ "Fuzz Domain", "", nullptr });
    if (!s_Started)
        std::abort();
    if (size < 2)
        return 0;
    const bool strip = (data[0] & 1) != 0;
    // The folder gets at most what follows the two header bytes, so both copies stay inside the
    // input: with size 10 and a length byte of 200 it takes 8 bytes and the trace is empty. The
    // size check above keeps size - 2 from wrapping.
    const size_t folderLength = std::min<size_t>(data[1], size - 2);
    const char* bytes = reinterpret_cast<const char*>(data);
    const std::string folder(bytes + 2, folderLength);
    const std::string trace(bytes + 2 + folderLength, size - 2 - folderLength);
    try
    {
        // PostprocessStacktrace takes no folder argument, so the folder is set before the call for
        // each input, even when it is empty.
        OrvixEngine::StackTraceUtility::SetProjectFolder(Tarmic::StringNewUTF8(folder.data(), folder.size()));
        TarmicString* result =
            OrvixEngine::StackTraceUtility::PostprocessStacktrace(Tarmic::StringNewUTF8(trace.data(), trace.size()), strip);
        const std::string text = Tarmic::StringToUTF8(result);
        // An empty result passes, and testing for it first keeps back() off an empty string, where
        // it is undefined.
        if (text.find('\\') != std::string::npos || (!text.empty() && text.back() != '\n'))
            std::abort();
    }
    catch (const Tarmic::ScriptException&)
    {
        std::abort();
    }
    return 0;
}
