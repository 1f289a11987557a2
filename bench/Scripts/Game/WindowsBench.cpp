// The windows' hot paths beside their peers: a lookup of each key of a 500-key string table beside a
// std::unordered_map of the same UTF-16 keys and texts; and a frame of the overlay's fade, its
// per-step method called by name by a value tween, beside the same method called directly.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "bench/Scripts/Game/BenchScriptObjects.h"
#include "bench/Scripts/Game/GameBenchWorld.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicObject.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Game/Localization/Localization.h"
#include "Scripts/Game/Menus/PopupPanel.h"
#include "Scripts/Game/Tween/TweenArguments.h"
#include "Scripts/Game/Tween/Tweener.h"
#include "Scripts/UI/Graphics/Image.h"

namespace
{
    constexpr int kTableKeys = 500;
    // At this step a one-second fade takes about 60 iterations in each direction.
    constexpr float kFadeFrame = 1.0f / 60.0f;

    // Keys and values hold only letters, digits, spaces, dots and commas, so they can be pasted
    // into the JSON below without escaping. TableKey(7) gives "menu.entry.7".
    std::string TableKey(int i) { return "menu.entry." + std::to_string(i); }
    std::string TableValue(int i) { return "The text of entry " + std::to_string(i) + ", as a window shows it"; }

    // Copies the UTF-16 units by length, so the result no longer depends on the script string or
    // on the collector.
    std::u16string UnitsOf(TarmicString* text) { return std::u16string(reinterpret_cast<const char16_t*>(text->Chars()), static_cast<size_t>(text->Length())); }

    // Both lookup benchmarks draw on this one set of keys, in the same order, so they differ in
    // the container and not in the data.
    struct StringTableWorld
    {
        std::vector<TarmicString*> keys;
        std::unordered_map<std::u16string, std::u16string> peer;

        StringTableWorld()
        {
            StartGameBenchWorld();
            std::string json = "{";
            // Each entry after the first brings its own leading comma, so the text starts
            // {"menu.entry.0":"The text of entry 0, and the next entry opens with ,"menu.entry.1".
            for (int i = 0; i < kTableKeys; ++i)
                json += (i > 0 ? ",\"" : "\"") + TableKey(i) + "\":\"" + TableValue(i) + "\"";
            json += "}";
            // GetLocalizedString is given only a key, so the table under test is placed on the
            // shared Localization instance before any lookup.
            Game::Localization::Instance()->table = Game::Localization::ReadTable(Tarmic::StringNewUTF8(json.c_str()));
            // The collector does not scan this vector: a strong handle keeps each key alive.
            for (int i = 0; i < kTableKeys; ++i)
            {
                keys.push_back(Tarmic::StringNewUTF8(TableKey(i).c_str()));
                // The handle itself is not stored, so the key stays alive for the rest of the
                // process. That matches this world, which is never deleted.
                Tarmic::GCHandleNew(keys.back(), Tarmic::kGCHandleStrong);
                // Both halves are copied into standard strings at once, so the temporary script
                // string for the value needs no handle.
                peer.emplace(UnitsOf(keys.back()), UnitsOf(Tarmic::StringNewUTF8(TableValue(i).c_str())));
            }
            // A collection here makes a key left unrooted fail every run, not only on a busy machine.
            Tarmic::Collect();
        }
    };

    StringTableWorld& GetStringTableWorld()
    {
        // Building the table, the peer map and the 500 handles happens once, on the first call,
        // and repeated runs share the result.
        static StringTableWorld* s_Table = new StringTableWorld();
        return *s_Table;
    }

    void BM_LocalizedLookup_Orvix(benchmark::State& state)
    {
        // This has to come before the table is tested, because the world's constructor is what
        // fills it in.
        StringTableWorld& table = GetStringTableWorld();
        if (Game::Localization::Instance()->table == nullptr)
            state.SkipWithError("the table did not read");
        for (auto _ : state)
            for (TarmicString* key : table.keys)
                benchmark::DoNotOptimize(Game::Localization::GetLocalizedString(key));
        // One known entry is compared after the loop, so the check costs nothing in the
        // measurement. The answer is converted to UTF-8 because TableValue returns a narrow
        // string.
        if (Tarmic::StringToUTF8(Game::Localization::GetLocalizedString(table.keys[7])) != TableValue(7))
            state.SkipWithError("a lookup answered the wrong text");
        // One iteration looks up all 500 keys, so the items figure counts single lookups while the
        // reported time is for the whole table.
        state.SetItemsProcessed(state.iterations() * kTableKeys);
    }
    BENCHMARK(BM_LocalizedLookup_Orvix)->Name("BM_LocalizedLookup/Orvix");

