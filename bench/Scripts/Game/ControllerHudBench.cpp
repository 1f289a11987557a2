// The controller's per-frame HUD refresh (the run's clock, the distance and the coin read-outs and
// the control hint) beside a plain loop making the same read-outs: the saved coins and control
// setting read by key from a map, the distance and the coin read-out (in thousands past 9,999)
// formatted into new UTF-16 strings, each compared with the text shown and put in its place when it
// differs, the hint's shown state compared with the setting.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "bench/Scripts/Game/GameBenchWorld.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Preferences/MemoryPlayerPrefsStore.h"
#include "Runtime/Player/Startup/PlayerPrefsForScripts.h"
#include "Runtime/Preferences/PlayerPrefs.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/UI/Core/Text.h"

// Named: source batching compiles this file with the other benchmarks' unnamed helpers.
namespace ControllerHudBench
{
    using ScriptObject = OrvixEngine::GameObject;

    // Distances a run passes through: one, two and three digits.
    constexpr int32_t kDistances[] = { 0, 7, 42, 99, 100, 512, 999 };
    constexpr int kDistanceCount = sizeof(kDistances) / sizeof(kDistances[0]);
    constexpr int32_t kCoins = 1234;

    ScriptObject* ScriptObjectOf(::GameObject* native) { return static_cast<ScriptObject*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(native))); }

    OrvixEngine::UI::Text* MakeText(const char* name)
    {
        return ScriptObjectOf(CreateGameObject(name, "RectTransform", "CanvasRenderer", nullptr))->AddComponent<OrvixEngine::UI::Text>();
    }

    struct HudWorld
    {
        Game::GameController* controller = nullptr;
        Game::PlayerController* player = nullptr;
        MemoryPlayerPrefsStore store;

        HudWorld()
        {
            StartGameBenchWorld();
            // The refresh reads only the controller's fields: a bare record carries them, beside a
            // real character, real texts and a real hint object; a controller component would run
            // the game's start-up on its wake-up.
            controller = static_cast<Game::GameController*>(Tarmic::ObjectNew(Game::GameController::Class()));
            // Nothing else holds the bare record: a strong handle keeps it and what it references.
            Tarmic::GCHandleNew(controller, Tarmic::kGCHandleStrong);
            player = static_cast<Game::PlayerController*>(static_cast<TarmicObject*>(
                GetOrCreateScriptingObject(AddComponent(*CreateGameObject("Skater", "Transform", nullptr), TarmicBehaviour::kClassID, Game::PlayerController::Class(), nullptr))));
            controller->player = player;
            controller->distanceText = MakeText("Distance");
            controller->coinsText = MakeText("Coins");
            controller->controlHint = ScriptObjectOf(CreateGameObject("ControlHint", "Transform", nullptr));
            controller->runStarted = true;
        }

        // The saved coins and control setting, in a store of the benchmark's own, set again before
        // each repetition: the binary's other benchmarks install stores of their own for the
        // scripts' preferences and may run between two repetitions.
        void SetSavedState()
        {
            InstallPlayerPrefsForScripts();
            ::PlayerPrefs::SetStore(&store);
            Game::SaveData::Instance()->SetCoins(kCoins);
            Game::SaveData::Instance()->SetControlSetting(true);
        }
    };

    HudWorld& GetHudWorld()
    {
        static HudWorld* s_World = new HudWorld();
        s_World->SetSavedState();
        return *s_World;
    }

    std::string TextOf(OrvixEngine::UI::Text* text) { return text->get_text() == nullptr ? std::string() : Tarmic::StringToUTF8(text->get_text()); }

    void BM_HudRefresh_GameController(benchmark::State& state)
    {
        HudWorld& world = GetHudWorld();
        if (world.controller->distanceText == nullptr || world.controller->coinsText == nullptr)
        {
            state.SkipWithError("the read-outs were not made");
            return;
        }
        int i = 0;
        for (auto _ : state)
        {
            world.player->distanceIndex = kDistances[i];
            i = i + 1 == kDistanceCount ? 0 : i + 1;
            world.controller->Update();
        }
        world.player->distanceIndex = 512;
        world.controller->Update();
        if (TextOf(world.controller->distanceText) != "512" || TextOf(world.controller->coinsText) != std::to_string(kCoins) ||
            !world.controller->controlHint->GetActiveSelf())
            state.SkipWithError("the refresh wrote the wrong read-outs");
        state.SetItemsProcessed(state.iterations());
    }
    BENCHMARK(BM_HudRefresh_GameController)->Name("BM_HudRefresh/GameController");

    // A read-out shown on the HUD: its text and whether it must be drawn again.
    struct PlainReadOut
    {
        std::u16string text;
        bool dirty = false;

        void Set(std::u16string value)
        {
            if (value == text)
                return;
            text = std::move(value);
            dirty = true;
        }
    };

    std::u16string Utf16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

    // The coin read-out's rule: whole thousands, millions or billions past 9,999, rounded down.
    std::string PlainCoinText(int32_t coins)
    {
        if (coins < 10000)
            return std::to_string(coins);
        if (coins < 1000000)
            return std::to_string(coins / 1000) + "K";
        if (coins < 1000000000)
            return std::to_string(coins / 1000000) + "M";
        return std::to_string(coins / 1000000000) + "B";
    }

    void BM_HudRefresh_PlainLoop(benchmark::State& state)
    {
        std::unordered_map<std::string, int32_t> saved = { { "coins", kCoins }, { "controlSetting", 1 } };
        PlainReadOut distance, coins;
        bool hintShown = false;
        float runTime = 0.0f;
        int i = 0;
        for (auto _ : state)
        {
            runTime += 1.0f / 30.0f;
            distance.Set(Utf16(std::to_string(kDistances[i])));
            i = i + 1 == kDistanceCount ? 0 : i + 1;
            const bool shown = saved["controlSetting"] != 0;
            if (hintShown != shown)
                hintShown = shown;
            const int32_t balance = saved["coins"];
            coins.Set(Utf16(PlainCoinText(balance < 0 ? 0 : balance)));
            benchmark::DoNotOptimize(runTime);
            benchmark::DoNotOptimize(distance);
            benchmark::DoNotOptimize(coins);
            benchmark::DoNotOptimize(hintShown);
        }
        distance.Set(Utf16(std::to_string(512)));
        if (distance.text != u"512" || coins.text != Utf16(std::to_string(kCoins)) || !hintShown || PlainCoinText(123456) != "123K")
            state.SkipWithError("the read-outs came out wrong");
        state.SetItemsProcessed(state.iterations());
    }
    BENCHMARK(BM_HudRefresh_PlainLoop)->Name("BM_HudRefresh/PlainLoop");
}
