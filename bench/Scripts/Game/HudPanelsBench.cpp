// The HUD's per-frame paths beside their peers: the speed gauge's update over ten pips and three
// thresholds beside a plain loop that works out the same band, marker and pip states; and the
// refresh of a bubble's four shade strips after the bubble moved beside writing the same four
// rectangles' values straight.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/Scripts/Game/BenchScriptObjects.h"
#include "bench/Scripts/Game/GameBenchWorld.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Game/Menus/HintBubble.h"
#include "Scripts/Game/Menus/HudPanels.h"
#include "Scripts/Game/Play/PlayerController.h"

namespace
{
    using OrvixEngine::RectTransform;
    using OrvixEngine::Vector2;
    using ScriptObject = OrvixEngine::GameObject;

    constexpr int kPips = 10;
    constexpr int kMarkers = 3;
    // Must rise: the plain loop takes the first threshold not below the speed as the top of its
    // band.
    constexpr float kThresholds[kMarkers] = { 10.0f, 20.0f, 30.0f };
    // Speeds that land in every band and on the thresholds.
    constexpr float kSpeeds[] = { 0.0f, 2.5f, 3.5f, 9.0f, 10.0f, 12.5f, 17.0f, 20.0f, 26.0f, 31.0f };
    constexpr int kSpeedCount = sizeof(kSpeeds) / sizeof(kSpeeds[0]);

    // One gauge with its ten pips, first marker and three markers. If the script could not be
    // added the constructor stops early and gauge stays null, which the benchmark tests before
    // touching player.
    struct GaugeWorld
    {
        Game::ButtonPanel* gauge = nullptr;
        Game::PlayerController* player = nullptr;

        GaugeWorld()
        {
            StartGameBenchWorld();
            ::GameObject* host = CreateGameObject("Gauge", "Transform", nullptr);
            gauge = AddScript<Game::ButtonPanel>(host);
            if (gauge == nullptr)
                return;
            // The gauge reads only the speed and the thresholds: a bare record carries them.
            player = static_cast<Game::PlayerController*>(Tarmic::ObjectNew(Game::PlayerController::Class()));
            player->coinSpeedThresholds = Tarmic::Array<float>::New(kMarkers);
            for (int i = 0; i < kMarkers; ++i)
                player->coinSpeedThresholds->Data()[i] = kThresholds[i];
            gauge->player = player;
            gauge->pips = Tarmic::Array<ScriptObject*>::New(kPips);
            for (int i = 0; i < kPips; ++i)
                gauge->pips->Data()[i] = ScriptGameObjectOf(CreateGameObject("Pip", "Transform", nullptr));
            gauge->firstMarker = ScriptGameObjectOf(CreateGameObject("FirstMarker", "Transform", nullptr));
            gauge->markers = Tarmic::Array<ScriptObject*>::New(kMarkers);
            for (int i = 0; i < kMarkers; ++i)
                gauge->markers->Data()[i] = ScriptGameObjectOf(CreateGameObject("Marker", "Transform", nullptr));
        }
    };

    GaugeWorld& GetGaugeWorld()
    {
        // Kept for the whole process, so repeated runs reuse the same objects and start from the
        // pips and markers the last run left.
        static GaugeWorld* s_Gauge = new GaugeWorld();
        return *s_Gauge;
    }

    void BM_SpeedGauge_ButtonPanel(benchmark::State& state)
    {
        GaugeWorld& world = GetGaugeWorld();
        if (world.gauge == nullptr)
        {
            state.SkipWithError("the gauge was not made");
            return;
        }
        int i = 0;
        for (auto _ : state)
        {
            world.player->speed = kSpeeds[i];
            i = i + 1 == kSpeedCount ? 0 : i + 1;
            world.gauge->Update();
        }
        // At 12.5 the band is 10 to 20 and a quarter of it is covered, 2.5 pips. Half rounds to
        // even, so two are lit: pip 1 is on, pip 2 is off, and marker 0 shows that the first
        // threshold was passed. Rounding halves up would light pip 2 and fail the check.
        world.player->speed = 12.5f;
        world.gauge->Update();
        if (!world.gauge->pips->Data()[1]->GetActiveSelf() || world.gauge->pips->Data()[2]->GetActiveSelf() || !world.gauge->markers->Data()[0]->GetActiveSelf())
            state.SkipWithError("the gauge lit the wrong objects");
        state.SetItemsProcessed(state.iterations());
    }
    BENCHMARK(BM_SpeedGauge_ButtonPanel)->Name("BM_SpeedGauge/ButtonPanel");

