// The rink's props in the headless player: the looping tween props and their restart from the rest
// pose, the hop series and the mover, the slider's variant and slide, the random replacement, the
// loop sources, the slider's delayed sound on a reused piece, the vehicle's gap and crush, and the
// enemies: the patrol loop, the crossing skater and their pieces' restart on reuse.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Audio/AudioPlayer.h"
#include "Scripts/Game/Audio/SoundBank.h"
#include "Scripts/Game/Audio/SoundSettings.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Menus/RandomRotator.h"
#include "Scripts/Game/Play/ContactTarget.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Game/Play/GoalieController.h"
#include "Scripts/Game/Play/PlayPeers.h"
#include "Scripts/Game/Rink/EnemyController.h"
#include "Scripts/Game/Rink/EnemyPiece.h"
#include "Scripts/Game/Rink/GoaliePiece.h"
#include "Scripts/Game/Rink/HazardProps.h"
#include "Scripts/Game/Rink/HoppingProps.h"
#include "Scripts/Game/Rink/LevelPiece.h"
#include "Scripts/Game/Rink/LoopingProps.h"
#include "Scripts/Game/Rink/MovingSoundSource.h"
#include "Scripts/Game/Rink/PieceFactory.h"
#include "Scripts/Game/Tween/TweenPath.h"
#include "Scripts/Game/Tween/Tweener.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tests/Support/LogCapture.h"

namespace GamePlayer
{
    namespace PropChecks
    {
        using OrvixEngine::Vector3;
        using ScriptObject = OrvixEngine::GameObject;

        // The coarse step serves checks on where something ends up, the fine one mostly those that
        // time an event. An event is noticed after the frame in which it happens, so a measured
        // time can be up to one step late: 33 ms here against 5 ms with the fine step, which is
        // what leaves room for tolerances of 0.02 to 0.04 s.
        constexpr double kFrame = 1.0 / 30.0;
        constexpr double kFineFrame = 1.0 / 200.0;

        // Gives an active object, parented only if a parent is passed. Components added to it
        // directly can therefore start working inside AddComponent, before the caller has set
        // their fields; MakeProp exists for the props that need their fields first.
        ScriptObject* NewObject(const char* name, ScriptObject* parent = nullptr)
        {
            ScriptObject* object = static_cast<ScriptObject*>(Tarmic::ObjectNew(ScriptObject::Class()));
            object->ConstructNamed(Tarmic::StringNewUTF8(name));
            if (parent != nullptr)
                object->GetTransform()->SetParent(parent->GetTransform(), false);
            return object;
        }

        // A prop on an inactive host, so its fields are set before its wake-up; Activate starts it.
        template<class T>
        T* MakeProp(const char* name, ScriptObject*& host)
        {
            host = NewObject(name);
            // This has to come before AddComponent. The loop source scenario shows a component on
            // an active host already playing when AddComponent returns; a prop started that way
            // would run without its body or items. The caller gets the host back through the
            // reference and must activate it after filling in the fields.
            host->SetActive(false);
            return host->AddComponent<T>();
        }

