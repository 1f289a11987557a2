// The friends board's rebuild over 200 entries into 10 rows beside sorting the same 200 scores with
// std::sort and formatting the 10 rows' texts; and the unlock screen's draw over a catalog of 60
// records beside a uniform pick from a prepared list of the drawable ones.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bench/Scripts/Game/BenchScriptObjects.h"
#include "bench/Scripts/Game/GameBenchWorld.h"
#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Preferences/MemoryPlayerPrefsStore.h"
#include "Runtime/Preferences/PlayerPrefs.h"
#include "Scripts/Game/Data/CharacterCatalog.h"
#include "Scripts/Game/Menus/CharacterUnlockScreen.h"
#include "Scripts/Game/Menus/FriendsScreen.h"
#include "Scripts/Game/Services/SocialManager.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Graphics/Image.h"

namespace
{
    using System::Collections::ArrayList;
    using System::Collections::Hashtable;

    // The score check, the 10 text rows and the record pattern below are all built from these.
    // kRows must not exceed kEntries, because the hand-written peer reads the first kRows sorted
    // pairs without a bounds check.
    constexpr int kEntries = 200;
    constexpr int kRows = 10;
    constexpr int kRecords = 60;

    TarmicString* S(const std::string& text) { return Tarmic::StringNewUTF8(text.c_str()); }

    // Scores spread so that the sort has work: a fixed shuffle of 0 .. 199 times 7.
    std::vector<int32_t> Scores()
    {
        std::vector<int32_t> scores(kEntries);
        for (int i = 0; i < kEntries; ++i)
            scores[i] = i * 7;
        // The fixed seed gives both friends benchmarks the same starting order. The scores are all
        // different and run from 0 to 199 * 7 = 1393, so no tie can change the ranking.
        std::shuffle(scores.begin(), scores.end(), std::mt19937(42));
        return scores;
    }

    ::GameObject* Inactive(const char* name, const char* component)
    {
        return CreateGameObjectWithHideFlags(name, false, 0, component, nullptr);
    }

    // The bench world has no player: a store in memory answers the save data's reads (no best
    // distance yet), and nothing reaches the device's preferences file.
    MemoryPlayerPrefsStore& EmptyStore()
    {
        // Being static, the store outlives the constructor that hands its address to PlayerPrefs.
        static MemoryPlayerPrefsStore store;
        return store;
    }

    // A logged-in friends board with its rows, built once for the rebuild benchmark. If the screen
    // or the social manager can't be had, the constructor stops before it sets any rows, and the
    // benchmark tests for that instead of the constructor reporting it.
    struct BoardWorld
    {
        Game::FriendsScreen* screen = nullptr;

        BoardWorld()
        {
            // The world is started before any object is made in it, and the store goes in before
            // the screen and the social manager are fetched, so whatever they read from the
            // preferences already finds it.
            StartGameBenchWorld();
            ::PlayerPrefs::SetStore(&EmptyStore());
            screen = AddScript<Game::FriendsScreen>(Inactive("Friends", "Transform"));
            Game::SocialManager* social = Game::SocialManager::Instance();
            if (screen == nullptr || social == nullptr)
                return;
            // Logged in with every entry a friend: no invitation row, whose text would need the
            // string tables.
            social->InitEntries();
            social->loggedIn = true;
            const std::vector<int32_t> scores = Scores();
            for (int i = 0; i < kEntries; ++i)
            {
                Hashtable* entry = Hashtable::New();
                entry->set_Item(S(Game::SocialManager::kIdKey), S("f-" + std::to_string(i)));
                entry->set_Item(S(Game::SocialManager::kNameKey), S("Friend " + std::to_string(i)));
                int32_t score = scores[i];
                entry->set_Item(S(Game::SocialManager::kScoreKey), Tarmic::ValueBox(Tarmic::ClassOf<int32_t>(), &score));
                social->GetFriendEntries()->Add(entry);
            }
            // With the built-in entries gone, none of their scores can take the top row, which the
            // benchmark expects to show the best friend's 1393.
            social->GetBuiltInEntries()->Clear();
            screen->loginButton = ScriptGameObjectOf(Inactive("Login", "Transform"))->GetTransform();
            Game::PictureViewArray* rows = Game::PictureViewArray::New(kRows);
            for (int i = 0; i < kRows; ++i)
            {
                Game::PictureView* view = AddScript<Game::PictureView>(Inactive("Row", "Transform"));
                view->rankText = AddScript<OrvixEngine::UI::Text>(Inactive("Rank", "RectTransform"));
                view->nameText = AddScript<OrvixEngine::UI::Text>(Inactive("Name", "RectTransform"));
                view->scoreText = AddScript<OrvixEngine::UI::Text>(Inactive("Score", "RectTransform"));
                view->picture = AddScript<OrvixEngine::UI::Image>(Inactive("Picture", "RectTransform"));
                view->badge = ScriptGameObjectOf(Inactive("Badge", "Transform"))->GetTransform();
                rows->Data()[i] = view;
            }
            // Handed over only once all ten views are filled in, so the screen never holds a
            // partly built row array.
            screen->rows = rows;
        }
    };

