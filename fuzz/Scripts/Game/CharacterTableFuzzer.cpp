// Loads the input as the character table. The store and the log are stand-ins that count what they
// get; whatever the text, the load returns without raising, every record it keeps has its texts,
// and an unlocked flag is written only as 1.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicInternalCalls.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/Data/CharacterCatalog.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    // Replaces the preference store and the log with native functions, then loads the input into
    // the character catalog and walks the records it kept. The functions are registered while the
    // runtime is first started, so a load reaches them instead of a real store. StoreInt checks
    // its value at the moment of the write, inside the load; the other checks run after the load
    // has returned. The catalog comes from Instance(), so its list is prepared again before each
    // load.
    bool StoreInt(TarmicString*, int32_t value)
    {
        // Loading only ever unlocks.
        if (value != 1)
            std::abort();
        return true;
    }
    bool StoreFloat(TarmicString*, float) { return true; }
    bool StoreText(TarmicString*, TarmicString*) { return true; }
    // Answers as if no key had been stored, so what an earlier input unlocked cannot change how
    // this one loads.
    int32_t ReadInt(TarmicString*, int32_t fallback) { return fallback; }
    void Log(int32_t, TarmicString*, OrvixEngine::Object*) {}

    void WriteCharacterTableSeeds(FuzzSeedWriter& writer)
    {
        writer.Add("one", std::string_view(R"({"characters":[{"name":"Ace","team":"t","position":"p","number":"n","motto":"m",)"
                                            R"("hometown":"h","displayName":"A","skin":"s","look":"Starter","variant":"Star","kind":"Lucky",)"
                                            R"("unlocked":true,"part1":"a","part2":"b","part3":"c"}]})"));
        // One row has a kind but few other texts, and the next two entries, 7 and null, are no
        // objects at all.
        writer.Add("bad-kind", std::string_view(R"({"characters":[{"name":"X","look":"Starter","kind":"none"},7,null]})"));
        writer.Add("not-a-list", std::string_view(R"({"characters":{"name":"X"}})"));
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, WriteCharacterTableSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = [] {
        // The cast to void* drops the function type, so the compiler cannot check these signatures
        // against the script declarations; a change on one side has to be made on the other.
        // Registration comes before RuntimeStart, so the functions are in place before script code
        // runs.
        Tarmic::AddInternalCall("OrvixEngine.PlayerPrefs::TrySetInt", reinterpret_cast<void*>(&StoreInt));
        Tarmic::AddInternalCall("OrvixEngine.PlayerPrefs::TrySetFloat", reinterpret_cast<void*>(&StoreFloat));
        Tarmic::AddInternalCall("OrvixEngine.PlayerPrefs::TrySetSetString", reinterpret_cast<void*>(&StoreText));
        Tarmic::AddInternalCall("OrvixEngine.PlayerPrefs::GetInt", reinterpret_cast<void*>(&ReadInt));
        Tarmic::AddInternalCall("OrvixEngine.Debug::Internal_Log", reinterpret_cast<void*>(&Log));
        return Tarmic::RuntimeStart(Tarmic::RuntimeConfig{ "Fuzz Domain", "", nullptr });
    }();
    if (!s_Started)
        std::abort();
    Game::CharacterCatalog* catalog = Game::CharacterCatalog::Instance();
    catalog->CreateList();
    TarmicString* text = Tarmic::StringNewUTF8(reinterpret_cast<const char*>(data), size);
    if (Tarmic::CatchAtBoundary([&] { catalog->LoadText(text); }) != nullptr)
        std::abort();
    for (int32_t i = 0; i < catalog->Records()->get_Count(); ++i)
    {
        Game::CharacterRecord* record = catalog->Records()->get_Item(i);
        // Null is what fails here: a text the row left out may be empty in a kept record, but not
        // null. The other fields of the record are not checked.
        if (record == nullptr || record->look == nullptr || record->portraitPath == nullptr || record->attachment1 == nullptr)
            std::abort();
    }
    return 0;
}
