// The controller's per-frame HUD refresh (the run's clock, the distance and the coin read-outs and
// the control hint) beside writing the same two integers as UTF-16 text into buffers made once.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/Scripts/Game/GameBenchWorld.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Player/Preferences/MemoryPlayerPrefsStore.h"
#include "Runtime/Player/Preferences/PlayerPrefs.h"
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

    // Decimal digits of a non-negative value into the buffer; the count written.
    int WriteDecimal(int32_t value, char16_t* out)
    {
        char16_t reversed[11];
        int n = 0;
        uint32_t v = static_cast<uint32_t>(value);
        do
        {
            reversed[n++] = static_cast<char16_t>(u'0' + v % 10);
            v /= 10;
        } while (v != 0);
        for (int k = 0; k < n; ++k)
            out[k] = reversed[n - 1 - k];
        return n;
    }

    void BM_HudRefresh_ReusedBuffers(benchmark::State& state)
    {
        char16_t distance[11] = {};
        char16_t coins[11] = {};
        int lengths[2] = {};
        int i = 0;
        for (auto _ : state)
        {
            lengths[0] = WriteDecimal(kDistances[i], distance);
            i = i + 1 == kDistanceCount ? 0 : i + 1;
            lengths[1] = WriteDecimal(kCoins, coins);
            benchmark::DoNotOptimize(distance);
            benchmark::DoNotOptimize(coins);
            benchmark::DoNotOptimize(lengths);
        }
        if (WriteDecimal(512, distance) != 3 || distance[0] != u'5' || distance[2] != u'2')
            state.SkipWithError("the digits came out wrong");
        state.SetItemsProcessed(state.iterations());
    }
    BENCHMARK(BM_HudRefresh_ReusedBuffers)->Name("BM_HudRefresh/ReusedBuffers");
}
