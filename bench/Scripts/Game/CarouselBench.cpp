// One frame of the carousel's drag and visibility pass over 50 cards, the strip held between two
// cards so that no card enters the centre band, beside a plain loop over the same 50 positions
// making the same clamp, band and activation decisions.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/Scripts/Game/BenchScriptObjects.h"
#include "bench/Scripts/Game/GameBenchWorld.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyCodes.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Menus/CarouselItem.h"
#include "Scripts/Game/Menus/CharacterCarousel.h"

namespace
{
    // The last card's place in the strip is 49 spacings along, 9,800.
    constexpr int kCards = 50;
    constexpr float kSpacing = 200.0f;
    // The centred card and the strip's offset under it; the pointer sways 10 px about 500.
    constexpr int kCentred = 5;
    constexpr float kSway = 10.0f;

    // Left inactive, a behaviour gets no messages: the carousel's strip is built here, not by its
    // wake-up, and the cards keep their places.
    ::GameObject* NewBehaviourObject(const char* name, ScriptingClassPtr behaviour)
    {
        ::GameObject* native = CreateGameObjectWithHideFlags(name, false, 0, "Transform", nullptr);
        // A null behaviour gives a bare object with a transform, as the strip and the centre slot
        // need.
        if (behaviour != nullptr)
            AddComponent(*native, TarmicBehaviour::kClassID, behaviour, nullptr);
        return native;
    }

    struct CarouselWorld
    {
        Game::CharacterCarousel* carousel = nullptr;
        InputManager* input = nullptr;

        CarouselWorld()
        {
            StartGameBenchWorld();
            // An input manager already in the slot is kept; one is made only when the slot is
            // empty.
            if (GetInputManagerPtr() == nullptr)
                SetManagerInContext(kInputManagerSlot, Object::Produce(InputManager::kClassID, 0, kMemBaseObject, kCreateNormal));
            input = GetInputManagerPtr();
            OrvixEngine::GameObject* host = ScriptGameObjectOf(NewBehaviourObject("Carousel", Game::CharacterCarousel::Class()));
            carousel = host->GetComponent<Game::CharacterCarousel>();
            // Leaves the world half built; the benchmark tests both pointers before it uses
            // anything else.
            if (carousel == nullptr || input == nullptr)
                return;
            carousel->spacing = kSpacing;
            carousel->content = ScriptGameObjectOf(NewBehaviourObject("Strip", nullptr))->GetTransform();
            carousel->centreSlot = ScriptGameObjectOf(NewBehaviourObject("CentreSlot", nullptr))->GetTransform();
            carousel->items = Game::CarouselItemList::New();
            for (int i = 0; i < kCards; ++i)
            {
                OrvixEngine::GameObject* card = ScriptGameObjectOf(NewBehaviourObject(std::to_string(i).c_str(), Game::CarouselItem::Class()));
                // Card 5 sits in the centre slot at 0, and the other 49 lie in the strip at 200
                // times their index, which leaves a gap at 1,000.
                card->GetTransform()->SetParent(i == kCentred ? carousel->centreSlot : carousel->content, false);
                card->GetTransform()->SetLocalPosition(OrvixEngine::Vector3{ i == kCentred ? 0.0f : kSpacing * static_cast<float>(i), 0.0f, 0.0f });
                carousel->items->Add(card->GetComponent<Game::CarouselItem>());
            }
            // At -1,000 the strip has that gap under the centre. The nearest cards, at 800 and
            // 1,200, are 200 away, far more than the pointer's sway can cover.
            carousel->content->SetLocalPosition(OrvixEngine::Vector3{ -kSpacing * kCentred, 0.0f, 0.0f });
            carousel->lastPointerX = -1.0f;
            // The button is never released, so every frame of the benchmark is part of one long
            // drag.
            input->SetKeyState(kMouseButton0KeyCode, true);
        }
    };

    CarouselWorld& GetCarouselWorld()
    {
        // Built on first use and never deleted, so repeated runs share one carousel and nothing is
        // torn down at exit.
        static CarouselWorld* s_World = new CarouselWorld();
        return *s_World;
    }

