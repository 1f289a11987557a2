// A frame of 200 value tweens, each reporting its value by name to a behaviour on its object and
// moving that object's height there, beside the same 200 transform writes made directly, in a
// script world the data writer's class registration sets up.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/Scripts/Game/GameBenchWorld.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/GameScriptImage.h"
#include "Scripts/Game/Tween/Tweener.h"
#include "tools/DataWriter/ToolClassRegistration.h"

namespace
{
    // The benchmark names at the end of the file spell this number out as text, so they have to be
    // changed along with it.
    constexpr int kTweens = 200;
    // One second of tween time takes about 30 steps, so a full swing up and back down takes about
    // 60.
    constexpr float kFrame = 1.0f / 30.0f;

    // Sets its object's height to each reported value.
    struct HeightFollower : OrvixEngine::TarmicBehaviour
    {
        // The tweens reach OnHeight through the text "OnHeight" passed as onStep in StartTweens,
        // so the method and that string must be renamed together.
        TARMIC_CLASS(HeightFollower, OrvixEngine::TarmicBehaviour, "GameBench", "HeightFollower")
        TARMIC_METHOD(OnHeight)

        void OnHeight(float value)
        {
            // The transform is looked up on every call, while DirectWrites uses pointers cached in
            // TweenWorld. The gap between the two benchmarks therefore includes this lookup as
            // well as the call by name.
            OrvixEngine::Transform* transform = static_cast<OrvixEngine::GameObject*>(GetGameObjectObject())->GetTransform();
            const OrvixEngine::Vector3 at = transform->GetPosition();
            transform->SetPosition(OrvixEngine::Vector3::Make(at.x, value, at.z));
        }
    };
    TARMIC_REGISTER_CLASS("Game.dll", HeightFollower)

    TarmicObject* Name(const char* text) { return Tarmic::StringNewUTF8(text); }

    // The boxed class follows from T, so the literal's type matters at the call: 1.0f boxes a
    // float, while whole numbers are given as Box<int32_t>.
    template<class T>
    TarmicObject* Box(T value)
    {
        return Tarmic::ValueBox(Tarmic::ClassOf<T>(), &value);
    }

    // One set of objects serves both benchmarks. The two vectors are filled together, so the same
    // index in each refers to the same object and its transform.
    struct TweenWorld
    {
        std::vector<OrvixEngine::GameObject*> objects;
        std::vector<OrvixEngine::Transform*> transforms;

        TweenWorld()
        {
            // The world has to be started before the loop creates its first game object.
            StartGameBenchWorld();
            for (int i = 0; i < kTweens; ++i)
            {
                GameObject* native = CreateGameObject("Swayer", "Transform", nullptr);
                AddComponent(*native, TarmicBehaviour::kClassID, HeightFollower::Class(), nullptr);
                objects.push_back(static_cast<OrvixEngine::GameObject*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(native))));
                transforms.push_back(objects.back()->GetTransform());
            }
            // With manual stepping on, the tweens advance through the Step calls made here, so one
            // benchmark iteration is exactly one frame.
            Game::Tweener::ManualStepping(true);
        }

        // A looping value tween on every object, ping-pong between 0 and 1 over a second.
        void StartTweens()
        {
            for (OrvixEngine::GameObject* object : objects)
            {
                // Names and values alternate, six pairs in twelve slots. A new option adds two
                // entries, and both the array size and the copy loop's bound below have to grow
                // with it.
                TarmicObject* const pairs[] = { Name("from"), Box(0.0f), Name("to"), Box(1.0f), Name("duration"), Box(1.0f), Name("ease"), Box<int32_t>(21),
                    Name("loop"), Box<int32_t>(1), Name("onStep"), Name("OnHeight") };
                Tarmic::Array<TarmicObject*>* args = Tarmic::Array<TarmicObject*>::New(12);
                for (uint32_t i = 0; i < 12; ++i)
                    args->Data()[i] = pairs[i];
                Game::Tweener::ValueTo(object, Game::Tweener::Args(args));
            }
        }

        void StopTweens()
        {
            // The benchmark library can call TweenFrame several times while it settles on an
            // iteration count, so each run must leave no tweens behind for the ActiveCount check
            // of the next. The closing Step has zero length: it runs the tweener once after the
            // stops without moving time on.
            for (OrvixEngine::GameObject* object : objects)
                Game::Tweener::Stop(object, false);
            Game::Tweener::Step(0.0f, 0.0f);
        }
    };

    TweenWorld& GetTweenWorld()
    {
        // The world is allocated once and never deleted, so its objects last across repeated runs
        // and no destructor runs at exit.
        static TweenWorld* s_World = new TweenWorld();
        return *s_World;
    }

    void TweenFrame(benchmark::State& state)
    {
        TweenWorld& world = GetTweenWorld();
        world.StartTweens();
        // Checked before timing, since a smaller number of tweens would make the frame look
        // cheaper than it is.
        if (Game::Tweener::ActiveCount() != kTweens)
            state.SkipWithError("the tweens did not all start");
        for (auto _ : state)
            Game::Tweener::Step(kFrame, kFrame);
        // Every follower moved off the ground.
        for (OrvixEngine::Transform* transform : world.transforms)
            if (transform->GetPosition().y == 0.0f)
            {
                state.SkipWithError("a follower was never told its height");
                // One failure is enough to report. This leaves only the checking loop, so
                // StopTweens below still runs.
                break;
            }
        world.StopTweens();
        state.SetItemsProcessed(state.iterations() * kTweens);
    }

    // Writes the same kind of back-and-forth height to the same transforms, without the tweener,
    // the call by name or the transform lookup. The value is worked out once per frame and shared
    // by all the objects.
    void DirectWrites(benchmark::State& state)
    {
        TweenWorld& world = GetTweenWorld();
        float t = 0.0f;
        for (auto _ : state)
        {
            t += kFrame;
            // Folds the running time into a two-second cycle, and the next line mirrors its second
            // half. At t = 2.5 one whole cycle is removed, so phase and value are both 0.5; at t =
            // 1.25 the phase is 1.25 and the value 0.75.
            const float phase = t - static_cast<float>(static_cast<int>(t / 2.0f)) * 2.0f;
            const float value = phase < 1.0f ? phase : 2.0f - phase;
            for (OrvixEngine::Transform* transform : world.transforms)
            {
                const OrvixEngine::Vector3 at = transform->GetPosition();
                transform->SetPosition(OrvixEngine::Vector3::Make(at.x, value, at.z));
            }
        }
        state.SetItemsProcessed(state.iterations() * kTweens);
    }
}

// An iteration of either benchmark covers all 200 objects, so the two times compare directly as
// cost per frame.
BENCHMARK(TweenFrame)->Name("BM_TweenFrame/200ValueTweensWithStepMessages");
BENCHMARK(DirectWrites)->Name("BM_TweenFrame/200DirectTransformWrites");