    void BM_SpeedGauge_PlainLoop(benchmark::State& state)
    {
        bool pips[kPips] = {};
        bool markers[kMarkers] = {};
        bool first = false;
        int i = 0;
        for (auto _ : state)
        {
            const float v = kSpeeds[i];
            i = i + 1 == kSpeedCount ? 0 : i + 1;
            // These values stand for a speed at or past the last threshold: all ten pips and the
            // last marker.
            int band = kMarkers;
            int lit = kPips;
            // This test also bounds the search below: with the speed under 30, the loop stops at
            // index 2 at the latest and never reads past the array.
            if (v < kThresholds[kMarkers - 1])
            {
                band = 0;
                // The comparison is strict, so a speed right on a threshold still belongs to the
                // band below and fills it: 10 gives band 0 with ten pips, and 20 gives band 1 with
                // ten pips.
                while (v > kThresholds[band])
                    ++band;
                const float low = band == 0 ? 0.0f : kThresholds[band - 1];
                // The share of the band covered, in pips, with halves rounded to the even number
                // in the default rounding mode: 2.5 lights two pips, 3.5 lights four, and 17
                // lights seven.
                lit = static_cast<int>(std::nearbyint(std::fmin((v - low) / (kThresholds[band] - low), 1.0f) * kPips));
            }
            first = band < 1;
            // One marker at most is on, the one for the last threshold passed: 31 is band 3 and
            // lights marker 2. In band 0 the index sought is -1, so none is on and the first
            // marker shows instead.
            for (int m = 0; m < kMarkers; ++m)
                markers[m] = m == band - 1;
            for (int p = 0; p < kPips; ++p)
                pips[p] = p < lit;
            // Each result is handed over every iteration; otherwise the compiler could drop the
            // loops that fill the arrays.
            benchmark::DoNotOptimize(first);
            benchmark::DoNotOptimize(markers);
            benchmark::DoNotOptimize(pips);
        }
        state.SetItemsProcessed(state.iterations());
    }
    BENCHMARK(BM_SpeedGauge_PlainLoop)->Name("BM_SpeedGauge/PlainLoop");

    // A bubble stretched over an 800 by 600 area with a shade against each of its four edges.
    struct ShadeWorld
    {
        RectTransform* bubble = nullptr;
        // The order is fixed: above, below, left, right. The checks and the direct writes pick the
        // strips by these indices.
        Game::HintShadePanel* shades[4] = {};
        RectTransform* rects[4] = {};

        ShadeWorld()
        {
            StartGameBenchWorld();
            ::GameObject* area = CreateGameObject("ShadeArea", "RectTransform", nullptr);
            ::GameObject* bubbleHost = CreateGameObject("Bubble", "RectTransform", "CanvasGroup", nullptr);
            // The cast holds because the object was created with a RectTransform as its transform.
            bubble = static_cast<RectTransform*>(ScriptGameObjectOf(bubbleHost)->GetTransform());
            bubble->SetParent(ScriptGameObjectOf(area)->GetTransform(), false);
            static_cast<RectTransform*>(ScriptGameObjectOf(area)->GetTransform())->SetSizeDelta(Vector2::Make(800.0f, 600.0f));
            // With the anchors on the area's corners, the bubble's offsets are its distances from
            // the area's edges, and the area's 800 by 600 size carries through to it.
            bubble->SetAnchorMin(Vector2::get_zero());
            bubble->SetAnchorMax(Vector2::get_one());
            AddScript<Game::HintBubble>(bubbleHost);
            const Game::ShadeVertical vertical[4] = { Game::ShadeVertical::Above, Game::ShadeVertical::Below, Game::ShadeVertical::Stretch, Game::ShadeVertical::Stretch };
            const Game::ShadeHorizontal horizontal[4] = { Game::ShadeHorizontal::Stretch, Game::ShadeHorizontal::Stretch, Game::ShadeHorizontal::Left,
                Game::ShadeHorizontal::Right };
            for (int i = 0; i < 4; ++i)
            {
                ::GameObject* host = CreateGameObject("Shade", "RectTransform", nullptr);
                rects[i] = static_cast<RectTransform*>(ScriptGameObjectOf(host)->GetTransform());
                rects[i]->SetParent(bubble, false);
                shades[i] = AddScript<Game::HintShadePanel>(host);
                // Stopping here leaves the later entries null, so a filled last entry proves that
                // all four were made.
                if (shades[i] == nullptr)
                    return;
                shades[i]->verticalMode = static_cast<int32_t>(vertical[i]);
                shades[i]->horizontalMode = static_cast<int32_t>(horizontal[i]);
            }
        }
    };

    ShadeWorld& GetShadeWorld()
    {
        static ShadeWorld* s_Shades = new ShadeWorld();
        return *s_Shades;
    }

    // Two frames the bubble moves between.
    constexpr float kMoves[2][4] = { { 230.0f, 185.0f, -170.0f, -215.0f }, { 120.0f, 90.0f, -260.0f, -300.0f } };

