// Fuzz target: arbitrary bytes read as a TextAsset and as a TarmicScript by the native,
// byte-swapped and converting reads; what survives is read back as the script manager reads it.
// Byte 0 picks the class (even: text asset, odd: script), the rest is laid out as
// ObjectReadFuzzing.h says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Runtime/Tarmic/TarmicScript.h"
#include "Runtime/Tarmic/TextAsset.h"
#include "fuzz/Runtime/Serialize/ObjectReadFuzzing.h"

namespace
{
    TwoObjectReadFuzzing<TextAsset, TarmicScript>* s_Fuzzing = nullptr;

    void UseText(TextAsset& text, uint32_t)
    {
        // Whatever bytes the text holds are kept as they are: a text asset is not checked for UTF-8.
        const std::string copy = text.GetScriptText();
        if (copy.size() != text.GetScriptText().size() || !text.GetScriptClassName().empty())
            std::abort();
    }

    void UseScript(TarmicScript& script, uint32_t)
    {
        const std::string full = script.GetFullName();
        if (full.size() < script.GetScriptClassName().size())
            std::abort();
    }

    void WriteStoredScriptAssetsSeeds(FuzzSeedWriter& writer)
    {
        TextAsset text(kMemBaseObject);
        text.SetName("Rinks");
        text.SetScriptText("{\"rinks\": [\"north\", \"south\"]}\n");
        text.SetPathName("Assets/Data/Rinks.json");
        AddClassSeeds(writer, text, 0, "text-");
        TarmicScript script(kMemBaseObject);
        script.SetName("Skater");
        script.SetExecutionOrder(-5);
        AddClassSeeds(writer, script, 1, "script-");
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    static TwoObjectReadFuzzing<TextAsset, TarmicScript> fuzzing(&UseText, &UseScript);
    s_Fuzzing = &fuzzing;
    WriteFuzzSeedsIfAsked(argc, argv, WriteStoredScriptAssetsSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    s_Fuzzing->Read(data, size);
    return 0;
}
