// Fuzz target: a script's key description parsed into a key event. The input's bytes are the
// description's UTF-16 code units, two bytes each (an odd last byte is one unit of its own). Whatever
// it holds, the parse raises nothing and gives a key-down event whose modifiers are prefix bits and
// the function-key bit only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdarg>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Scripts/Engine/IMGUI/Event.h"
#include "fuzz/Runtime/ScriptAPI/ScriptFuzzStartup.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/FuzzStartup.h"

namespace
{
    // Every unknown name logs its error.

    std::string Units(const std::u16string& text)
    {
        std::string bytes;
        for (char16_t unit : text)
        {
            bytes += char(unit & 0xFF);
            bytes += char(unit >> 8);
        }
        return bytes;
    }

    void WriteKeyEventSeeds(FuzzSeedWriter& writer)
    {
        writer.Add("shift-letter", Units(u"#a"));
        writer.Add("control-home", Units(u"^HOME"));
        writer.Add("all-prefixes", Units(u"#%&^keypadenter"));
        writer.Add("enumerator", Units(u"joystickbutton3"));
        writer.Add("prefix-inside", Units(u"a#"));
        writer.Add("unpaired-surrogate", Units(u"&\xD800"));
    }

    constexpr int32_t kAllowedModifiers = 1 | 2 | 4 | 8 | 64;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, WriteKeyEventSeeds);
    ClassRegistry& registry = StartScriptRuntimeForFuzzing();
    registry.BuildClassTables();
    SilenceConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint16_t> units;
    for (size_t i = 0; i < size; i += 2)
        units.push_back(uint16_t(data[i] | (i + 1 < size ? data[i + 1] << 8 : 0)));
    TarmicString* description = Tarmic::StringNewUTF16(units.data(), int32_t(units.size()));
    OrvixEngine::Event* event = nullptr;
    TarmicObject* raised = Tarmic::CatchAtBoundary([&] { event = OrvixEngine::Event::ParseKeyEvent(description); });
    if (raised != nullptr || event == nullptr)
        std::abort();
    if (event->get_rawType() != OrvixEngine::EventType::KeyDown)
        std::abort();
    if ((static_cast<int32_t>(event->get_modifiers()) & ~kAllowedModifiers) != 0)
        std::abort();
    event->Finalize();
    return 0;
}