    void BM_FriendsRebuild_Orvix(benchmark::State& state)
    {
        // The library may call this function several times while it settles on an iteration count.
        // The static keeps the 200 entries and the row objects from being made again each time,
        // and their making stays outside the timed loop.
        static BoardWorld* s_World = new BoardWorld();
        Game::FriendsScreen* screen = s_World->screen;
        if (screen == nullptr || screen->GetRows() == nullptr)
        {
            // SkipWithError only marks the run as failed; the return is what keeps the loop from
            // calling Rebuild on a null screen.
            state.SkipWithError("the board was not made");
            return;
        }
        for (auto _ : state)
            screen->Rebuild();
        // Checked after the loop, so it costs no measured time. The first row must read exactly
        // "1393", which shows that the entries were sorted highest first and that the score
        // reached the text. The count is tested with less-than, so entries beyond the 200 friends
        // are accepted.
        const std::string top = Tarmic::StringToUTF8(screen->GetRows()->Data()[0]->scoreText->get_text());
        if (screen->GetEntries()->get_Count() < kEntries || top != std::to_string((kEntries - 1) * 7))
            state.SkipWithError(("the board's top score is " + top).c_str());
        // Items are entries, not rows, here and in the peer, so the two rates compare directly.
        state.SetItemsProcessed(state.iterations() * kEntries);
    }
    BENCHMARK(BM_FriendsRebuild_Orvix)->Name("BM_FriendsRebuild/Orvix");

    void BM_FriendsRebuild_SortAndFormat(benchmark::State& state)
    {
        const std::vector<int32_t> scores = Scores();
        std::vector<std::string> names(kEntries);
        for (int i = 0; i < kEntries; ++i)
            names[i] = "Friend " + std::to_string(i);
        std::vector<std::pair<int32_t, int>> sorted(kEntries);
        std::string texts[kRows][3];
        for (auto _ : state)
        {
            // The sort works in place, so the pairs are refilled in shuffled order on every pass;
            // otherwise each pass after the first would sort data already in order. The refill is
            // part of the measured time.
            for (int i = 0; i < kEntries; ++i)
                sorted[i] = { scores[i], i };
            // Sorts by score alone, highest first. The index carried in each pair then finds the
            // name, so no strings move during the sort.
            std::sort(sorted.begin(), sorted.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
            for (int i = 0; i < kRows; ++i)
            {
                texts[i][0] = std::to_string(i + 1);
                texts[i][1] = "<color=#FFFFFF>" + names[sorted[i].second] + "</color>";
                texts[i][2] = std::to_string(sorted[i].first);
            }
            // Keeps the compiler from dropping the formatting, since nothing else reads the texts.
            benchmark::DoNotOptimize(texts);
        }
        state.SetItemsProcessed(state.iterations() * kEntries);
    }
    BENCHMARK(BM_FriendsRebuild_SortAndFormat)->Name("BM_FriendsRebuild/SortAndFormat");

    // A third of the records of each variant cannot be drawn.
    struct DrawWorld
    {
        Game::CharacterUnlockScreen* screen = nullptr;
        std::vector<Game::CharacterRecord*> drawable;

        DrawWorld()
        {
            StartGameBenchWorld();
            Game::CharacterCatalog* catalog = Game::CharacterCatalog::Instance();
            catalog->CreateList();
            for (int i = 0; i < kRecords; ++i)
            {
                TarmicString* name = S("C" + std::to_string(i));
                // The one name fills all nine text arguments. The closing numbers repeat every
                // three records: 0, 0, 2 for C0, then 0, 1, 2 for C1, then 1, 2, 2 for C2, giving
                // 20 records of each kind.
                Game::CharacterRecord* record = Game::CharacterRecord::New(name, name, name, name, name, name, name, name, name, i % 3 == 2 ? 1 : 0, i % 3 == 0 ? 0 : (i % 3), 2);
                catalog->Records()->Add(record);
                // The peer's list is chosen by the field of the finished record rather than by the
                // index, so it follows whatever the constructor stored.
                if (record->availability == 0)
                    drawable.push_back(record);
            }
            // Made as a bare script object with no game object behind it, unlike the friends
            // screen; only DrawCharacter is called on it here.
            screen = static_cast<Game::CharacterUnlockScreen*>(Tarmic::ObjectNew(Game::CharacterUnlockScreen::Class()));
        }
    };

    DrawWorld& GetDrawWorld()
    {
        // Both draw benchmarks share this world, and whichever runs first builds it, so each also
        // works when run alone.
        static DrawWorld* s_World = new DrawWorld();
        return *s_World;
    }

    void BM_UnlockDraw_Orvix(benchmark::State& state)
    {
        DrawWorld& world = GetDrawWorld();
        int drawn = 0;
        for (auto _ : state)
        {
            Game::CharacterRecord* record = world.screen->DrawCharacter();
            drawn += record != nullptr ? 1 : 0;
            benchmark::DoNotOptimize(record);
        }
        // Every iteration must have produced a record. A null result would mean that some passes
        // timed a draw that found nothing.
        if (drawn != static_cast<int>(state.iterations()))
            state.SkipWithError("a draw came out empty");
    }
    BENCHMARK(BM_UnlockDraw_Orvix)->Name("BM_UnlockDraw/Orvix");

    void BM_UnlockDraw_PreparedPick(benchmark::State& state)
    {
        DrawWorld& world = GetDrawWorld();
        std::mt19937 random(7);
        // Both bounds are inclusive, hence the minus one: 40 records would give indices 0 to 39.
        // The list must not be empty, as size() - 1 would then wrap round to a huge index.
        std::uniform_int_distribution<size_t> pick(0, world.drawable.size() - 1);
        for (auto _ : state)
            benchmark::DoNotOptimize(world.drawable[pick(random)]);
    }
    BENCHMARK(BM_UnlockDraw_PreparedPick)->Name("BM_UnlockDraw/PreparedPick");
}