        Vector3 Local(ScriptObject* object) { return object->GetTransform()->GetLocalPosition(); }
        float Distance(Vector3 a, Vector3 b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z)); }
        // The tolerance is inclusive. A NaN makes the comparison false, so a position that went
        // wrong in that way fails the check instead of slipping through.
        bool Near(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

        std::string Describe(Vector3 v)
        {
            char text[96];
            // Three decimals are for reading the message only. Checks with tolerances of 1e-5 or
            // 1e-6 can fail while the printed numbers look the same as the expected ones. snprintf
            // cuts off a text too long for the buffer, so huge coordinates cannot overrun it.
            std::snprintf(text, sizeof(text), "(%.3f, %.3f, %.3f)", v.x, v.y, v.z);
            return text;
        }

        // Runs frames of dt for the seconds, calling each after every frame with the time since the start.
        void Run(Player& player, double seconds, double dt, const std::function<void(double)>& each = nullptr)
        {
            // Rounded, not truncated: the division can land just below a whole number, and
            // truncation would then lose a frame. Half a second of coarse frames gives 15, 6 s of
            // fine ones 1200. A span that is no multiple of the step, such as a random countdown
            // plus 1.2, runs to the nearest frame.
            const int frames = static_cast<int>(std::lround(seconds / dt));
            for (int i = 1; i <= frames; ++i)
            {
                // The callback sees the state after the frame has run, so its first call is at dt
                // and not at 0. The time is multiplied out from the frame number instead of being
                // summed, so it does not drift over 1200 frames and callers can look for one exact
                // frame within half a step.
                player.Frame(dt);
                if (each)
                    each(static_cast<double>(i) * dt);
            }
        }

        // The first seed whose draws after a quarter turn give the wanted one- or two-hop series.
        int32_t SeedForHops(int32_t hops)
        {
            // The discarded draw stands for the quarter turn the prop draws first, so the second
            // draw here is the one that sets its hop count. Range leaves out its upper bound,
            // which makes 1 and 2 the possible results; asked for another count, the loop would
            // find no seed. On return the generator has moved two draws on, so the caller must set
            // the returned seed again.
            for (int32_t seed = 1;; ++seed)
            {
                OrvixEngine::Random::set_seed(seed);
                OrvixEngine::Random::Range(0, 4);
                if (OrvixEngine::Random::Range(1, 3) == hops)
                    return seed;
            }
        }

        // ---- the looping tween props ----

        void SquareWalkerScenario(Player& player)
        {
            ScriptObject* host = nullptr;
            Game::LoopingPropMover* mover = MakeProp<Game::LoopingPropMover>("Walker", host);
            mover->walker = NewObject("Feet", host);
            mover->hoverer = NewObject("Hover", host);
            // The height of 0.7 is deliberately not the expected one: the check after activation
            // sees y at 0 with x and z unchanged, so the prop itself must have written the height.
            // No frame runs in between, which means it happens as the host is activated.
            mover->hoverer->GetTransform()->SetLocalPosition(Vector3{ 0.3f, 0.7f, -0.2f });
            host->SetActive(true);
            const Vector3 hoverStart = Local(mover->hoverer);
            Check(Near(hoverStart.y, 0.0f, 1e-6f) && Near(hoverStart.x, 0.3f, 1e-6f) && Near(hoverStart.z, -0.2f, 1e-6f), "the hoverer starts at local y 0, x and z kept");
            // The corners at each 1.5 s, clockwise, and back to c0 at 6 s, then on toward c1 again.
            const Vector3 corners[] = { { 0.5f, 0.0f, -0.5f }, { -0.5f, 0.0f, -0.5f }, { -0.5f, 0.0f, 0.5f }, { 0.5f, 0.0f, 0.5f } };
            // The corners list begins with c1, since c0 is where the walker starts. Leg 1 at 1.5 s
            // is compared with index 0, and leg 4 at 6 s with index 3, which is c0 again.
            std::string seen;
            bool reached = true;
            float hoverLow = 1.0f, hoverHigh = -1.0f, atHalfPeriod = -1.0f;
            Run(player, 6.0, kFineFrame, [&](double t) {
                const float y = Local(mover->hoverer).y;
                // The running low starts above the swing and the running high below it, so the
                // first sample replaces both. The half-period sample starts at -1 and is taken
                // from the frame at 0.15 s, the 30th; if no frame matched, the -1 would fail the
                // check.
                hoverLow = std::min(hoverLow, y);
                hoverHigh = std::max(hoverHigh, y);
                if (std::fabs(t - 0.15) < kFineFrame / 2)
                    atHalfPeriod = y;
                // A window of half a step on either side picks a single frame for each leg, for
                // example frame 300 for 1.5 s.
                for (int leg = 1; leg <= 4; ++leg)
                    if (std::fabs(t - 1.5 * leg) < kFineFrame / 2)
                    {
                        const Vector3 at = Local(mover->walker);
                        // A side is 1 long and takes 1.5 s, so 0.02 is about 0.03 s of walking at
                        // the average pace, or six fine frames. That absorbs small delays at the
                        // corners but not a wrong corner or a missed leg.
                        reached = reached && Distance(at, corners[leg - 1]) < 0.02f;
                        seen += " " + std::to_string(1.5 * leg).substr(0, 3) + ":" + Describe(at);
                    }
            });
            Check(reached, "the walker reaches c1, c2, c3 and c0 at 1.5, 3, 4.5 and 6 s:" + seen);
            Run(player, 0.75, kFineFrame);
            // Half of a 1.5 s leg after returning to c0: z has gone from 0.5 halfway to -0.5, so
            // the walker is expected at z 0 with x still 0.5.
            const Vector3 halfway = Local(mover->walker);
            Check(Distance(halfway, Vector3{ 0.5f, 0.0f, 0.0f }) < 0.03f, "then it walks the first side again: " + Describe(halfway));
            Check(hoverLow >= -1e-4f && Near(hoverHigh, 0.25f, 0.01f) && Near(atHalfPeriod, 0.25f, 0.02f),
                "the hoverer swings between 0 and 0.25 with a half-period of 0.15 s: " + std::to_string(hoverLow) + " " + std::to_string(hoverHigh) + " " +
                    std::to_string(atHalfPeriod));
            // Disabled, nothing moves; enabled again, it starts over from c0.
            host->SetActive(false);
            const Vector3 stopped = Local(mover->walker);
            Run(player, 0.5, kFrame);
            // The distance is compared with exactly 0 because a stopped walker must not be written
            // to at all. The tween count covers the whole player and not just this prop, so it
            // also fails if something started earlier in the same player is still running.
            Check(Distance(Local(mover->walker), stopped) == 0.0f && Game::Tweener::ActiveCount() == 0, "a disabled walker stands still with no tween running");
            host->SetActive(true);
            // Checked before another frame runs, so enabling itself must put the walker back. It
            // was stopped partway along the first side, so standing at c0 is a real change of
            // place.
            Check(Distance(Local(mover->walker), Vector3{ 0.5f, 0.0f, 0.5f }) < 1e-6f, "re-enabled, it starts again at c0");
            // The player is shared by the scenarios that follow. A prop left enabled would keep
            // its tweens and upset their count of running ones.
            host->SetActive(false);
        }

        void PatrolAndSwayScenario(Player& player)
        {
            // The patrol: disabled mid-hover and enabled again, its body is back at its rest height.
            ScriptObject* host = nullptr;
            Game::TweenPatrol* patrol = MakeProp<Game::TweenPatrol>("Patrol", host);
            patrol->body = NewObject("Body", host);
            // A rest height other than 0 tells a return to the body's own rest from a plain reset
            // to zero.
            patrol->body->GetTransform()->SetLocalPosition(Vector3{ 0.0f, 1.25f, 0.0f });
            host->SetActive(true);
            Run(player, 2.0, kFrame);
            // The three heights work together. Above 1.29 the body is clearly mid-hover, so
            // finding it at exactly 1.25 after the restart is a real reset. Had the prop taken the
            // raised height as its new rest, the second hover could climb to about 1.39 or more,
            // past the limit of 1.35.
            const float raised = Local(patrol->body).y;
            host->SetActive(false);
            host->SetActive(true);
            const float restarted = Local(patrol->body).y;
            const float yaw = patrol->body->GetTransform()->GetLocalEulerAngles().y;
            Run(player, 2.0, kFrame);
            const float again = Local(patrol->body).y;
            Check(raised > 1.29f && restarted == 1.25f && again > 1.29f && again <= 1.35f + 1e-4f,
                "a re-enabled patrol starts at its rest height and hovers up to 0.1 above it: " + std::to_string(raised) + " " + std::to_string(restarted) + " " +
                    std::to_string(again));
            // Rounding to whole degrees first hides the noise of reading angles back from a
            // rotation: 269.9998 becomes 270, and 270 + 360 = 630 divides by 90 without remainder.
            // Adding 360 keeps a negative reading positive.
            Check(std::fmod(std::lround(yaw) + 360, 90) == 0, "at a quarter turn: " + std::to_string(yaw));
            host->SetActive(false);

            // The rotate loop: many reuses, each disabled mid-hover, never raise its body's rest.
            ScriptObject* loopHost = nullptr;
            Game::RandomRotateLoop* loop = MakeProp<Game::RandomRotateLoop>("RotateLoop", loopHost);
            loop->body = NewObject("Body", loopHost);
            loop->body->GetTransform()->SetLocalPosition(Vector3{ 0.0f, 0.5f, 0.0f });
            float highest = 0.0f;
            // The maximum is kept over all six rounds, since an error here would add up: a rest
            // height taken anew from a hovering body would rise a little with each reuse. The
            // limit of 0.6 is the rest height of 0.5 plus a single hover of 0.1.
            for (int reuse = 0; reuse < 6; ++reuse)
            {
                loopHost->SetActive(true);
                Run(player, 2.5, kFrame, [&](double) { highest = std::max(highest, Local(loop->body).y); });
                loopHost->SetActive(false);
            }
            Check(highest > 0.55f && highest <= 0.6f + 1e-4f, "a reused rotate loop hovers from its rest height each time: highest " + std::to_string(highest));

            // Three swaying items: each leaves the rest depth a quarter second after the one before,
            // and sways between it and 0.15 beyond with a half-period of 3 s.
            ScriptObject* swayHost = nullptr;
            Game::TweenBackAndForth* sway = MakeProp<Game::TweenBackAndForth>("Sway", swayHost);
            sway->items = Tarmic::Array<ScriptObject*>::New(3);
            for (uint32_t i = 0; i < 3; ++i)
            {
                sway->items->Data()[i] = NewObject(("Item" + std::to_string(i)).c_str(), swayHost);
                // Just the first item lies at depth 2; the others are put at 9. Finding the three
                // of them at exactly 2 after activation shows that the first item's depth is taken
                // as the rest for the whole row.
                sway->items->Data()[i]->GetTransform()->SetLocalPosition(Vector3{ static_cast<float>(i), 0.0f, i == 0 ? 2.0f : 9.0f });
            }
            swayHost->SetActive(true);
            double left[3] = { -1.0, -1.0, -1.0 };
            float deepest[3] = { 0.0f, 0.0f, 0.0f };
            bool allAtRest = true;
            for (uint32_t i = 0; i < 3; ++i)
                allAtRest = allAtRest && Local(sway->items->Data()[i]).z == 2.0f;
            // The last item starts at 0.5 s and needs 3 s to reach its far end, so it gets there
            // at 3.5 s and is back at 6.5 s. A run shorter than 3.5 s would miss its deepest
            // point.
            Run(player, 6.5, kFineFrame, [&](double t) {
                for (uint32_t i = 0; i < 3; ++i)
                {
                    const float z = Local(sway->items->Data()[i]).z;
                    // The rest depth was checked to be exactly 2.0, so the first value above it
                    // marks the departure. The negative time means not yet left, which keeps the
                    // first departure from being overwritten during later swings.
                    if (left[i] < 0.0 && z > 2.0f)
                        left[i] = t;
                    deepest[i] = std::max(deepest[i], z);
                }
            });
            bool staggered = allAtRest;
            std::string starts;
            for (int i = 0; i < 3; ++i)
            {
                // An item that never left keeps its time of -1 and fails. The allowance of 0.02 s
                // is four fine frames, well under the quarter second between neighbours, so items
                // starting together or in the wrong order cannot pass.
                staggered = staggered && Near(static_cast<float>(left[i]), 0.25f * static_cast<float>(i), 0.02f) && Near(deepest[i], 2.15f, 1e-3f);
                starts += " " + std::to_string(left[i]);
            }
            Check(staggered, "the items sway from the first one's rest depth, starting at 0, 0.25 and 0.5 s, up to 0.15 beyond:" + starts);
            swayHost->SetActive(false);
            Run(player, 0.1, kFrame);
            // The count is for the whole player, so this also confirms that the patrol and the
            // rotate loop disabled above have left no tween behind.
            Check(Game::Tweener::ActiveCount() == 0, "disabled, every item's tween is stopped");
        }

        // ---- the hopping props ----

        void HopSeriesScenario(Player& player)
        {
            // The start of each hop (the body rising past 0.02), for a series of one and of two hops:
            // the next series starts after 0.85 s and 1.4 s.
            struct Case
            {
                int32_t hops;
                std::vector<double> rises;
            };
            // The last time in each list belongs to the next series. Rises within a series are
            // 0.55 s apart and the next one begins 0.3 s after the last of them: 0.55 + 0.3 = 0.85
            // in the first case, 1.1 + 0.3 = 1.4 in the second.
            const Case cases[] = { { 1, { 0.0, 0.55, 0.85 } }, { 2, { 0.0, 0.55, 1.1, 1.4 } } };
            for (const Case& c : cases)
            {
                ScriptObject* host = nullptr;
                Game::RandomWaveProp* prop = MakeProp<Game::RandomWaveProp>("Wave", host);
                prop->body = NewObject("Body", host);
                prop->body->GetTransform()->SetLocalPosition(Vector3{ 1.0f, 2.0f, 3.0f });
                // The search leaves the generator advanced, so its result has to be set once more.
                // This must directly precede the activation: the prop draws its turn and its count
                // when it starts, and another draw in between would shift both.
                OrvixEngine::Random::set_seed(SeedForHops(c.hops));
                host->SetActive(true);
                const Vector3 rest = Local(prop->body);
                std::vector<double> rises;
                float previous = 0.0f, highest = 0.0f;
                // The extra 0.05 s is more than the 0.04 s allowed below, so a next series that
                // starts late but within tolerance is still recorded. The run ends soon after that
                // rise, so the number of hops drawn for the next series does not matter.
                Run(player, c.rises.back() + 0.05, kFineFrame, [&](double t) {
                    const float y = Local(prop->body).y;
                    // Counts an upward crossing of 0.02, once per hop, by comparing with the
                    // height of the frame before. Small leftovers of a landing near 0 do not count
                    // as a new hop as long as they stay below the threshold.
                    if (previous <= 0.02f && y > 0.02f)
                        rises.push_back(t);
                    highest = std::max(highest, y);
                    previous = y;
                });
                bool timed = rises.size() == c.rises.size();
                std::string seen;
                for (size_t i = 0; i < rises.size(); ++i)
                {
                    // The expected time is read only while timed still holds. When the numbers of
                    // rises differ, timed is already false, so a list of surplus rises never
                    // indexes past the end of the expected ones, yet their times still go into the
                    // message.
                    timed = timed && std::fabs(rises[i] - c.rises[i]) < 0.04;
                    seen += " " + std::to_string(rises[i]);
                }
                Check(rest.x == 0.0f && rest.y == 0.0f && rest.z == 0.0f, "a series starts from the body's rest pose");
                Check(timed && Near(highest, 0.45f, 0.01f), "a series of " + std::to_string(c.hops) + " hops rises at" + seen);
                host->SetActive(false);
            }

            // The show-hide prop: a hit hides the body and ends its hops; enabling shows it again.
            ScriptObject* host = nullptr;
            Game::RandomShowHideProp* prop = MakeProp<Game::RandomShowHideProp>("ShowHide", host);
            prop->body = NewObject("Body", host);
            host->SetActive(true);
            Run(player, 0.1, kFineFrame);
            Game::ContactTarget::NotifyHit(prop);
            // Read right after the hit, with the body in mid-hop. That it is above 0 gives the
            // later check its meaning: the body at y 0 after enabling has been put back, and did
            // not simply never move.
            const float stoppedAt = Local(prop->body).y;
            Check(!prop->body->GetActiveSelf(), "a hit show-hide prop hides its body");
            host->SetActive(false);
            host->SetActive(true);
            Check(prop->body->GetActiveSelf() && Local(prop->body).y == 0.0f && stoppedAt > 0.0f, "enabled again, its body shows at rest and hops anew");
            Run(player, 0.1, kFineFrame);
            Check(Local(prop->body).y > 0.02f, "and it hops");
            host->SetActive(false);
        }

        void MoverScenario(Player& player)
        {
            ScriptObject* host = nullptr;
            Game::RandomMover* mover = MakeProp<Game::RandomMover>("Mover", host);
            mover->body = NewObject("Body", host);
            // Equal bounds take the chance out of the interval: jumps then start exactly 2 s
            // apart, which the timing at the end of this scenario depends on. Just the wait before
            // the first jump remains random.
            mover->minInterval = 2.0f;
            mover->maxInterval = 2.0f;
            mover->jumpHeight = 2.0f;
            mover->restHeight = 0.5f;
            mover->hitEffect = NewObject("Splash");
            mover->hitEffect->GetTransform()->SetPosition(Vector3{ 0.0f, -50.0f, 0.0f });
            host->GetTransform()->SetPosition(Vector3{ 4.0f, 0.0f, 0.0f });
            host->SetActive(true);
            player.Frame(kFrame);
            // Read after one frame, when the prop has drawn its first wait. The value differs with
            // the generator's state, so the run below is measured from it instead of from a fixed
            // time.
            const float countdown = mover->countdown;
            Check(Local(mover->body).y == 0.5f && countdown >= 0.0f && countdown <= 2.0f, "the mover rests at its height, its first hop within one interval");
            // One hop: up to 2 over 0.5 s, down over 0.5 s, the effect 0.9 s after the start.
            double began = -1.0, effectAt = -1.0;
            float highest = 0.0f;
            Vector3 tumble{ 0.0f, 0.0f, 0.0f };
            // After the countdown come a jump of 1 s and its effect at 0.9 s, so the extra 1.2 s
            // sees both and leaves the body 0.2 s on the ground for the landing check.
            Run(player, countdown + 1.2, kFineFrame, [&](double t) {
                const float y = Local(mover->body).y;
                if (began < 0.0 && y > 0.5f)
                {
                    began = t;
                    // The turn is sampled on the first frame the body is above its rest, so it is
                    // the one given at the start of the jump.
                    tumble = mover->body->GetTransform()->GetLocalEulerAngles();
                }
                highest = std::max(highest, y);
                // The host has the body as its single child, so a second child means the effect
                // has been shown there. The template lies unparented at y -50 and is not counted.
                if (effectAt < 0.0 && host->GetTransform()->GetChildCount() > 1)
                    effectAt = t;
            });
            const bool quarters = std::fmod(std::lround(tumble.x) + 360, 90) == 0 && std::fmod(std::lround(tumble.y) + 360, 90) == 0 &&
                std::fmod(std::lround(tumble.z) + 360, 90) == 0;
            Check(began >= 0.0 && Near(highest, 2.0f, 0.01f) && quarters, "the mover jumps to its height tumbled by quarter turns: " + std::to_string(highest));
            Check(effectAt > 0.0 && std::fabs(effectAt - began - 0.9) < 0.03 && Near(Local(mover->body).y, 0.5f, 1e-4f),
                "it lands at its rest height and shows its hit effect 0.9 s after the jump: " + std::to_string(effectAt - began));
            // Disabled mid-jump, its body stays where it was.
            Run(player, 2.0 - 1.2 + 0.25, kFineFrame);
            // Jump starts are 2 s apart and the run above ended 1.2 s after the first. Another 0.8
            // s leads to the next start, and 0.25 s more is halfway through the 0.5 s rise, so the
            // body is in the air when the host is disabled.
            const float mid = Local(mover->body).y;
            host->SetActive(false);
            Run(player, 0.3, kFrame);
            Check(mid > 0.5f && Local(mover->body).y == mid, "a disabled mover's jump stops: " + std::to_string(mid));
        }

        // ---- the slider and the replacement ----

        void SpinnerAndReplacementScenario(Player& player)
        {
            ScriptObject* host = nullptr;
            Game::RandomSpinner* spinner = MakeProp<Game::RandomSpinner>("Spinner", host);
            spinner->body = NewObject("Body", host);
            Game::RandomRotator* rotator = spinner->body->AddComponent<Game::RandomRotator>();
            spinner->rareVariant = NewObject("Rare", host);
            host->GetTransform()->SetLocalPosition(Vector3{ 30.0f, 0.0f, 2.0f });
            host->SetActive(true);
            struct Case
            {
                float r;
                bool rare;
            };
            // The two middle values close in on the threshold from both sides: 0.033 still shows
            // the rare variant and 0.034 no longer does. The outer values are the ends of the
            // range.
            for (const Case c : { Case{ 0.0f, true }, Case{ 0.033f, true }, Case{ 0.034f, false }, Case{ 1.0f, false } })
            {
                // The body is turned away from zero before each case, so that zero angles
                // afterwards can come only from ShowVariant. No frame runs before the angles are
                // read, so the rotator has had no chance to add to them.
                spinner->body->GetTransform()->SetLocalEulerAngles(Vector3{ 10.0f, 20.0f, 30.0f });
                spinner->ShowVariant(c.r);
                const Vector3 angles = spinner->body->GetTransform()->GetLocalEulerAngles();
                Check(spinner->rareVariant->GetActiveSelf() == c.rare && rotator->GetEnabled() == !c.rare && Distance(angles, Vector3{ 0.0f, 0.0f, 0.0f }) < 1e-3f,
                    "at r = " + std::to_string(c.r) + (c.rare ? " the variant shows, the body's rotator off" : " the body spins, the variant hidden"));
            }
            // The spinning body turns; the slider slides 40 units a second toward the character.
            spinner->ShowVariant(0.5f);
            // The slide goes toward smaller x, so the start minus the end is positive: 40 a second
            // for 0.5 s gives 20.
            const float before = host->GetTransform()->GetPosition().x;
            Run(player, 0.5, kFrame);
            const float slid = before - host->GetTransform()->GetPosition().x;
            const float turned = spinner->body->GetTransform()->GetLocalEulerAngles().y;
            Check(Near(slid, 20.0f, 0.01f) && turned > 1.0f, "the slider slides 40 units a second and its body turns: " + std::to_string(slid));
            host->SetActive(false);
            // Read without a frame in between: the disabling itself puts the slider back, 20 units
            // from where it had slid. A pooled piece relies on this to find its slider in place
            // the next time.
            const Vector3 back = host->GetTransform()->GetLocalPosition();
            Check(Distance(back, Vector3{ 30.0f, 0.0f, 2.0f }) < 1e-5f, "disabled, it is back at its start: " + Describe(back));

            // The replacement: nothing for an empty list, a warning for a missing prefab, else the
            // copy in its place under its parent.
            ScriptObject* parent = NewObject("Rack");
            // The rack stands away from the origin so that local and world positions differ: a
            // copy at the placeholder's local x of 1 must be at world x 101. The prefab waits at y
            // -80, so its own position cannot be mistaken for the right one.
            parent->GetTransform()->SetPosition(Vector3{ 100.0f, 0.0f, 0.0f });
            ScriptObject* prefab = NewObject("Cone");
            prefab->GetTransform()->SetPosition(Vector3{ 0.0f, -80.0f, 0.0f });
            struct Replacement
            {
                const char* what;
                int32_t length;
                bool withPrefab;
                int32_t warnings;
                bool replaced;
            };
            for (const Replacement c : { Replacement{ "an empty list", 0, false, 0, false }, Replacement{ "a missing prefab", 1, false, 1, false },
                     Replacement{ "a prefab", 1, true, 0, true } })
            {
                // The capture lives for one pass of the loop, so each case counts its own warnings
                // and the empty list is not charged with those of another case.
                LogCapture log;
                ScriptObject* placeholder = NewObject("Placeholder", parent);
                placeholder->GetTransform()->SetLocalPosition(Vector3{ 1.0f, 2.0f, 3.0f });
                placeholder->GetTransform()->SetLocalEulerAngles(Vector3{ 0.0f, 90.0f, 0.0f });
                Game::RandomReplacement* replacement = placeholder->AddComponent<Game::RandomReplacement>();
                replacement->prefabs = Tarmic::Array<ScriptObject*>::New(static_cast<uint32_t>(c.length));
                if (c.withPrefab)
                    replacement->prefabs->Data()[0] = prefab;
                // Counted with the placeholder in place, so when nothing is replaced the number
                // must stay the same. That catches a stray copy beside a placeholder that was
                // kept. For the real replacement the count is not compared.
                const int32_t children = parent->GetTransform()->GetChildCount();
                Run(player, 2 * kFrame, kFrame);
                // The script object can still be asked after its native object is gone. That is
                // how a replaced placeholder is told from a kept one here, and why it is destroyed
                // below only if it is still alive.
                const bool gone = !OrvixEngine::Object::IsNativeObjectAlive(placeholder);
                ScriptObject* copy = nullptr;
                for (int32_t i = 0; i < parent->GetTransform()->GetChildCount(); ++i)
                    if (Tarmic::StringToUTF8(parent->GetTransform()->GetChild(i)->gameObject()->GetName()).rfind("Cone", 0) == 0)
                        copy = parent->GetTransform()->GetChild(i)->gameObject();
                // Without a copy this stays true just for the cases that expect none, so a
                // replacement that failed to appear is reported. Copies are found by the start of
                // their name, which leaves room for a suffix; the prefab itself is not under the
                // rack.
                bool placed = !c.replaced;
                if (copy != nullptr)
                {
                    const Vector3 at = copy->GetTransform()->GetPosition();
                    const Vector3 angles = copy->GetTransform()->GetLocalEulerAngles();
                    // 100 from the rack plus the placeholder's local 1 gives x 101, and the turn
                    // of 90 degrees is the placeholder's too, as the prefab was left unturned.
                    placed = Distance(at, Vector3{ 101.0f, 2.0f, 3.0f }) < 1e-4f && Near(angles.y, 90.0f, 0.01f);
                    OrvixEngine::Object::Destroy(copy);
                }
                Check(gone == c.replaced && placed && log.Count("the drawn prefab is missing") == c.warnings &&
                        (c.replaced || parent->GetTransform()->GetChildCount() == children),
                    std::string("a replacement with ") + c.what + (c.replaced ? " stands in its place" : " keeps the placeholder"));
                if (!gone)
                    OrvixEngine::Object::Destroy(placeholder);
                // A frame after the Destroy calls, so that the next case counts the rack's
                // children without the leftovers of this one.
                player.Frame(kFrame);
            }
        }

        void MotionScenario()
        {
            // The scenarios share one player and run in this order, each leaving its moving props
            // disabled for the next. The function is run in a child process by its test, so
            // nothing it changes in global state, such as the random seed or the tweens, reaches
            // the other tests.
            s_Scenario = Scenario::Skater;
            StartChild("orvix-rink-props");
            Player player;
            StartOrEnd(player);
            SquareWalkerScenario(player);
            PatrolAndSwayScenario(player);
            HopSeriesScenario(player);
            MoverScenario(player);
            SpinnerAndReplacementScenario(player);
            EndChild();
        }

        // ---- the sounds ----

        std::string NameOf(ScriptObject* object) { return object != nullptr ? Tarmic::StringToUTF8(object->GetName()) : "<none>"; }

        // A frame with the rendering pass, the only kind with an end of frame.
        void RenderedFrame(Player& player)
        {
            // Advances the game time by itself, as Player::Frame is not used here, and calls the
            // loop directly with rendering on. Steps that wait for the end of a frame, such as a
            // piece remembering a pose, need this call; the step is always kFrame.
            player.gameSeconds += kFrame;
            PlayerLoop(true, true, nullptr);
        }

        int32_t OneShotsSince(int32_t before)
        {
            // Counts plays by how far the next source index has moved round a ring of 32. The
            // added 32 keeps the difference positive after a wrap: from 30 to 2 it gives (2 - 30 +
            // 32) % 32 = 4. Exactly 32 plays would read as none, so the span measured must stay
            // short.
            return (Game::AudioPlayer::Instance()->nextSourceIndex - before + 32) % 32;
        }

        void LoopSourcesScenario(Player& player)
        {
            ScriptObject* first = NewObject("LoopA");
            Game::LoopSoundSource* a = first->AddComponent<Game::LoopSoundSource>();
            // Checked before a frame has run: adding the component to an active object starts its
            // loop within that call.
            Check(a->LoopSource() != nullptr && a->LoopSource()->get_isPlaying() && Game::LoopSoundSource::CurrentLoop() == a->LoopSource(),
                "an enabled loop source plays its loop and is current");
            ScriptObject* second = NewObject("LoopB");
            Game::LoopSoundSource* b = second->AddComponent<Game::LoopSoundSource>();
            player.Frame(kFrame);
            Check(!a->LoopSource()->get_isPlaying() && b->LoopSource()->get_isPlaying() && Game::LoopSoundSource::CurrentLoop() == b->LoopSource(),
                "a second loop source stops the first one's loop");
            first->SetActive(false);
            player.Frame(kFrame);
            // By now the second source's loop is the current one. The first source may clean up
            // only after itself; stopping whatever is current would silence the second here.
            Check(b->LoopSource()->get_isPlaying(), "disabling the first one afterwards leaves the second playing");
            // Kept aside because the source lets go of its loop when disabled. Without this
            // pointer there would be nothing left to ask whether the sound had stopped.
            OrvixEngine::AudioSource* secondLoop = b->LoopSource();
            second->SetActive(false);
            Check(!secondLoop->get_isPlaying() && b->LoopSource() == nullptr && Game::LoopSoundSource::CurrentLoop() == nullptr,
                "disabling the current one stops it and lets it go");
            first->SetActive(true);
            Check(a->LoopSource()->get_isPlaying() && Game::LoopSoundSource::CurrentLoop() == a->LoopSource(), "enabled again, a source starts a loop of its own");
            // A pooled piece is enabled again and again: its stopped loops go, it keeps one object.
            const auto liveLoops = [] {
                int32_t count = 0;
                // Searches by type and then by name, because the player has other audio sources,
                // among them those for one-shot sounds. Sources that have been stopped but still
                // exist are counted too, and those are the ones a leak would leave behind.
                Tarmic::Array<OrvixEngine::Object*>* sources =
                    OrvixEngine::Object::FindObjectsOfType(static_cast<System::Type*>(Tarmic::ClassGetSystemType(OrvixEngine::AudioSource::Class())));
                for (uint32_t i = 0; sources != nullptr && i < sources->Length(); ++i)
                {
                    auto* source = static_cast<OrvixEngine::AudioSource*>(sources->Data()[i]);
                    if (Tarmic::StringToUTF8(source->gameObject()->GetName()) == GameTexts::kLoopingSoundName)
                        ++count;
                }
                return count;
            };
            player.Frame(kFrame);
            const int32_t loopsBefore = liveLoops();
            // In each round the second source's start stops the first one's loop, and then the
            // second is disabled. The first stays enabled with a stopped loop, so the one object
            // expected at the end is its own. A loop not removed on disabling would add up to ten
            // or more over the rounds.
            for (int i = 0; i < 10; ++i)
            {
                first->SetActive(false);
                first->SetActive(true);
                second->SetActive(true);
                second->SetActive(false);
                player.Frame(kFrame);
            }
            Check(liveLoops() == loopsBefore && loopsBefore == 1, "ten more starts of each leave one looping object: " + std::to_string(liveLoops()) + " from " +
                    std::to_string(loopsBefore));
            first->SetActive(false);
            player.Frame(kFrame);
            // Confirms that the single object counted above belonged to the first source, since
            // disabling that one removes it.
            Check(liveLoops() == 0, "both disabled, no looping object is left: " + std::to_string(liveLoops()));
        }

        void DelayedSoundScenario(Player& player)
        {
            // A hazard piece: a delayed sound with a slider among its children.
            ScriptObject* prefab = NewObject("Hazard");
            prefab->GetTransform()->SetPosition(Vector3{ 0.0f, -100.0f, 0.0f });
            prefab->AddComponent<Game::DelayedSound>();
            ScriptObject* slider = NewObject("Slider", prefab);
            slider->AddComponent<Game::RandomSpinner>();
            ScriptObject* bare = NewObject("Bare");
            bare->GetTransform()->SetPosition(Vector3{ 0.0f, -100.0f, 0.0f });
            bare->AddComponent<Game::DelayedSound>();
            ScriptObject* host = NewObject("Factory");
            Game::PieceFactory* factory = host->AddComponent<Game::PieceFactory>();
            // The prefabs are live objects in the scene, with components that start like those of
            // a piece. This frame lets them go through their first frame before the plays are
            // counted.
            player.Frame(kFrame);
            struct Case
            {
                ScriptObject* prefab;
                const char* what;
                int32_t plays;
            };
            int32_t distance = 0;
            for (const Case c : { Case{ prefab, "a reused hazard piece plays the slider's sound a frame later", 1 },
                     Case{ bare, "a piece without a slider plays nothing", 0 } })
            {
                // A piece is made and given back at once, so that the pool holds one for the next
                // Spawn of the same prefab. The distance grows with each call: 1 and 101 in the
                // first case, 102 and 202 in the second.
                factory->Recycle(factory->Spawn(0, 0, ++distance, c.prefab));
                int32_t before = Game::AudioPlayer::Instance()->nextSourceIndex;
                player.Frame(kFrame);
                const int32_t onCreate = OneShotsSince(before);
                ScriptObject* reused = factory->Spawn(0, 0, distance += 100, c.prefab);
                before = Game::AudioPlayer::Instance()->nextSourceIndex;
                const int32_t atOnce = OneShotsSince(before);
                // A rendered frame is needed because a plain one has no end of frame. The piece
                // without a slider goes through the same steps, so its zero is not merely the
                // result of too short a wait.
                RenderedFrame(player);
                const int32_t later = OneShotsSince(before);
                Check(onCreate == 0 && atOnce == 0 && later == c.plays,
                    std::string(c.what) + ": " + std::to_string(onCreate) + " " + std::to_string(atOnce) + " " + std::to_string(later) + " " + NameOf(reused));
                factory->Recycle(reused);
            }
            // With its slider inactive the hazard piece is silent too.
            ScriptObject* reused = factory->Spawn(0, 0, distance += 100, prefab);
            // The slider is the prefab's only child, so this switches off just that. The change is
            // made on the spawned piece and not on the prefab: the silence below therefore depends
            // on Spawn handing back this same piece with its child still inactive.
            for (int32_t i = 0; i < reused->GetTransform()->GetChildCount(); ++i)
                reused->GetTransform()->GetChild(i)->gameObject()->SetActive(false);
            factory->Recycle(reused);
            reused = factory->Spawn(0, 0, distance += 100, prefab);
            const int32_t before = Game::AudioPlayer::Instance()->nextSourceIndex;
            RenderedFrame(player);
            Check(OneShotsSince(before) == 0, "a hazard piece whose slider is inactive plays nothing");
        }

        // A box collider under the parent, as the goal's posts carry them.
        void AddBox(const char* name, ScriptObject* parent)
        {
            ::GameObject* native = CreateGameObject(name, "Transform", "BoxCollider", nullptr);
            // CreateGameObject takes the component names as a list ended by nullptr and returns a
            // native object. The scenarios work with script objects, so the matching one is
            // fetched, or made, before the box can be parented.
            ScriptObject* object = static_cast<ScriptObject*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(native)));
            object->GetTransform()->SetParent(parent->GetTransform(), false);
        }

        void GoaliePieceScenario(Player& player)
        {
            // The piece, its goal (first child) with two posts, one of them under an inactive holder,
            // and the goalie's body.
            ScriptObject* prefab = NewObject("GoalPiece");
            prefab->GetTransform()->SetPosition(Vector3{ 0.0f, -100.0f, 0.0f });
            prefab->AddComponent<Game::ChildColliderToggler>();
            ScriptObject* goal = NewObject("Goal", prefab);
            Game::GoalieController* keeper = goal->AddComponent<Game::GoalieController>();
            ScriptObject* body = NewObject("Keeper", goal);
            // The body's depth takes three values in this scenario: 1.5 in the prefab, 2.0 during
            // the first frame, and 4.0 after the contact. Getting 2.0 back on reuse shows that the
            // piece remembered the end of its first frame, neither what the prefab had nor where
            // the contact left the body.
            body->GetTransform()->SetLocalPosition(Vector3{ 0.0f, 0.0f, 1.5f });
            keeper->body = body->GetTransform();
            AddBox("PostA", goal);
            ScriptObject* holder = NewObject("Holder", goal);
            AddBox("PostB", holder);
            holder->SetActive(false);
            ScriptObject* host = NewObject("GoalFactory");
            Game::PieceFactory* factory = host->AddComponent<Game::PieceFactory>();
            player.Frame(kFrame);

            ScriptObject* made = factory->Spawn(0, 0, 1, prefab);
            // Taken from the spawned copy, as is the goalie's body below. Changing the prefab's
            // objects instead would leave the tested piece untouched.
            Game::ChildColliderToggler* piece = made->GetComponent<Game::ChildColliderToggler>();
            // The body moves within the first frame; the end of the frame sees where it stands.
            ScriptObject* madeBody = static_cast<ScriptObject*>(piece->GetGoalie()->body->gameObject());
            madeBody->GetTransform()->SetLocalPosition(Vector3{ 0.0f, 0.0f, 2.0f });
            RenderedFrame(player);
            Check(Distance(piece->SavedBodyPosition(), Vector3{ 0.0f, 0.0f, 2.0f }) < 1e-6f && OrvixEngine::Object::CompareBaseObjects(piece->GetGoalie(), made->GetComponentInChildren<Game::GoalieController>()),
                "a new goalie piece remembers its body's position at the end of its first frame");
            // A contact moved the goalie's body and switched the goal's colliders off.
            madeBody->GetTransform()->SetLocalPosition(Vector3{ 0.0f, 0.0f, 4.0f });
            std::vector<::Collider*> colliders;
            // The true asks for inactive children too; without it the post under the inactive
            // holder would be missing and the list would have one entry instead of two. The native
            // pointers are used again after the recycling, which works because the same piece
            // comes back instead of a new one.
            Tarmic::Array<OrvixEngine::Collider*>* all = made->GetComponentsInChildren<OrvixEngine::Collider>(true);
            for (uint32_t i = 0; all != nullptr && i < all->Length(); ++i)
                colliders.push_back(static_cast<::Collider*>(static_cast<Object*>(all->Data()[i]->m_CachedPtr)));
            // Both colliders are switched off, so any found on after the reuse has been switched
            // on by the piece. One is expected: the post under the inactive holder has to stay
            // off.
            for (::Collider* collider : colliders)
                collider->SetEnabled(false);
            factory->Recycle(made);
            ScriptObject* reused = factory->Spawn(0, 0, 100, prefab);
            size_t enabled = 0;
            for (::Collider* collider : colliders)
                enabled += collider->GetEnabled() ? 1 : 0;
            Check(reused == made && Distance(madeBody->GetTransform()->GetLocalPosition(), Vector3{ 0.0f, 0.0f, 2.0f }) < 1e-6f,
                "reused, the goalie's body is back at its remembered position");
            Check(colliders.size() == 2 && enabled == 1, "and the goal's active colliders are on again, the inactive one's left off");
            factory->Recycle(reused);
        }

        // The objects of one vehicle case. It holds plain pointers and frees nothing: the caller
        // disables the vehicle's host when done, or it would go on following into the next case.
        struct Chase
        {
            ScriptObject* skater = nullptr;
            Game::PlayerController* player = nullptr;
            ScriptObject* host = nullptr;
            Game::MovingSoundSource* vehicle = nullptr;
        };

        // A standing character 6 along and its vehicle, on a later play unless first is asked.
        Chase MakeChase(Player& player, bool firstPlay)
        {
            // Set before the vehicle is created, so it is already in place when the vehicle
            // starts. Zero plays stands for the first play, three for a later one.
            Game::SaveData::Instance()->SetPlayCount(firstPlay ? 0 : 3);
            Chase chase;
            chase.skater = NewObject("Skater");
            chase.player = chase.skater->AddComponent<Game::PlayerController>();
            // The controller is disabled so that its own update does not overwrite the state. The
            // cases write speed, distance and flags by hand, and the vehicle reads them from
            // there.
            chase.player->SetEnabled(false);
            Game::PlayerController* p = chase.player;
            // Moving at first: the gap stays at its start until a case stops the character.
            p->speed = 0.01f;
            // The lowest distance at which the vehicle closes in; the table of holds below shows
            // that 5 still keeps it back.
            p->distanceIndex = 6;
            p->frozen = p->halted = p->rewardActive = p->knockedDown = p->stumbling = false;
            chase.skater->GetTransform()->SetPosition(Vector3{ 12.0f, 0.0f, 2.0f });
            chase.host = NewObject("Vehicle");
            // The start is already the follow point at the largest gap: the character's x of 12
            // minus 8 is 4, at the same z. The height of 0.5 differs from the character's, which
            // later shows that the vehicle keeps its own.
            chase.host->GetTransform()->SetPosition(Vector3{ 4.0f, 0.5f, 2.0f });
            chase.vehicle = chase.host->AddComponent<Game::MovingSoundSource>();
            chase.vehicle->player = p;
            player.Frame(0.01);
            return chase;
        }

        // A missing loop gives -1, which matches neither the silent 0 nor the full 1 the checks
        // look for, so it cannot pass as silence.
        float Volume(const Chase& chase) { return chase.vehicle->loopSource != nullptr ? chase.vehicle->loopSource->get_volume() : -1.0f; }

        void VehicleScenario(Player& player)
        {
            // At a rate of 100 a second the gap changes by exactly 1 per tick of 0.01 s, which
            // makes the cases easy to count: 8 ticks close it from 8 to 0.
            constexpr double kTick = 0.01;
            {
                Chase chase = MakeChase(player, false);
                Check(chase.vehicle->gap == 8.0f && Volume(chase) == 0.0f, "the vehicle starts at the largest gap, its loop silent");
                chase.player->speed = 0.005f;
                Run(player, 0.08, kTick);
                Check(chase.vehicle->gap == 0.0f && Volume(chase) == 1.0f, "a standing character late in a run: the gap closes from 8 to 0 within 0.08 s, the loop at full volume");
                chase.player->speed = 0.01f;
                Run(player, 0.04, kTick);
                // Four ticks after the character speeds up the gap is back at 4. The next five
                // would take it to 9, so finding 8 also shows that it stops at its upper limit.
                const float opening = chase.vehicle->gap;
                Run(player, 0.05, kTick);
                Check(Near(opening, 4.0f, 1e-4f) && chase.vehicle->gap == 8.0f && Volume(chase) == 0.0f,
                    "at speed 0.01 it opens again at 100 a second up to 8: " + std::to_string(opening));
                // It follows at the rate toward the point behind the character, keeping its height.
                const Vector3 at = chase.host->GetTransform()->GetPosition();
                player.Frame(kTick);
                const Vector3 next = chase.host->GetTransform()->GetPosition();
                // At 3 a second, a tick covers 0.03 of the remaining way to x 4, which is the
                // character's 12 minus the gap of 8. The vehicle comes from beyond that point,
                // having moved up while the gap was closed, so the step is a backward one.
                Check(Near(next.x, at.x + (4.0f - at.x) * 0.03f, 1e-4f) && next.y == 0.5f && Near(next.z, 2.0f, 1e-5f), "it closes on the follow point at 3 a second: " + Describe(next));

                // Which conditions keep it back: the table of what is changed from the closing case.
                struct Hold
                {
                    const char* what;
                    std::function<void(Game::PlayerController*)> change;
                };
                const Hold holds[] = {
                    { "a frozen character", [](Game::PlayerController* p) { p->frozen = true; } },
                    { "a halted character", [](Game::PlayerController* p) { p->halted = true; } },
                    { "a rewarded character", [](Game::PlayerController* p) { p->rewardActive = true; } },
                    { "a character before distance 6", [](Game::PlayerController* p) { p->distanceIndex = 5; } },
                    { "a character at speed 0.01", [](Game::PlayerController* p) { p->speed = 0.01f; } },
                };
                for (const Hold& hold : holds)
                {
                    Game::PlayerController* p = chase.player;
                    // Each case begins from the state in which the vehicle would close in and then
                    // spoils one condition, so a failure names the condition at fault. Without
                    // this reset the changes of earlier cases would pile up and hide a condition
                    // that no longer works.
                    p->speed = 0.005f;
                    p->distanceIndex = 6;
                    p->frozen = p->halted = p->rewardActive = false;
                    hold.change(p);
                    // Ten ticks are more than the eight a full closing takes, so a gap still at 8
                    // means the vehicle was held back and not that time ran out.
                    Run(player, 0.1, kTick);
                    Check(chase.vehicle->gap == 8.0f, std::string("the vehicle does not close on ") + hold.what);
                }
                // A halted but stumbling character counts as standing.
                chase.player->stumbling = true;
                chase.player->halted = true;
                chase.player->speed = 0.0f;
                Run(player, 0.1, kTick);
                // The halted flag alone kept the vehicle back in the table above. Here stumbling
                // is set along with it and outweighs it.
                Check(chase.vehicle->gap == 0.0f, "it closes on a halted character that stumbles");
                chase.player->stumbling = chase.player->halted = false;

                // Knocked down, it stands where it is and its loudness stays.
                chase.player->speed = 0.01f;
                // Three ticks open the gap from 0 to 3, partway, so the loop is neither silent nor
                // at full volume. A volume that stays at such a value has been held; one at 0
                // could have just faded out.
                Run(player, 0.03, kTick);
                chase.player->knockedDown = true;
                const Vector3 held = chase.host->GetTransform()->GetPosition();
                const float heldVolume = Volume(chase);
                // The character is moved far ahead, to x 40, so a vehicle still following would
                // visibly leave its place during the next 0.2 s.
                chase.skater->GetTransform()->SetPosition(Vector3{ 40.0f, 0.0f, 0.0f });
                Run(player, 0.2, kTick);
                Check(Distance(chase.host->GetTransform()->GetPosition(), held) == 0.0f && Volume(chase) == heldVolume && heldVolume > 0.0f,
                    "while the character is knocked down the vehicle stops and its volume stays");

                // The crush: it rolls on 10 over 5 s of real time; a character revived within them
                // has it put back 8 behind on every frame after the first second.
                const float startX = chase.host->GetTransform()->GetLocalPosition().x;
                chase.vehicle->StartCrush();
                Run(player, 0.5, kFrame);
                const float rolled = chase.host->GetTransform()->GetLocalPosition().x - startX;
                // Two a second for half a second gives 1. The tolerance of 0.08 is a little more
                // than the 0.067 covered in one coarse frame, so the roll may begin or end a frame
                // off.
                Check(Near(rolled, 1.0f, 0.08f), "crushing, the vehicle rolls on 2 units a second: " + std::to_string(rolled));
                chase.player->knockedDown = false;
                bool early = true, behind = true;
                // Time here counts from 0.5 s into the crush, so the crush's first second ends at
                // t = 0.5. Frames between 0.45 and 0.55 are not judged, as the switch may fall on
                // either side. The 4.4 s bring the total to 4.9 s, just inside the 5 s that the
                // crush lasts.
                Run(player, 4.4, kFrame, [&](double t) {
                    const Vector3 skater{ 40.0f + static_cast<float>(t), 0.0f, 0.0f };
                    const Vector3 at = chase.host->GetTransform()->GetPosition();
                    const bool isBehind = Near(at.x, skater.x - 8.0f, 1e-4f) && at.z == 0.0f;
                    if (t < 0.45)
                        early = early && at.x != skater.x - 8.0f;
                    else if (t > 0.55)
                        behind = behind && isBehind;
                    // Places the character for the coming frame, which is why the time is one step
                    // ahead. The next call then expects the vehicle 8 behind 40 + t, the position
                    // the character had while that frame ran.
                    chase.skater->GetTransform()->SetPosition(Vector3{ 40.0f + static_cast<float>(t + 1.0 / 30.0), 0.0f, 0.0f });
                });
                Check(early, "within the first second of the crush the vehicle is not put back");
                Check(behind, "after it, a revived character has the vehicle 8 behind on every frame");
                // The vehicle is switched off before the next case sets up another character and
                // vehicle, so it does not keep working alongside them.
                chase.player->knockedDown = true;
                chase.host->SetActive(false);
            }
            {
                Chase chase = MakeChase(player, true);
                Run(player, 1.0, kTick);
                Check(chase.vehicle->gap == 8.0f && Volume(chase) == 0.0f, "on the first play the vehicle never closes in");
                chase.host->SetActive(false);
            }
        }

        // ---- the enemies ----

        // A path source of the nodes' offsets.
        Game::TweenPath* MakePathSource(ScriptObject* parent, std::initializer_list<Vector3> offsets)
        {
            ScriptObject* holder = NewObject("PathSource", parent);
            Game::TweenPath* source = holder->AddComponent<Game::TweenPath>();
            // Nodes are children of the holder, so their offsets are local to it. With a parent,
            // as in the enemy piece, the whole source belongs to the prefab and is copied with it;
            // with nullptr it stands alone in the scene.
            source->nodes = Tarmic::Array<OrvixEngine::Transform*>::New(static_cast<uint32_t>(offsets.size()));
            uint32_t i = 0;
            for (const Vector3& offset : offsets)
            {
                ScriptObject* node = NewObject("Node", holder);
                node->GetTransform()->SetLocalPosition(offset);
                source->nodes->Data()[i++] = node->GetTransform();
            }
            return source;
        }

        std::string DescribePath(Tarmic::Array<Vector3>* path)
        {
            std::string text;
            for (uint32_t i = 0; path != nullptr && i < path->Length(); ++i)
                text += " " + Describe(path->Data()[i]);
            return text;
        }

        bool PathIs(Tarmic::Array<Vector3>* path, std::initializer_list<Vector3> expected)
        {
            // A missing path equals nothing, not even an empty list. Comparing lengths first also
            // keeps the loop below from reading past the end of the path.
            if (path == nullptr || path->Length() != expected.size())
                return false;
            uint32_t i = 0;
            for (const Vector3& point : expected)
                if (Distance(path->Data()[i++], point) > 1e-5f)
                    return false;
            return true;
        }

        // The first seed whose draw over [0, 3) is the start node.
        int32_t SeedForStart(int32_t k)
        {
            // A result exists for 0, 1 and 2. Unlike the search for hops, this one sets the seed
            // again before returning, so the next draw gives the wanted node. The caller must
            // build the path right away, before something else draws.
            for (int32_t seed = 1;; ++seed)
            {
                OrvixEngine::Random::set_seed(seed);
                if (OrvixEngine::Random::Range(0, 3) == k)
                {
                    OrvixEngine::Random::set_seed(seed);
                    return seed;
                }
            }
        }

        void PatrolScenario(Player& player)
        {
            // The last node repeats the first to close the loop, so there are three distinct nodes
            // to start from. The sides are 4, 4 and the diagonal of sqrt(32), about 5.66, which
            // make up the perimeter used for the timing below.
            const std::initializer_list<Vector3> square = { { 0, 0, 0 }, { 4, 0, 0 }, { 4, 0, 4 }, { 0, 0, 0 } };
            const Vector3 p{ 10.0f, 0.0f, 2.0f };
            {
                ScriptObject* host = nullptr;
                Game::EnemyController* enemy = MakeProp<Game::EnemyController>("Enemy", host);
                enemy->pathSource = MakePathSource(nullptr, square);
                // Set while the host is inactive. The case below leaves this field at its default,
                // and its random start shows that the default is true.
                enemy->randomStart = false;
                host->GetTransform()->SetPosition(p);
                host->SetActive(true);
                enemy->BuildPath();
                Check(PathIs(enemy->Path(), { { 10, 0, 2 }, { 14, 0, 2 }, { 14, 0, 6 }, { 10, 0, 2 } }) && Distance(host->GetTransform()->GetPosition(), p) < 1e-6f,
                    "without a random start the path is the enemy's position plus each node:" + DescribePath(enemy->Path()));
                // Round the loop at 5 a second, facing along it, and round again from the first point.
                enemy->MoveOn();
                Run(player, 0.4, kFineFrame);
                // 0.4 s at 5 a second is 2 along the first side, from x 10 to 12.
                const Vector3 first = host->GetTransform()->GetPosition();
                const float yaw = host->GetTransform()->GetEulerAngles().y;
                Run(player, 0.8, kFineFrame);
                // 1.2 s in total is 6 along the path: the first side of 4 and then 2 of the
                // second, which gives (14, 0, 4).
                const Vector3 second = host->GetTransform()->GetPosition();
                const float perimeter = 8.0f + std::sqrt(32.0f);
                // A full round takes about 2.73 s. Taking off the 1.2 s already run and adding 0.4
                // s ends the run 2 into the second round, where the first sample was taken. The
                // tolerance of 0.1 is four fine frames at this speed.
                Run(player, perimeter / 5.0f - 1.2 + 0.4, kFineFrame);
                const Vector3 again = host->GetTransform()->GetPosition();
                // Within a few fine frames of where the speed puts it.
                Check(Distance(first, Vector3{ 12, 0, 2 }) < 0.1f && Distance(second, Vector3{ 14, 0, 4 }) < 0.1f && Distance(again, Vector3{ 12, 0, 2 }) < 0.1f,
                    "it glides round at 5 a second and round again: " + Describe(first) + Describe(second) + Describe(again));
                // The angle is brought into 0 to 360 first, so that -270 counts as 90. The sample
                // comes from the first side, which runs along x.
                Check(Near(std::fmod(yaw + 360.0f, 360.0f), 90.0f, 1.0f), "facing along the path: yaw " + std::to_string(yaw));
                enemy->StopMoving();
                const Vector3 stopped = host->GetTransform()->GetPosition();
                Run(player, 0.5, kFrame);
                Check(Distance(host->GetTransform()->GetPosition(), stopped) == 0.0f, "stopped, it stands where it was");
                host->SetActive(false);
            }
            {
                // Begun at node 2: the closing duplicate is dropped and the new first node closes the loop.
                ScriptObject* host = nullptr;
                Game::EnemyController* enemy = MakeProp<Game::EnemyController>("Enemy", host);
                enemy->pathSource = MakePathSource(nullptr, square);
                host->GetTransform()->SetPosition(p);
                host->SetActive(true);
                SeedForStart(2);
                enemy->BuildPath();
                // Without the closing node the square is 0, 1, 2. Begun at 2 it becomes 2, 0, 1,
                // and repeating the new first node closes it. The enemy is moved to that first
                // point while the path is built, here from (10, 0, 2) to (14, 0, 6).
                Check(PathIs(enemy->Path(), { { 14, 0, 6 }, { 10, 0, 2 }, { 14, 0, 2 }, { 14, 0, 6 } }) && Distance(host->GetTransform()->GetPosition(), Vector3{ 14, 0, 6 }) < 1e-6f,
                    "a random start at node 2 gives nodes 2, 0, 1, 2, the enemy at the first:" + DescribePath(enemy->Path()));
                host->SetActive(false);
            }
            {
                // Fewer than two nodes: idle, with one warning however often it is sent on; no path
                // source: nothing at all.
                LogCapture log;
                ScriptObject* host = nullptr;
                Game::EnemyController* enemy = MakeProp<Game::EnemyController>("Lone", host);
                enemy->pathSource = MakePathSource(nullptr, { { 1, 0, 0 } });
                host->GetTransform()->SetPosition(p);
                host->SetActive(true);
                // Compared before and after, since the count covers the whole player and need not
                // be 0 at this point.
                const int32_t tweens = Game::Tweener::ActiveCount();
                enemy->BuildPath();
                enemy->MoveOn();
                enemy->MoveOn();
                Run(player, 0.3, kFrame);
                Check(Distance(host->GetTransform()->GetPosition(), Vector3{ 11, 0, 2 }) < 1e-6f && Game::Tweener::ActiveCount() == tweens,
                    "a one-node patrol stands at its node without a tween");
                // Looks at the number of messages as well as the matching ones, so an additional
                // message of another kind fails too, even though MoveOn was called twice.
                Check(log.Count("fewer than two nodes") == 1 && log.Messages().size() == 1, "with one warning: " + std::to_string(log.Messages().size()));
                ScriptObject* stillHost = nullptr;
                Game::EnemyController* still = MakeProp<Game::EnemyController>("Still", stillHost);
                stillHost->SetActive(true);
                still->BuildPath();
                still->MoveOn();
                // The path source was left unset. The message count is still the 1 from the enemy
                // before, so building and moving on without a source are both silent.
                Check(still->Path() == nullptr && log.Messages().size() == 1, "an enemy without a path source builds nothing and moves nowhere");
                host->SetActive(false);
                stillHost->SetActive(false);
            }
        }

        void CrossingScenario(Player& player)
        {
            // The controller only holds the character here: its wake-up (the game's start-up, which
            // logs what the bundle lacks) comes before the capture, and it never starts a run.
            ScriptObject* gameHost = NewObject("Game");
            gameHost->SetActive(false);
            Game::GameController* game = gameHost->AddComponent<Game::GameController>();
            // Disabled before its host is activated: the component still wakes up with the object
            // but does not begin to play. The character is assigned before that too, because the
            // crossers look it up through the controller.
            game->SetEnabled(false);
            ScriptObject* skater = NewObject("Skater");
            game->player = skater->AddComponent<Game::PlayerController>();
            game->player->SetEnabled(false);
            gameHost->SetActive(true);
            LogCapture log;
            skater->GetTransform()->SetPosition(Vector3{ 10.0f, 0.0f, 0.0f });

            ScriptObject* side = NewObject("Side");
            side->GetTransform()->SetPosition(Vector3{ 20.0f, 0.0f, 0.0f });
            ScriptObject* host = nullptr;
            Game::AnimatedProp* crosser = MakeProp<Game::AnimatedProp>("Crosser", host);
            // The crosser hangs under a parent at x 20, so its world x differs from its local one.
            // The crossing is expected along local z alone, with local x staying 0 all the way.
            host->GetTransform()->SetParent(side->GetTransform(), false);
            host->GetTransform()->SetLocalPosition(Vector3{ 0.0f, 0.0f, 3.0f });
            ScriptObject* otherHost = nullptr;
            MakeProp<Game::AnimatedProp>("Other", otherHost);
            otherHost->GetTransform()->SetPosition(Vector3{ 60.0f, 0.0f, -2.0f });
            // The other skater is turned by 90 first, so that a facing of 0 afterwards has to come
            // from the prop.
            otherHost->GetTransform()->SetEulerAngles(Vector3{ 0.0f, 90.0f, 0.0f });
            host->SetActive(true);
            otherHost->SetActive(true);
            player.Frame(kFrame);
            Check(Near(host->GetTransform()->GetLocalEulerAngles().y, 180.0f, 0.01f) && Near(otherHost->GetTransform()->GetLocalEulerAngles().y, 0.0f, 0.01f),
                "a skater on the far side faces 180, one on the near side 0");
            Check(crosser->player == game->player && crosser->triggerDistance == 3.0f && crosser->speed == 5.0f, "it watches the game controller's character");

            // 4 along is outside the trigger distance; 2.9 is inside.
            skater->GetTransform()->SetPosition(Vector3{ 16.0f, 0.0f, 0.0f });
            // Only the distance along x counts. The character is at 16 against 20, so 4 away and
            // outside 3.0; at 17.1 it is 2.9 away and inside. The skater is also 3 to the side,
            // which would make the straight distance about 4.2 and keep it waiting.
            Run(player, 0.5, kFrame);
            Check(!crosser->triggered && Local(host).z == 3.0f, "the character 4 short leaves it waiting");
            skater->GetTransform()->SetPosition(Vector3{ 17.1f, 0.0f, 0.0f });
            player.Frame(kFrame);
            Check(crosser->triggered, "within 3.0 it sets off");
            Run(player, 1.0, kFrame);
            // The way from z 3 to -3 is 6, which takes 1.2 s at 5 a second. After 1 s the skater
            // is past the middle but not yet across; the further 0.4 s bring it to its end and
            // hold it there.
            const float midway = Local(host).z;
            Run(player, 0.4, kFrame);
            Check(midway > -3.0f && midway < 0.0f && Near(Local(host).z, -3.0f, 1e-4f) && Local(host).x == 0.0f,
                "it crosses at 5 a second to the mirror side, local z -3: " + std::to_string(midway) + " " + Describe(Local(host)));
            // Once only: the character going by again leaves it on its side.
            skater->GetTransform()->SetPosition(Vector3{ 0.0f, 0.0f, 0.0f });
            player.Frame(kFrame);
            // The character leaves the trigger range for a frame and comes back directly in front,
            // so the skater would set off again if going out of range were enough to arm it.
            skater->GetTransform()->SetPosition(Vector3{ 20.0f, 0.0f, 0.0f });
            Run(player, 1.0, kFrame);
            Check(Near(Local(host).z, -3.0f, 1e-4f), "it does not cross again until armed");
            crosser->ResetTrigger();
            // The character still stands in range, so the armed skater sets off by itself. The
            // target mirrors its present side, from -3 back to 3, and 1.4 s covers the 1.2 s the
            // way takes.
            Run(player, 1.4, kFrame);
            Check(crosser->triggered && Near(Local(host).z, 3.0f, 1e-4f), "armed again it crosses back");
            // The capture began after the controller's wake-up and spans both crossings, so a
            // message about a missing receiver at the end of either would show here.
            Check(log.Messages().empty(), "the crossing's end reaches its receiver without a logged message" + (log.Messages().empty() ? std::string() : ": " + log.Messages()[0]));
            host->SetActive(false);
            otherHost->SetActive(false);
            gameHost->SetActive(false);
        }

        ::Collider* NativeColliderOf(ScriptObject* object)
        {
            // Takes the first collider on the object and requires that there is one: its pointer
            // is used without a check. The native collider is read directly, so the answer is the
            // engine's own state.
            return static_cast<::Collider*>(static_cast<Object*>(object->GetComponent<OrvixEngine::Collider>()->m_CachedPtr));
        }

        void RenderedFrames(Player& player, int count)
        {
            for (int i = 0; i < count; ++i)
                RenderedFrame(player);
        }

        void EnemyPieceScenario(Player& player)
        {
            // The piece with its enemy (a box collider of its own) and the enemy's square path.
            ScriptObject* prefab = NewObject("EnemyPiece");
            prefab->GetTransform()->SetPosition(Vector3{ 0.0f, -100.0f, 0.0f });
            prefab->AddComponent<Game::EnemyPiece>();
            AddBox("Enemy", prefab);
            // AddBox returns nothing, so the enemy is picked up as the first child. It must
            // therefore be added before the path source, which becomes the second.
            ScriptObject* enemyObject = static_cast<ScriptObject*>(prefab->GetTransform()->GetChild(0)->gameObject());
            enemyObject->GetTransform()->SetLocalPosition(Vector3{ 1.0f, 0.0f, -2.0f });
            Game::EnemyController* prefabEnemy = enemyObject->AddComponent<Game::EnemyController>();
            prefabEnemy->randomStart = false;
            prefabEnemy->pathSource = MakePathSource(prefab, { { 0, 0, 0 }, { 4, 0, 0 }, { 4, 0, 4 }, { 0, 0, 0 } });
            ScriptObject* host = NewObject("EnemyFactory");
            Game::PieceFactory* factory = host->AddComponent<Game::PieceFactory>();
            player.Frame(kFrame);

            ScriptObject* made = factory->Spawn(0, 0, 1, prefab);
            // The piece is moved after spawning, away from where it was placed, so the remembered
            // pose has to be local to the piece for the checks below to hold.
            made->GetTransform()->SetPosition(Vector3{ 30.0f, 0.0f, 0.0f });
            Game::EnemyPiece* piece = made->GetComponent<Game::EnemyPiece>();
            ScriptObject* enemy = static_cast<ScriptObject*>(piece->GetEnemy()->gameObject());
            // Within its first frame the builder turns the enemy; the end of the frame sees its pose.
            enemy->GetTransform()->SetLocalEulerAngles(Vector3{ 0.0f, 30.0f, 0.0f });
            RenderedFrame(player);
            const Vector3 pose = piece->SavedPosition();
            Check(Distance(pose, Vector3{ 1.0f, 0.0f, -2.0f }) < 1e-6f && Near(Local(enemy).z, -2.0f, 1e-6f), "a new enemy piece remembers its enemy's pose at the end of its first frame");
            RenderedFrames(player, 6);
            // Six frames are 0.2 s, in which the enemy covers at most 1 at its speed of 5. Asking
            // for just 0.5 leaves room for the frames that pass before it gets going.
            Check(Distance(Local(enemy), pose) > 0.5f, "and sends it round its path after the next one: " + Describe(Local(enemy)));

            // A contact put the enemy away mid-patrol (collider off, object inactive) without stopping
            // it: its old loop must not carry it off its pose once it is back.
            NativeColliderOf(enemy)->SetEnabled(false);
            enemy->SetActive(false);
            factory->Recycle(made);
            ScriptObject* reused = factory->Spawn(0, 0, 100, prefab);
            // Evaluated before a frame runs, so the spawn itself must do the whole restoring. The
            // yaw of 30 matches none of the path's directions: it can only be the remembered one,
            // not a facing left over from the patrol.
            const bool atOnce = enemy->GetActiveSelf() && NativeColliderOf(enemy)->GetEnabled() && Distance(Local(enemy), pose) < 1e-6f &&
                Near(enemy->GetTransform()->GetLocalEulerAngles().y, 30.0f, 0.01f);
            Check(reused == made && atOnce, "reused, its enemy is back at once at its pose, collider on: " + Describe(Local(enemy)));
            RenderedFrame(player);
            const Vector3 placed = Local(enemy);
            RenderedFrames(player, 6);
            // The first sample is taken after one frame, when the enemy must still be at its pose;
            // an old loop still running would have carried it off by then. The second shows that
            // the new patrol did start.
            Check(Distance(placed, pose) < 1e-6f && Distance(Local(enemy), pose) > 0.5f, "and moves on a frame later from its pose: " + Describe(placed) + Describe(Local(enemy)));
            factory->Recycle(reused);

            // A skater piece: reuse stops its skater's crossing and arms it again.
            ScriptObject* skaterPrefab = NewObject("SkaterPiece");
            skaterPrefab->GetTransform()->SetPosition(Vector3{ 0.0f, -100.0f, 0.0f });
            skaterPrefab->AddComponent<Game::SkaterPiece>();
            AddBox("Crosser", skaterPrefab);
            ScriptObject* crosserObject = static_cast<ScriptObject*>(skaterPrefab->GetTransform()->GetChild(0)->gameObject());
            crosserObject->GetTransform()->SetLocalPosition(Vector3{ 0.0f, 0.0f, 3.0f });
            crosserObject->AddComponent<Game::AnimatedProp>();
            ScriptObject* skaterPiece = factory->Spawn(0, 0, 200, skaterPrefab);
            RenderedFrames(player, 3);
            Game::AnimatedProp* crosser = static_cast<Game::AnimatedProp*>(skaterPiece->GetComponent<Game::SkaterPiece>()->GetEnemy());
            // The crossing is staged by hand, with no character needed: the flag is set and a slow
            // tween moves the skater toward z -50 over 10 s. It is nowhere near its end when the
            // piece is recycled, so the reuse has a running tween to stop.
            crosser->triggered = true;
            Game::Tweener::MoveTo(crosser->gameObject(), Vector3{ 0.0f, 0.0f, -50.0f }, 10.0f);
            RenderedFrames(player, 3);
            factory->Recycle(skaterPiece);
            ScriptObject* skaterAgain = factory->Spawn(0, 0, 300, skaterPrefab);
            // Taken right after the spawn, then compared again three frames later. The first shows
            // the skater back at its side, the second that the old tween no longer moves it.
            const Vector3 back = Local(static_cast<ScriptObject*>(crosser->gameObject()));
            RenderedFrames(player, 3);
            Check(skaterAgain == skaterPiece && !crosser->triggered && Distance(back, Vector3{ 0.0f, 0.0f, 3.0f }) < 1e-6f &&
                    Distance(Local(static_cast<ScriptObject*>(crosser->gameObject())), back) < 1e-6f,
                "a reused skater piece stops its skater at its side and arms it: " + Describe(Local(static_cast<ScriptObject*>(crosser->gameObject()))));
            factory->Recycle(skaterAgain);
        }

        void EnemyScenario()
        {
            // Run in a child process of its own, with a fresh player, so tweens, seeds and pooled
            // pieces of the other tests cannot reach these scenarios. EndChild has to be reached
            // for the test to pass.
            s_Scenario = Scenario::Skater;
            StartChild("orvix-rink-enemies");
            Player player;
            StartOrEnd(player);
            PatrolScenario(player);
            CrossingScenario(player);
            EnemyPieceScenario(player);
            EndChild();
        }

        void SoundScenario()
        {
            s_Scenario = Scenario::Skater;
            StartChild("orvix-rink-sound-props", true);
            Player player;
            StartOrEnd(player);
            // Set before the scenarios run, since the vehicle's loop is expected at a volume of
            // exactly 1 when its gap is closed.
            Game::SoundSettings::SetEffectsVolume(1.0f);
            LoopSourcesScenario(player);
            DelayedSoundScenario(player);
            GoaliePieceScenario(player);
            VehicleScenario(player);
            EndChild();
        }

        using PropScenarios = ScenarioTest;

        TEST_F(PropScenarios, LoopingAndHoppingPropsMoveWhileEnabledAndRestartFromRest)
        {
            // The scenario runs in a separate process, which has to end with exit code 0. A crash,
            // a different code or simply returning from the function makes the test fail, and the
            // objects and settings it made go away with that process.
            EXPECT_EXIT(MotionScenario(), testing::ExitedWithCode(0), "");
        }

        TEST_F(PropScenarios, SoundPropsLoopOneAtATimeTheSliderSoundsOnReuseAndTheVehicleClosesIn)
        {
            EXPECT_EXIT(SoundScenario(), testing::ExitedWithCode(0), "");
        }

        TEST_F(PropScenarios, EnemiesPatrolTheirLoopSkatersCrossOnceAndTheirPiecesRestartThem)
        {
            EXPECT_EXIT(EnemyScenario(), testing::ExitedWithCode(0), "");
        }
    }
}
