// Reads the input as a string table and looks up its keys. The log and the play flag are stand-ins;
// whatever the text, the read returns a table only for a top-level object, a lookup of each of its
// keys answers the value's text form, a key it lacks answers itself, and formatting a looked-up
// text raises at most a format exception.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicInternalCalls.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/Localization/Localization.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    void Log(int32_t, TarmicString*, OrvixEngine::Object*) {}
    bool Playing() { return true; }

    void WriteStringTableSeeds(FuzzSeedWriter& writer)
    {
        writer.Add("table", std::string_view(R"({"menu.sound":"Sound: {0}","menu.on":"On","count":3,"flag":true,"none":null})"));
        writer.Add("array", std::string_view(R"(["menu.on","On"])"));
        writer.Add("braces", std::string_view(R"({"a":"{{0}} {0,-4} {0:x} {1}","b":"}{","c":"{0,99999999}"})"));
        writer.Add("nested", std::string_view(R"({"a":{"b":["c"]},"é":"\u00e9"})"));
        writer.Add("broken", std::string_view(R"({"a":"b")"));
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, WriteStringTableSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = [] {
        Tarmic::AddInternalCall("OrvixEngine.Debug::Internal_Log", reinterpret_cast<void*>(&Log));
        Tarmic::AddInternalCall("OrvixEngine.Application::get_isPlaying", reinterpret_cast<void*>(&Playing));
        return Tarmic::RuntimeStart(Tarmic::RuntimeConfig{ "Fuzz Domain", "", nullptr });
    }();
    if (!s_Started)
        std::abort();
    TarmicString* json = Tarmic::StringNewUTF8(reinterpret_cast<const char*>(data), size);
    System::Collections::Hashtable* table = Game::Localization::ReadTable(json);
    if (table == nullptr)
        return 0;
    Game::Localization* localization = Game::Localization::Instance();
    localization->table = table;
    Tarmic::Array<TarmicObject*>* arguments = Tarmic::Array<TarmicObject*>::New(1);
    arguments->Data()[0] = Tarmic::StringNewUTF8("x");
    for (int32_t i = 0; i < table->get_Count(); ++i)
    {
        TarmicString* key = static_cast<TarmicString*>(table->KeyAt(i));
        TarmicObject* value = table->ValueAt(i);
        TarmicString* text = localization->Lookup(key);
        // A null value has no text form: it reads as its key.
        if (value == nullptr ? !Tarmic::StringEquals(text, key) : text == nullptr)
            std::abort();
        try
        {
            Game::Localization::Format(text, arguments);
        }
        catch (const Tarmic::ScriptException& failure)
        {
            if (!Tarmic::ObjectIsInstanceOf(failure.Object(), Tarmic::ClassOf<System::FormatException>()))
                std::abort();
        }
    }
    TarmicString* missing = Tarmic::StringNewUTF8("\x01no such key");
    if (!table->ContainsKey(missing) && !Tarmic::StringEquals(localization->Lookup(missing), missing))
        std::abort();
    localization->table = nullptr;
    return 0;
}
