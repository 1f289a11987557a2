// A graph reply of 500 friends: parsed with the game's JSON codec alone, beside parsed and read into
// the social manager's entries (a fresh manager: every friend appended through the id index), and
// beside read into a manager that lists them all already (every friend updated in place).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "Platform/Tarmic/TarmicInternalCalls.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/Data/JsonCodec.h"
#include "Scripts/Game/Services/ServicesRuntimeStart.h"
#include "Scripts/Game/Services/SocialManager.h"

namespace
{
    using Game::SocialManager;
    using System::Collections::Hashtable;

    // The reply builder, the entry-count checks and the items-processed figures all use this
    // count, so changing it here keeps the three benchmarks consistent.
    constexpr int kFriends = 500;

    // Each benchmark calls this first, because a benchmark filter can run any one of them alone
    // and script objects are made right after it.
    void Start() { Game::ServicesRuntime::StartOnce("Bench Domain", true); }

    const std::string& Reply()
    {
        // The text is built on the first call and kept in a function static, so later calls return
        // the same bytes without formatting them again.
        static const std::string text = [] {
            std::string json = R"({"data": [)";
            for (int i = 0; i < kFriends; ++i)
            {
                const std::string n = std::to_string(i);
                // The ids differ because only the suffix changes: i = 2 gives "100002" and i = 499
                // gives "10000499". The score wraps below 1000, so i = 2 scores 74 and i = 28
                // scores 36 (1036 % 1000). Only the first entry goes without a leading comma.
                json += (i == 0 ? "" : ",") + std::string(R"({"user": {"id": "10000)") + n + R"(", "name": "Friend )" + n +
                    R"(", "picture": {"data": {"url": "https://pictures.example/)" + n + R"(.png"}}}, "score": )" + std::to_string(i * 37 % 1000) + "}";
            }
            return json + R"(], "paging": {"next": null}})";
        }();
        return text;
    }

    // Makes a new script string from the shared bytes on every call, so all three benchmarks pay
    // for that conversion as well as for the parse. On failure the state is marked skipped and
    // null comes back, which a caller must test before reading friends from it.
    Hashtable* Parse(benchmark::State& state)
    {
        // The codec returns a plain object, so its class is tested before the unchecked
        // static_cast to Hashtable.
        TarmicObject* result = Game::JsonCodec::Deserialize(Tarmic::StringNewUTF8(Reply().data(), Reply().size()));
        if (result == nullptr || !Tarmic::ObjectIsInstanceOf(result, Hashtable::Class()))
        {
            state.SkipWithError("the reply did not parse");
            return nullptr;
        }
        return static_cast<Hashtable*>(result);
    }

    SocialManager* NewManager()
    {
        SocialManager* manager = static_cast<SocialManager*>(Tarmic::ObjectNew(SocialManager::Class()));
        manager->Setup();
        return manager;
    }

    void BM_FriendsReply_Codec(benchmark::State& state)
    {
        Start();
        for (auto _ : state)
            benchmark::DoNotOptimize(Parse(state));
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFriends);
    }
    BENCHMARK(BM_FriendsReply_Codec)->Name("BM_FriendsReply/Codec")->Unit(benchmark::kMicrosecond);

    void BM_FriendsReply_Append(benchmark::State& state)
    {
        Start();
        for (auto _ : state)
        {
            // The manager is made inside the timed loop, so that each pass starts with no friends
            // listed. The Append figure therefore includes the manager's creation and Setup as
            // well as the parse.
            SocialManager* manager = NewManager();
            Hashtable* result = Parse(state);
            if (result == nullptr)
                break;
            manager->ReadFriends(result);
            if (manager->GetFriendEntries()->get_Count() != kFriends)
                state.SkipWithError("the friends were not all read");
            benchmark::DoNotOptimize(manager);
        }
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFriends);
    }
    BENCHMARK(BM_FriendsReply_Append)->Name("BM_FriendsReply/Append")->Unit(benchmark::kMicrosecond);

    void BM_FriendsReply_Update(benchmark::State& state)
    {
        Start();
        SocialManager* manager = NewManager();
        // This read happens before timing starts, so even the first timed pass finds all 500 ids
        // listed. After a failed parse it is skipped, and the state already carries the error.
        if (Hashtable* first = Parse(state))
            manager->ReadFriends(first);
        for (auto _ : state)
        {
            Hashtable* result = Parse(state);
            if (result == nullptr)
                break;
            manager->ReadFriends(result);
            // Every pass reads the same 500 ids, so the count has to stay at 500. An id that was
            // appended instead of matched would raise it.
            if (manager->GetFriendEntries()->get_Count() != kFriends)
                state.SkipWithError("a friend was listed twice");
        }
        benchmark::DoNotOptimize(manager);
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFriends);
    }
    BENCHMARK(BM_FriendsReply_Update)->Name("BM_FriendsReply/Update")->Unit(benchmark::kMicrosecond);
}