    void BM_CarouselDragFrame_Orvix(benchmark::State& state)
    {
        CarouselWorld& world = GetCarouselWorld();
        if (world.carousel == nullptr || world.input == nullptr || world.carousel->Count() != kCards)
        {
            state.SkipWithError("the carousel was not made");
            return;
        }
        float pointer = 500.0f;
        for (auto _ : state)
        {
            // Alternates 510 and 500, so the moves cancel out and the strip does not drift however
            // many iterations run.
            pointer = pointer == 500.0f ? 500.0f + kSway : 500.0f;
            world.input->SetMousePosition(Vector2f(pointer, 300.0f));
            world.carousel->HandleDrag();
            world.carousel->UpdateVisibility();
        }
        // Checked after the timing: the strip may be at most 20 from -1,000, and the slot must
        // still hold its one card.
        const float x = world.carousel->content->GetLocalPosition().x;
        if (std::fabs(x + kSpacing * kCentred) > 2.0f * kSway || world.carousel->centreSlot->GetChildCount() != 1)
            state.SkipWithError("the strip left its place or a card was selected");
        state.SetItemsProcessed(state.iterations() * kCards);
    }
    BENCHMARK(BM_CarouselDragFrame_Orvix)->Name("BM_CarouselDragFrame/Orvix");

    // The same decisions over plain positions: the strip's clamp, the centre band while it moves,
    // and the activation window.
    void BM_CarouselDragFrame_PlainLoop(benchmark::State& state)
    {
        std::vector<float> positions(kCards);
        std::vector<bool> centred(kCards, false), active(kCards, true);
        for (int i = 0; i < kCards; ++i)
            positions[i] = i == kCentred ? 0.0f : kSpacing * static_cast<float>(i);
        centred[kCentred] = true;
        float strip = -kSpacing * kCentred;
        // A last of -1 means no pointer has been seen: the first frame only records 510, and the
        // second is the first to move the strip, by -10.
        float last = -1.0f, pointer = 500.0f;
        const float end = -(kSpacing * (kCards - 1));
        // No screen in the bench world: the window is two spacings either side.
        const float margin = 2.0f * kSpacing;
        // Stays zero here, but counting and keeping it stops the compiler from dropping the band
        // test.
        int selections = 0;
        for (auto _ : state)
        {
            pointer = pointer == 500.0f ? 500.0f + kSway : 500.0f;
            if (last > -1.0f)
            {
                float delta = 0.0f;
                // A frame that finds the strip past an end only snaps it back: delta stays 0, so
                // the pointer's move is ignored and the band test skipped. A strip at 30 goes to 0
                // whatever the pointer did.
                if (strip > 0.0f)
                    strip = 0.0f;
                else if (strip < end)
                    strip = end;
                else
                    delta = pointer - last;
                strip += delta;
                if (delta != 0.0f)
                {
                    // The strip moves to negative offsets, so its magnitude is the card position
                    // now under the centre. At -1,010 the band runs from 910 to 1,110 and misses
                    // the cards at 800 and 1,200.
                    const float c = std::fabs(strip);
                    for (int i = 0; i < kCards; ++i)
                        selections += positions[i] > c - kSpacing / 2.0f && positions[i] < c + kSpacing / 2.0f ? 1 : 0;
                }
            }
            last = pointer;
            const float c = std::fabs(strip);
            // The centred card needs its flag, as its own position is 0. Both bounds are strict:
            // with the strip at -1,000 the window is 600 to 1,400 and leaves out cards 3 and 7,
            // while at -1,010 it takes in card 7, so that card's state flips from frame to frame.
            for (int i = 0; i < kCards; ++i)
                active[i] = centred[i] || (positions[i] > c - margin && positions[i] < c + margin);
            benchmark::DoNotOptimize(active);
        }
        benchmark::DoNotOptimize(selections);
        state.SetItemsProcessed(state.iterations() * kCards);
    }
    BENCHMARK(BM_CarouselDragFrame_PlainLoop)->Name("BM_CarouselDragFrame/PlainLoop");
}