    // A row holds the left and bottom offsets, then the right and top ones, which are negative
    // because they point inward. Frame 0 makes the bubble 800 - 230 - 170 = 400 wide and 600 - 185
    // - 215 = 200 high, frame 1 makes it 420 by 210. The low bit of the frame picks the row, so
    // consecutive frames always differ and no refresh finds the bubble where it was.
    void MoveBubble(RectTransform* bubble, int frame)
    {
        const float* m = kMoves[frame & 1];
        bubble->SetOffsetMin(Vector2::Make(m[0], m[1]));
        bubble->SetOffsetMax(Vector2::Make(m[2], m[3]));
    }

    void BM_ShadeRefresh_HintShadePanel(benchmark::State& state)
    {
        ShadeWorld& world = GetShadeWorld();
        // The last shade stands for all four, as the constructor fills them in order.
        if (world.shades[3] == nullptr || !world.shades[3]->GetIsActiveAndEnabled())
        {
            state.SkipWithError("the shades were not made");
            return;
        }
        int frame = 0;
        for (auto _ : state)
        {
            MoveBubble(world.bubble, frame++);
            for (Game::HintShadePanel* shade : world.shades)
                shade->Refresh();
        }
        // The loop may end on either row, so frame 0 is applied again before the check: the upper
        // strip must be 215 high and the left one 230 wide. These are whole numbers that a float
        // holds exactly, so they can be compared directly.
        MoveBubble(world.bubble, 0);
        for (Game::HintShadePanel* shade : world.shades)
            shade->Refresh();
        if (world.rects[0]->GetSizeDelta().y != 215.0f || world.rects[2]->GetSizeDelta().x != 230.0f)
            state.SkipWithError("the shades did not follow the bubble");
        state.SetItemsProcessed(state.iterations() * 4);
    }
    BENCHMARK(BM_ShadeRefresh_HintShadePanel)->Name("BM_ShadeRefresh/HintShadePanel");

    // Works on the same rectangles as the script benchmark but never calls the shades' Refresh.
    // The bubble is moved inside the loop here too, so both timings include that cost.
    void BM_ShadeRefresh_DirectWrites(benchmark::State& state)
    {
        ShadeWorld& world = GetShadeWorld();
        // A rectangle is stored before its script is added, so this test asks only for what the
        // direct writes use.
        if (world.rects[3] == nullptr)
        {
            state.SkipWithError("the shades were not made");
            return;
        }
        int frame = 0;
        for (auto _ : state)
        {
            const float* m = kMoves[frame & 1];
            MoveBubble(world.bubble, frame++);
            // Turns the inward offsets into positive gaps: frame 0 gives 215 above, 185 below, 230
            // to the left and 170 to the right.
            const float top = -m[3];
            const float bottom = m[1];
            const float left = m[0];
            const float right = -m[2];
            // The upper strip: anchored along the bubble's top edge with its pivot at its own
            // bottom, so it grows upward. A width delta of 0 means exactly as wide as the bubble.
            world.rects[0]->SetAnchorMin(Vector2::Make(0.0f, 1.0f));
            world.rects[0]->SetAnchorMax(Vector2::Make(1.0f, 1.0f));
            world.rects[0]->SetPivot(Vector2::Make(0.5f, 0.0f));
            world.rects[0]->SetSizeDelta(Vector2::Make(0.0f, top));
            // The lower strip mirrors it, hanging from the bottom edge by its top.
            world.rects[1]->SetAnchorMin(Vector2::Make(0.0f, 0.0f));
            world.rects[1]->SetAnchorMax(Vector2::Make(1.0f, 0.0f));
            world.rects[1]->SetPivot(Vector2::Make(0.5f, 1.0f));
            world.rects[1]->SetSizeDelta(Vector2::Make(0.0f, bottom));
            // The side strips swap the axes: anchored along a vertical edge, their height delta is
            // 0 and the gap is the width. The left one has its pivot on its right side and so
            // grows leftward.
            world.rects[2]->SetAnchorMin(Vector2::Make(0.0f, 0.0f));
            world.rects[2]->SetAnchorMax(Vector2::Make(0.0f, 1.0f));
            world.rects[2]->SetPivot(Vector2::Make(1.0f, 0.5f));
            world.rects[2]->SetSizeDelta(Vector2::Make(left, 0.0f));
            // The right strip grows the other way from its left side, 170 wide in frame 0.
            world.rects[3]->SetAnchorMin(Vector2::Make(1.0f, 0.0f));
            world.rects[3]->SetAnchorMax(Vector2::Make(1.0f, 1.0f));
            world.rects[3]->SetPivot(Vector2::Make(0.0f, 0.5f));
            world.rects[3]->SetSizeDelta(Vector2::Make(right, 0.0f));
        }
        // Counts strips rather than frames, as the script benchmark does, so the two rates can be
        // compared.
        state.SetItemsProcessed(state.iterations() * 4);
    }
    BENCHMARK(BM_ShadeRefresh_DirectWrites)->Name("BM_ShadeRefresh/DirectWrites");
}
