// Hands the input, read as JSON, to the social manager as a friends' scores list, twice. Whatever
// the text, the reader returns without raising; every friend it keeps has a text id, a text name
// and a whole-number score, no two friends share an id, and reading the same list again adds no
// one. A fresh manager per input keeps the lists small; it loads no pictures (no scene runs).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicInternalCalls.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/Data/JsonCodec.h"
#include "Scripts/Game/Services/ServicesRuntimeStart.h"
#include "Scripts/Game/Services/SocialManager.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    using Game::SocialManager;
    using System::Collections::ArrayList;
    using System::Collections::Hashtable;

    // Feeds one parsed friends' list to a new social manager and checks the entries it keeps after
    // each of two reads. The seeds cover repeated ids, rows of the wrong kind and scores that are
    // no plain integers. Parsing, setup and reading run inside one catch boundary, so that the
    // manager's handle is freed before a raised error is turned into an abort. WellFormed judges
    // the list after both reads, with TextAt as its guard on the kind of each text.
    void WriteGraphResultSeeds(FuzzSeedWriter& writer)
    {
        const struct
        {
            const char* name;
            const char* text;
        } seeds[] = {
            { "two", R"({"data": [{"user": {"id": "1", "name": "A", "picture": {"data": {"url": "http://p/a"}}}, "score": 5},
                                  {"user": {"id": "2", "name": "B"}, "score": 7.5}]})" },
            { "twice", R"({"data": [{"user": {"id": "1", "name": "A"}, "score": 5}, {"user": {"id": "1", "name": "A2"}, "score": 9}]})" },
            { "player", R"({"data": [{"user": {"id": "player", "name": "Me"}, "score": 1}]})" },
            { "bad-rows", R"({"data": [null, 3, {"user": "x"}, {"user": {"id": 4, "name": "N"}, "score": 1}, {"user": {"id": "5", "name": "F"}, "score": 1e30}]})" },
            { "no-list", R"({"data": {"user": {}}})" },
            { "local-picture", R"({"data": [{"user": {"id": "9", "name": "L", "picture": {"data": {"url": "file:///etc/passwd"}}}, "score": 2}]})" },
        };
        // The view takes its length from the terminating zero, so a seed in this table cannot hold
        // a zero byte.
        for (const auto& seed : seeds)
            writer.Add(seed.name, std::string_view(seed.text));
    }

    TarmicString* TextAt(Hashtable* entry, const char* key)
    {
        TarmicObject* value = entry->get_Item(Tarmic::StringNewUTF8(key));
        // The class has to be exactly the string class before the cast is valid. A missing value
        // and one of another kind both come back as null, so callers need only one test.
        return value != nullptr && value->m_Class == Tarmic::ClassOf<TarmicString>() ? static_cast<TarmicString*>(value) : nullptr;
    }

    // Every friend well formed and no id twice.
    bool WellFormed(ArrayList* friends)
    {
        for (int32_t i = 0; i < friends->get_Count(); ++i)
        {
            TarmicObject* item = friends->get_Item(i);
            if (item == nullptr || !Tarmic::ObjectIsInstanceOf(item, Hashtable::Class()))
                return false;
            Hashtable* entry = static_cast<Hashtable*>(item);
            TarmicObject* score = entry->get_Item(Tarmic::StringNewUTF8(SocialManager::kScoreKey));
            TarmicString* id = TextAt(entry, SocialManager::kIdKey);
            // The score has to be a boxed int32_t, not merely a number: a 7.5 from the "two" seed
            // left as a floating-point value would fail here.
            if (id == nullptr || TextAt(entry, SocialManager::kNameKey) == nullptr || score == nullptr || score->m_Class != Tarmic::ClassOf<int32_t>())
                return false;
            // Comparing with earlier entries only covers each pair once, and those entries have
            // already passed the checks above, so the cast is valid and their ids are not null. If
            // both rows of the "twice" seed were kept, i = 1 and j = 0 would find "1" twice and
            // fail.
            for (int32_t j = 0; j < i; ++j)
                if (Tarmic::StringEquals(TextAt(static_cast<Hashtable*>(friends->get_Item(j)), SocialManager::kIdKey), id))
                    return false;
        }
        return true;
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, WriteGraphResultSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Game::ServicesRuntime::StartOnce("Fuzz Domain", true);
    SocialManager* manager = static_cast<SocialManager*>(Tarmic::ObjectNew(SocialManager::Class()));
    // The strong handle keeps the collector from taking the manager while only native code refers
    // to it. It is freed below on the normal path and after a raised error, so managers do not
    // pile up over many inputs.
    const uint32_t handle = Tarmic::GCHandleNew(manager, Tarmic::kGCHandleStrong);
    TarmicObject* raised = Tarmic::CatchAtBoundary([&] {
        manager->Setup();
        TarmicObject* result = Game::JsonCodec::Deserialize(Tarmic::StringNewUTF8(reinterpret_cast<const char*>(data), size));
        // Text that does not parse, a JSON null and a root that is no table all end here. The
        // return leaves only the lambda, so the handle is still freed.
        if (result == nullptr || !Tarmic::ObjectIsInstanceOf(result, Hashtable::Class()))
            return;
        manager->ReadFriends(static_cast<Hashtable*>(result));
        // The count is taken before the second read, as both reads work on the same manager and
        // its list may grow in place.
        const int32_t count = manager->GetFriendEntries()->get_Count();
        if (!WellFormed(manager->GetFriendEntries()))
            std::abort();
        manager->ReadFriends(static_cast<Hashtable*>(result));
        if (manager->GetFriendEntries()->get_Count() != count || !WellFormed(manager->GetFriendEntries()))
            std::abort();
    });
    Tarmic::GCHandleFree(handle);
    if (raised != nullptr)
        std::abort();
    return 0;
}