    void BM_LocalizedLookup_UnorderedMap(benchmark::State& state)
    {
        StringTableWorld& table = GetStringTableWorld();
        // The keys are converted before timing starts, so the loop measures hashing and comparing
        // without the cost of copying out of script strings.
        std::vector<std::u16string> keys;
        for (TarmicString* key : table.keys)
            keys.push_back(UnitsOf(key));
        for (auto _ : state)
            for (const std::u16string& key : keys)
                benchmark::DoNotOptimize(table.peer.find(key));
        state.SetItemsProcessed(state.iterations() * kTableKeys);
    }
    BENCHMARK(BM_LocalizedLookup_UnorderedMap)->Name("BM_LocalizedLookup/UnorderedMap");

    // The overlay with only what its fade touches: the panel and its full-screen image.
    struct FadeWorld
    {
        // Both pointers are found through GetComponent and the panel can stay null, so each fade
        // benchmark tests the panel and its overlay before using them.
        Game::PopupPanel* panel = nullptr;
        OrvixEngine::GameObject* object = nullptr;

        FadeWorld()
        {
            StartGameBenchWorld();
            GameObject* host = CreateGameObject("Overlay", "Transform", nullptr);
            AddComponent(*host, TarmicBehaviour::kClassID, Game::PopupPanel::Class(), nullptr);
            // The image sits on an object of its own, so it has to be linked to the panel by hand
            // through the overlay field below.
            GameObject* image = CreateGameObject("FadeWorld", "RectTransform", nullptr);
            AddComponent(*image, TarmicBehaviour::kClassID, OrvixEngine::UI::Image::Class(), nullptr);
            object = ScriptGameObjectOf(host);
            panel = object->GetComponent<Game::PopupPanel>();
            OrvixEngine::GameObject* fade = ScriptGameObjectOf(image);
            if (panel != nullptr)
            {
                panel->overlay = fade->GetComponent<OrvixEngine::UI::Image>();
                // The two colours differ only in alpha, 1.0 against 0.5, and alpha is the channel
                // BM_FadeStep_ByName reads back after its run.
                panel->fromColour = OrvixEngine::Color::Make(0.0f, 0.0f, 0.0f, 1.0f);
                panel->toColour = OrvixEngine::Color::Make(0.0f, 0.0f, 0.0f, 0.5f);
            }
            // Time moves only as far as the benchmark's own Step calls take it, one fade frame per
            // iteration.
            Game::Tweener::ManualStepping(true);
        }
    };

    FadeWorld& GetFadeWorld()
    {
        static FadeWorld* s_Fade = new FadeWorld();
        return *s_Fade;
    }

    void BM_FadeStep_ByName(benchmark::State& state)
    {
        FadeWorld& fade = GetFadeWorld();
        if (fade.panel == nullptr || fade.panel->overlay == nullptr)
        {
            // Nothing has been started at this point, so returning early leaves no tween to stop.
            state.SkipWithError("the overlay was not made");
            return;
        }
        // A fade that loops back and forth for as long as the run lasts.
        Game::Tweener::ValueTo(fade.object, Game::TweenArgs({ { "from", Game::Boxed(0.0f) }, { "to", Game::Boxed(1.0f) }, { "duration", Game::Boxed(1.0f) },
                                                { "loop", Game::Boxed<int32_t>(1) }, { "onStep", Tarmic::StringNewUTF8("OnFadeUpdate") } }));
        // A single tween is running, so each iteration covers one tweener step together with its
        // call to OnFadeUpdate by name.
        for (auto _ : state)
            Game::Tweener::Step(kFadeFrame, kFadeFrame);
        if (fade.panel->overlay->get_color().a == 1.0f)
            state.SkipWithError("the fade never reached the overlay");
        // The tween loops and would not end by itself. It is stopped here so that a repeated run
        // does not step an old fade beside its new one, and the zero-length Step then runs the
        // tweener once without advancing time.
        Game::Tweener::Stop(fade.object, false);
        Game::Tweener::Step(0.0f, 0.0f);
    }
    BENCHMARK(BM_FadeStep_ByName)->Name("BM_FadeStep/ByName");

    // The baseline for ByName: it calls the same method on the same panel, with no tweener and no
    // lookup by name. One iteration is one fade step in both, so their times compare directly.
    void BM_FadeStep_Direct(benchmark::State& state)
    {
        FadeWorld& fade = GetFadeWorld();
        if (fade.panel == nullptr || fade.panel->overlay == nullptr)
        {
            state.SkipWithError("the overlay was not made");
            return;
        }
        float t = 0.0f;
        for (auto _ : state)
        {
            // The value climbs by 1/60 per iteration and drops back to 0 after reaching 1, where
            // the tween turns round instead. The first call gets 1/60, not 0, and because the test
            // comes before the addition, rounding can let t pass 1 by up to one step before it
            // resets.
            t = t >= 1.0f ? 0.0f : t + kFadeFrame;
            fade.panel->OnFadeUpdate(t);
        }
    }
    BENCHMARK(BM_FadeStep_Direct)->Name("BM_FadeStep/Direct");
}
