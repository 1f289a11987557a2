// Fuzz target: arbitrary text looked up as a key name, as the stored input settings give them, and
// the name of a code taken from the first two bytes. A known name's code names a key whose name
// looks up to that same code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    void WriteKeyNamesSeeds(FuzzSeedWriter& writer)
    {
        const char* const names[] = { "space", "left shift", "joystick 3 button 19", "[+]", "f15", "mouse 6", "" };
        int index = 0;
        for (const char* name : names)
            writer.Add("name-" + std::to_string(index++), std::string(name));
    }

    void CheckName(std::string_view name)
    {
        const int32_t code = InputManager::KeyNameToCode(name);
        if (code == 0)
            return;
        const char* canonical = InputManager::KeyCodeToName(code);
        if (canonical == nullptr || canonical[0] == '\0' || InputManager::KeyNameToCode(canonical) != code)
            std::abort();
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    CurrentThread::SetMainThread();
    MemoryManager::InitializeMainThread();
    BuildKeyNameMap();
    WriteFuzzSeedsIfAsked(argc, argv, WriteKeyNamesSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckName(text);
    // The C-string lookup stops at the first NUL, as a name from a C caller would.
    CheckName(std::string_view(text.c_str()));
    if (InputManager::KeyNameToCode(text.c_str()) != InputManager::KeyNameToCode(std::string_view(text.c_str())))
        std::abort();
    if (size >= 2)
    {
        int32_t code = static_cast<int16_t>(data[0] | (data[1] << 8));
        const char* name = InputManager::KeyCodeToName(code);
        if (name == nullptr)
            std::abort();
        if (name[0] != '\0' && InputManager::KeyNameToCode(name) != code)
            std::abort();
    }
    return 0;
}
