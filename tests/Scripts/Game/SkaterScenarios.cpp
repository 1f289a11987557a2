// The skater in the headless player at 30 frames a second: a character made of the game's
// behaviours, walls and contacts of box colliders on the game's layers, its steering, reward and
// contacts driven as the touch control and the relays drive them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Kinetra/ControllerMemory.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Text/TextMesh.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Audio/AudioPlayer.h"
#include "Scripts/Game/Audio/SoundBank.h"
#include "Scripts/Game/Audio/SoundSettings.h"
#include "Scripts/Game/Data/CharacterCatalog.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Play/CharacterAnimator.h"
#include "Scripts/Game/Play/CharacterOutfit.h"
#include "Scripts/Game/Play/ContactTarget.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Play/GoalieController.h"
#include "Scripts/Game/Play/PlayPeers.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Game/Play/SmallComponents.h"
#include "Scripts/Game/Play/TriggerRelays.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tests/Scripts/Game/SkaterFixture.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/LogCapture.h"

namespace GamePlayer
{
    namespace
    {
        using OrvixEngine::Vector2;
        using OrvixEngine::Vector3;
        using ScriptObject = OrvixEngine::GameObject;

        // Frame counts in the scenarios turn into seconds by this step: 5 frames are 0.167 s, just
        // past the steering cooldown of 0.15 s, and 15 frames are half a second.
        constexpr double kFrame = 1.0 / 30.0;

        TarmicString* Text(const char* text) { return Tarmic::StringNewUTF8(text); }

        // Used for failure messages only. A float printed with %g takes about a dozen characters
        // at most, so three of them with their punctuation fit in the 96 bytes.
        std::string Describe(Vector3 v)
        {
            char text[96];
            std::snprintf(text, sizeof(text), "(%g, %g, %g)", v.x, v.y, v.z);
            return text;
        }

        // The tolerance itself still counts as near. A NaN on either side makes the comparison
        // false, so a broken position fails its check instead of passing it.
        bool Near(float a, float b, float tolerance = 1e-4f) { return std::fabs(a - b) <= tolerance; }

        // A box collider on a layer, as the rink's pieces carry them.
        OrvixEngine::Collider* MakeBox(const char* name, int32_t layer, Vector3f at, Vector3f size = Vector3f(1.0f, 1.0f, 1.0f))
        {
            // The component names are a variable argument list and the closing nullptr ends it.
            // The object is built on the engine's native side, so no script behaviour is on it
            // until a caller adds one.
            GameObject* object = CreateGameObject(name, "Transform", "BoxCollider", nullptr);
            object->SetLayer(static_cast<uint32_t>(layer));
            object->QueryComponent<Transform>()->SetPosition(at);
            BoxCollider* box = object->QueryComponent<BoxCollider>();
            box->SetSize(size);
            // The relays take script colliders, so the native box is handed back as its script
            // counterpart. Callers get from there to the game object to add behaviours.
            return OrvixEngine::CastTo<OrvixEngine::Collider>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(box)));
        }

        ::Collider* NativeCollider(OrvixEngine::Collider* collider)
        {
            // The way back from MakeBox's result to the engine's own collider, for state that is
            // read on the native side. The pointer is taken as an Object first and then narrowed.
            // Nothing is checked, so the collider must still have its native half.
            return static_cast<::Collider*>(static_cast<Object*>(collider->m_CachedPtr));
        }

        // Counts whole frames, so a wait can't end between two of them. Checks on a time limit
        // therefore use one count below the limit and one above it.
        void Frames(Player& player, int count)
        {
            for (int i = 0; i < count; ++i)
                player.Frame(kFrame);
        }

        // A step of 5 ms for the reward's blink. Its 0.175 s phases are 35 of these frames but
        // 5.25 frames at 30 a second, where the measured gaps would come out uneven.
        constexpr double kFineFrame = 1.0 / 200.0;

        void FineFrames(Player& player, int count)
        {
            for (int i = 0; i < count; ++i)
                player.Frame(kFineFrame);
        }

        // ---- steering ----

        void SteeringScenario()
        {
            // The scenario runs in the child process that EXPECT_EXIT makes for it. It has to come
            // to EndChild, because a death test whose statement returns counts as failed.
            s_Scenario = Scenario::Skater;
            StartChild("orvix-skater-steering", true);
            Player player;
            StartOrEnd(player);
            Skater skater = MakeSkater(player);
            Game::PlayerController* p = skater.player;
            Check(p->forwardStep == 2.0f && p->laneCount == 3 && Near(p->steerCooldown, 0.15f), "the constructor's defaults");

            // A press to the right moves a lane to smaller depth; mode 1 mirrors it.
            struct Press
            {
                int32_t mode;
                Vector2 swipe;
                float depth;
            };
            // The rows run in order on one character, so each depth builds on the one before: 0 to
            // -2, back to 0, then in mode 1 up to 2, 4 and 6. The last row presses once more at 6
            // and expects no change, which is the clamp, 3 lanes of 2 units from the middle.
            const Press presses[] = { { 0, { 1.0f, 0.0f }, -2.0f }, { 0, { -1.0f, 0.0f }, 0.0f }, { 1, { 1.0f, 0.0f }, 2.0f }, { 1, { 1.0f, 0.0f }, 4.0f },
                { 1, { 1.0f, 0.0f }, 6.0f }, { 1, { 1.0f, 0.0f }, 6.0f } };
            for (const Press& press : presses)
            {
                p->steeringMode = press.mode;
                p->Steer(press.swipe);
                Check(Near(p->GetTarget().z, press.depth), "mode " + std::to_string(press.mode) + " press " + Describe(Vector3{ press.swipe.x, press.swipe.y, 0 }) +
                        " reaches depth " + std::to_string(press.depth) + ": " + Describe(p->GetTarget()));
                // 5 frames are 0.167 s, enough for the 0.15 s cooldown to run out. Without them
                // the next row's press would be ignored.
                Frames(player, 5);
            }
            // Within the cooldown a press is ignored.
            p->steeringMode = 0;
            // The character stands at depth 6 and mode 0 moves a right press to smaller depth. The
            // first press gives 4, and the second would give 2 if the cooldown let it through.
            p->Steer(Vector2{ 1.0f, 0.0f });
            p->Steer(Vector2{ 1.0f, 0.0f });
            Check(Near(p->GetTarget().z, 4.0f), "a second press within the cooldown is ignored: " + Describe(p->GetTarget()));
            Frames(player, 5);

            // A wall on the forward-and-side candidate: the forward-only one is taken.
            Vector3 from = p->GetTarget();
            // The box fills only the cell that is both one step ahead and one lane over. The cell
            // straight ahead stays free for the fallback.
            MakeBox("WallAhead", 8, Vector3f(from.x + 2.0f, from.y, from.z + 2.0f));
            Frames(player, 1);
            // In mode 0 a swipe to the left raises the depth, so this swipe first tries x + 2 and
            // z + 2, where the box stands. The result must be x + 2 with the old z.
            p->Steer(Vector2{ -1.0f, 1.0f });
            Check(Near(p->GetTarget().x, from.x + 2.0f) && Near(p->GetTarget().z, from.z), "the forward-only candidate: " + Describe(p->GetTarget()));
            Frames(player, 5);
            // Walls on every candidate: the character stays, and the cooldown still starts.
            from = p->GetTarget();
            // Together the three boxes cover each cell that a swipe forward and to the left can
            // try: ahead, beside and diagonal. Leaving one out would give the swipe a way through.
            MakeBox("WallForward", 8, Vector3f(from.x + 2.0f, from.y, from.z));
            MakeBox("WallSide", 8, Vector3f(from.x, from.y, from.z + 2.0f));
            MakeBox("WallBoth", 8, Vector3f(from.x + 2.0f, from.y, from.z + 2.0f));
            Frames(player, 1);
            const float speedBefore = p->GetSpeed();
            // The position is read again because the target can glide on during the frame that
            // follows the placing of the walls. With speed 0.1 that is about a third of a unit,
            // which still lies within the unit-wide boxes' reach but would fail the comparison.
            from = p->GetTarget();
            p->Steer(Vector2{ -1.0f, 1.0f });
            Check(Near(p->GetTarget().x, from.x) && Near(p->GetTarget().z, from.z) && p->GetSpeed() == speedBefore,
                "all three blocked stays put: " + Describe(p->GetTarget()) + " from " + Describe(from));
            // The lane to the right holds no wall, so nothing but the cooldown of the blocked
            // swipe can hold this press back.
            p->Steer(Vector2{ 1.0f, 0.0f });
            Check(Near(p->GetTarget().z, from.z), "the blocked press still started the cooldown");
            // A wall layer only: a box on another layer does not block.
            Frames(player, 5);
            from = p->GetTarget();
            // The box stands exactly where the next press leads. It differs from the walls above
            // only by its layer, 5 instead of 8.
            MakeBox("Crowd", 5, Vector3f(from.x, from.y, from.z - 2.0f));
            Frames(player, 1);
            p->Steer(Vector2{ 1.0f, 0.0f });
            Check(Near(p->GetTarget().z, from.z - 2.0f), "a box off the wall layer does not block: " + Describe(p->GetTarget()));
            EndChild();
        }

        void SpeedScenario()
        {
            s_Scenario = Scenario::Skater;
            StartChild("orvix-skater-speed", true);
            Player player;
            StartOrEnd(player);
            Skater skater = MakeSkater(player);
            Game::PlayerController* p = skater.player;
            // The glide: speed x 100 units a second ahead of the target, less the drag of 0.0025 a second.
            p->Steer(Vector2{ 0.0f, 1.0f });
            Check(Near(p->GetSpeed(), 0.1f) && Near(p->GetTarget().x, 2.0f), "a forward swipe steps 2 ahead at speed 0.1: " + Describe(p->GetTarget()));
            Frames(player, 6);
            // The numbers: 0.1 x 100 / 30 is a third of a unit each frame, so 6 frames bring x
            // from 2 to 4. The speed falls by 0.0025 x 0.2 to 0.0995. The wider tolerance on x
            // takes in the few thousandths of a unit that the drag costs on the way.
            Check(Near(p->GetTarget().x, 2.0f + 0.1f * 6.0f * 100.0f / 30.0f, 0.01f) && Near(p->GetSpeed(), 0.1f - 0.0025f * 0.2f, 1e-5f),
                "the glide: " + Describe(p->GetTarget()) + " at " + std::to_string(p->GetSpeed()));
            // Frozen, there is no drag between swipes: two from 0 give 0.1 + 0.1, capped at 0.2.
            p->ResetTarget();
            // Halt and ClearHalted are used as a pair here: the halt is lifted again, while the
            // freeze from ResetTarget stays, as the check on IsFrozen shows.
            p->Halt();
            p->ClearHalted();
            Check(p->GetSpeed() == 0.0f && p->IsFrozen(), "reset: frozen at speed 0");
            p->Steer(Vector2{ 0.0f, 1.0f });
            Frames(player, 6);
            p->Steer(Vector2{ 0.0f, 1.0f });
            // The tolerance is what proves the missing drag. The 0.2 s between the swipes would
            // cost 0.0005 with drag, far more than the 1e-6 allowed.
            Check(Near(p->GetSpeed(), 0.2f, 1e-6f), "two forward swipes from 0 give 0.2: " + std::to_string(p->GetSpeed()));
            Frames(player, 6);
            p->Steer(Vector2{ 0.0f, 1.0f });
            Check(Near(p->GetSpeed(), 0.2f, 1e-6f), "a third stays at the cap");
            p->Halt();

            // A sprinter of the third variant: the cap is 0.2 x 1.3.
            p->SetCharacter(2, 2);
            // SetCharacter takes the variant first and the kind second, both as indices. The save
            // data holds names instead, so this checks the translation from index 2 and 2 to
            // "Star" and "Sprinter".
            Check(Tarmic::StringToUTF8(Game::SaveData::Instance()->GetVariantName()) == "Star" &&
                    Tarmic::StringToUTF8(Game::SaveData::Instance()->GetKindName()) == "Sprinter",
                "the character is saved by its names");
            p->ClearHalted();
            // Three swipes of 0.1 would give 0.3. The character passes the ordinary cap of 0.2 and
            // stops at its own, 0.26. The 6 frames before each swipe keep it clear of the
            // cooldown.
            for (int i = 0; i < 3; ++i)
            {
                Frames(player, 6);
                p->Steer(Vector2{ 0.0f, 1.0f });
            }
            Check(Near(p->GetSpeed(), 0.26f, 1e-5f), "a kind-2 character of variant 2 reaches 0.26: " + std::to_string(p->GetSpeed()));

            // Braking while frozen (no drag): 0.01 a second.
            p->EnsureMinimumSpeed();
            const float start = p->GetSpeed();
            // One Brake for each frame over 30 frames makes one second. A single call takes about
            // 0.00033, more than the tolerance of 0.0002, so one call too many or too few would
            // fail the check.
            for (int i = 0; i < 30; ++i)
            {
                player.Frame(kFrame);
                p->Brake();
            }
            Check(Near(start - p->GetSpeed(), 0.01f, 2e-4f), "braking loses 0.01 a second: " + std::to_string(start - p->GetSpeed()));

            // A dodger of the second variant evades for 0.5 x 1.35 s.
            p->SetCharacter(1, 5);
            // 0.5 x 1.35 is 0.675 s, or 20.25 frames. The two checks sit on either side of it,
            // after 19 frames (0.63 s) and after 22 (0.73 s).
            p->StartEvade();
            Check(p->IsEvading(), "the evade starts at once");
            Frames(player, 19);
            Check(p->IsEvading(), "still evading after 0.63 s");
            Frames(player, 3);
            Check(!p->IsEvading(), "the evade ended by 0.73 s");
            EndChild();
        }

        // ---- reward ----

        void RewardScenario()
        {
            s_Scenario = Scenario::Skater;
            StartChild("orvix-skater-reward", true);
            Player player;
            StartOrEnd(player);
            Skater skater = MakeSkater(player);
            // Fine frames: each phase ends on the first frame at or past its time.
            Game::PlayerController* p = skater.player;
            // The body is a child of the skater. The scenario reads the blink from this transform,
            // not from the skater's own object, which stays active throughout.
            OrvixEngine::Transform* body = skater.body->GetTransform();
            Check(!skater.outfit->rewardEffect->GetActiveSelf(), "the reward effect is hidden at start");
            // Ten seconds split into 6.5 s of steady reward and 3.5 s of blinking. The blink is 20
            // changes of 0.175 s each.
            p->StartReward(10.0f);
            // Frame by frame: the body's visible flag and the time each change came.
            std::vector<float> changes;
            // The body starts out visible, so the first change recorded is a disappearance. After
            // an even number of changes it is visible again, which the check on shown at the end
            // relies on.
            bool shown = true;
            bool steadyWhole = true;
            const float begun = OrvixEngine::Time::get_time();
            // The loop runs half a second past the reward's end, so a change that came too late
            // would be recorded and would upset the count of 20.
            while (OrvixEngine::Time::get_time() - begun < 10.5f)
            {
                player.Frame(kFineFrame);
                const float now = OrvixEngine::Time::get_time() - begun;
                // Visibility is read from the body's scale, not from an active flag. Half size is
                // the dividing line between the hidden body and the full one.
                const bool visible = body->GetLocalScale().x > 0.5f;
                if (visible != shown)
                {
                    changes.push_back(now);
                    shown = visible;
                }
                // The steady check stops at 6.4 s, a little before the phase ends, so that the
                // frame on the border can't fail it. Any single bad frame before then turns
                // steadyWhole false for good.
                if (now < 6.4f)
                    steadyWhole = steadyWhole && visible && p->IsRewardActive() && skater.outfit->rewardEffect->GetActiveSelf();
            }
            Check(steadyWhole, "6.5 s steady with the effect shown");
            Check(changes.size() == 20, "20 changes while blinking: " + std::to_string(changes.size()));
            bool even = changes.size() == 20;
            // A change lands on the first frame at or past its time, so a gap can be off by a
            // frame or so. 0.011 s allows two fine frames. An empty or wrong count skips the loop,
            // since even is false already.
            for (size_t i = 1; even && i < changes.size(); ++i)
                even = Near(changes[i] - changes[i - 1], 0.175f, 0.011f);
            Check(even, "the changes come 0.175 s apart");
            // The first change comes one interval into the blink, at 6.675 s, not at 6.5 s. The
            // twentieth falls at 6.5 + 20 x 0.175 = 10 s, together with the end of the reward.
            Check(!changes.empty() && Near(changes.front(), 6.5f + 0.175f, 0.03f) && Near(changes.back(), 10.0f, 0.05f),
                "the blink runs from 6.5 s to 10 s: " + (changes.empty() ? std::string("none") : std::to_string(changes.front()) + " to " + std::to_string(changes.back())));
            Check(!p->IsRewardActive() && shown && !skater.outfit->rewardEffect->GetActiveSelf(), "the reward ended, shown, its effect hidden");

            // Paused for 2 s within the steady phase: the reward lasts 2 s longer.
            p->StartReward(2.0f);
            // 100 fine frames use up half a second of the 2 s, so the pause falls in the middle of
            // a running reward.
            FineFrames(player, 100);
            p->SetPaused(true);
            const float left = p->GetRewardLeft();
            // 400 frames are 2 s, as long as the whole reward. If its clock ran on during the
            // pause, the reward would be over by now.
            FineFrames(player, 400);
            Check(p->IsRewardActive() && Near(p->GetRewardLeft(), left), "paused, the reward stands still");
            p->SetPaused(false);
            // 280 frames are 1.4 s, which makes 1.9 s unpaused with the half second from before
            // the pause. The 40 frames after the check bring it to 2.1 s.
            FineFrames(player, 280);
            Check(p->IsRewardActive(), "it runs on past 2 s of time, 1.9 s of it unpaused");
            FineFrames(player, 40);
            Check(!p->IsRewardActive(), "and ends after 2 s unpaused");

            // A new reward replaces the running one.
            p->StartReward(2.0f);
            // The second reward starts after 1 s of the first. The check 1.9 s later shows that
            // the first one's end, due at 2 s, no longer counts. The last one, at 2.1 s, shows
            // that the remaining second of the first was not added on top.
            FineFrames(player, 200);
            p->StartReward(2.0f);
            FineFrames(player, 380);
            Check(p->IsRewardActive(), "the second reward runs its own 2 s");
            FineFrames(player, 40);
            Check(!p->IsRewardActive() && body->GetLocalScale().x > 0.5f, "and then ends, shown");
            EndChild();
        }

        // ---- contacts ----

        std::vector<std::string>& Events() { return Trace(); }

        // Each event becomes a line of text in the shared trace, so one comparison of lists covers
        // which events came, how often, in what order and with which coin or delay.
        void Subscribe(Game::PlayerController* p)
        {
            p->add_onMarker0(System::Action::FromLambda([] { Events().push_back("marker 0"); }));
            p->add_onMarker1(System::Action::FromLambda([] { Events().push_back("marker 1"); }));
            p->add_onCoin(Game::CoinEvent::FromLambda([](OrvixEngine::GameObject* coin) { Events().push_back("coin " + Tarmic::StringToUTF8(coin->GetName())); }));
            // std::to_string prints a float with six decimals, which is why the expected lines
            // read "knocked down 2.000000" for a delay of 2.
            p->add_onKnockedDown(Game::KnockedDownEvent::FromLambda([](float delay) { Events().push_back("knocked down " + std::to_string(delay)); }));
            p->add_onGoalieMet(Game::GoalieMetEvent::FromLambda([](Game::GoalieController*) { Events().push_back("goalie"); }));
            p->add_onEnemyMet(Game::EnemyMetEvent::FromLambda([](Game::EnemyController*) { Events().push_back("enemy"); }));
        }

        // Taking the events also empties the trace, so each check sees just what happened since
        // the one before. A block that doesn't care about its events still has to call this, or
        // they turn up in the next check.
        std::vector<std::string> TakeEvents()
        {
            std::vector<std::string> taken;
            taken.swap(Events());
            return taken;
        }

        // Makes a box on layer 10 with a contact target on it. The component for a vehicle is used
        // through a ContactTarget pointer like the plain one, so the kind is set the same way for
        // both and the type alone tells them apart.
        OrvixEngine::Collider* MakeTarget(const char* name, Game::ContactKind kind, Vector3f at, bool vehicle = false)
        {
            OrvixEngine::Collider* collider = MakeBox(name, 10, at);
            ScriptObject* object = collider->gameObject();
            Game::ContactTarget* target = vehicle ? object->AddComponent<Game::MovingSoundSource>() : object->AddComponent<Game::ContactTarget>();
            target->kind = static_cast<int32_t>(kind);
            return collider;
        }

        void ContactsScenario()
        {
            s_Scenario = Scenario::Skater;
            StartChild("orvix-skater-contacts", true);
            Player player;
            StartOrEnd(player);
            Skater skater = MakeSkater(player);
            Game::PlayerController* p = skater.player;
            Subscribe(p);
            Game::TriggerEnterRelay* contacts = skater.contacts;

            // Coins and markers through the relay.
            contacts->OnTriggerEnter(MakeBox("Coin", 9, Vector3f(50, 0, 0)));
            // Kinds 0 and 1 each have an event and kind 2 has none. With the box that carries no
            // marker at all, five contacts lead to just three lines in the trace.
            for (int32_t kind : { 0, 1, 2 })
            {
                OrvixEngine::Collider* marker = MakeBox("Marker", 11, Vector3f(60, 0, 0));
                marker->gameObject()->AddComponent<Game::MarkerBehaviour>()->kind = kind;
                contacts->OnTriggerEnter(marker);
            }
            contacts->OnTriggerEnter(MakeBox("Unmarked", 11, Vector3f(60, 0, 0)));
            Check(TakeEvents() == std::vector<std::string>{ "coin Coin", "marker 0", "marker 1" }, "coins and markers raise their events");

            // An obstacle knocks down at once.
            contacts->OnTriggerEnter(MakeTarget("Obstacle", Game::ContactKind::Obstacle, Vector3f(70, 0, 0)));
            Check(TakeEvents() == std::vector<std::string>{ "knocked down 0.000000" } && p->IsKnockedDown(), "an obstacle knocks down with delay 0");
            // The knock-down has to be cleared by hand, since the next block starts from a
            // standing character and checks that it stays one.
            p->SetKnockedDown(false);

            // While the reward runs an obstacle only becomes the smash prefab; a stumbling one too.
            p->StartReward(10.0f);
            player.Frame(kFrame);
            contacts->OnTriggerEnter(MakeTarget("Smashed", Game::ContactKind::Obstacle, Vector3f(80, 0, 2)));
            contacts->OnTriggerEnter(MakeTarget("SmashedStumble", Game::ContactKind::StumblingObstacle, Vector3f(81, 0, 2)));
            int32_t smashes = 0;
            Tarmic::Array<OrvixEngine::Object*>* copies = OrvixEngine::Object::FindObjectsOfType(OrvixEngine::TypeOf<ScriptObject>());
            for (uint32_t i = 0; copies != nullptr && i < copies->Length(); ++i)
            {
                ScriptObject* copy = OrvixEngine::CastTo<ScriptObject>(copies->Data()[i]);
                // The prefab itself is called "Smash" without the suffix and stands at depth 0.
                // Asking for the name of a copy and for depth 2 counts only copies that were put
                // where the two obstacles are.
                if (copy != nullptr && Tarmic::StringToUTF8(copy->GetName()) == "Smash(Clone)" && Near(copy->GetTransform()->GetPosition().z, 2.0f))
                    ++smashes;
            }
            Check(smashes == 2 && TakeEvents().empty() && !p->IsKnockedDown() && !p->IsStumbling(), "the rewarded character smashes: " + std::to_string(smashes));
            // A reward of no length replaces the one of 10 s, and the two frames let it run out.
            // Otherwise the obstacles further down would be smashed too.
            p->StartReward(0.0f);
            Frames(player, 2);

            // Halted: nothing, but a vehicle still crushes, with the crash camera when a game controller is current.
            ScriptObject* controllerHost = NewObject("Game", nullptr);
            // Only current, never started: this scene sets none of its references.
            controllerHost->AddComponent<Game::GameController>()->SetEnabled(false);
            // From here on the skater is halted. The obstacle below is ignored under this flag,
            // and the vehicle after it is not, so the two contacts differ only in the vehicle's
            // component.
            p->Halt();
            contacts->OnTriggerEnter(MakeTarget("HaltedObstacle", Game::ContactKind::Obstacle, Vector3f(90, 0, 0)));
            Check(TakeEvents().empty() && !p->IsKnockedDown(), "a halted character ignores an obstacle");
            {
                LogCapture log;
                // The capture covers this contact alone, so the count of 1 means that the camera
                // takes over once for this crush.
                contacts->OnTriggerEnter(MakeTarget("Vehicle", Game::ContactKind::Obstacle, Vector3f(91, 0, 0), true));
                Check(TakeEvents() == std::vector<std::string>{ "knocked down 2.000000" } && p->IsKnockedDown(), "a vehicle knocks down with delay 2");
                Check(log.Count("The crash camera takes over") == 1, "the crash camera takes over");
                // 25 frames are 0.83 s and 35 are 1.17 s, so the two scale checks lie on either
                // side of the 1 s at which the body is flattened.
                Frames(player, 25);
                Check(skater.body->GetTransform()->GetLocalScale().y > 0.5f, "not flattened before 1 s");
                Frames(player, 10);
                Check(Near(skater.body->GetTransform()->GetLocalScale().y, 0.1f), "flattened after 1 s");
            }
            // One call has to undo three things: the knock-down, the halt from before the vehicle
            // and the flattened scale.
            p->Revive();
            Check(!p->IsKnockedDown() && !p->IsHalted() && Near(skater.body->GetTransform()->GetLocalScale().y, 1.0f), "revived, the crush undone");
            {
                // Without a game controller the crush skips the camera with a warning.
                OrvixEngine::Object::DestroyImmediate(controllerHost);
                // The controller's host was destroyed immediately, not at the end of a frame, so
                // there is no current controller when the next vehicle arrives.
                LogCapture log;
                contacts->OnTriggerEnter(MakeTarget("LoneVehicle", Game::ContactKind::Obstacle, Vector3f(92, 0, 0), true));
                Check(log.Count("No game controller is current") == 1 && log.Count("The crash camera") == 0, "no controller: a warning instead of the camera");
                // The knock-down event of this crush is not looked at, but it has to leave the
                // trace before the hole is checked. The 35 frames then let the flattening happen,
                // so that Revive has something to undo.
                TakeEvents();
                Frames(player, 35);
                p->Revive();
            }

            // A hole sinks the character 10 units over 2 s after 0.5 s, its animator off.
            {
                const Vector3 before = p->transform()->GetPosition();
                contacts->OnTriggerEnter(MakeTarget("Hole", Game::ContactKind::Hole, Vector3f(before.x + 0.5f, 0, 1.0f)));
                // As the run's end does on the knock-down.
                p->Halt();
                // ResetTarget also freezes the character, and a frozen character ignores contacts.
                // That is why the block ends with Unfreeze after Revive.
                p->ResetTarget();
                OrvixEngine::Animator* engineAnimator = skater.player->animator->animator;
                Check(TakeEvents() == std::vector<std::string>{ "knocked down 0.000000" } && !engineAnimator->GetEnabled(), "a hole knocks down and stops the animator");
                // No frame has passed since the contact, so the character is put over the hole at
                // once. Its height at this moment is the base for both sinking checks.
                const Vector3 at = p->transform()->GetPosition();
                Check(Near(at.x, before.x + 0.5f) && Near(at.z, 1.0f), "the character stands over the hole: " + Describe(at));
                // 14 frames are 0.47 s, just short of the half second before the sinking starts.
                // With the 70 that follow it is 2.8 s, past the end at 2.5 s, so the second check
                // sees the full 10 units and not a stage of the way.
                Frames(player, 14);
                Check(Near(p->transform()->GetPosition().y, at.y), "still on the ice before 0.5 s");
                Frames(player, 70);
                Check(Near(p->transform()->GetPosition().y, at.y - 10.0f, 1e-3f), "10 units down 2.5 s later: " + Describe(p->transform()->GetPosition()));
                p->Revive();
                p->Unfreeze();
                Check(engineAnimator->GetEnabled(), "revived, the animator runs again");
            }

            // A goalie stops the character 4 units before it, an enemy 3; evading or rewarded, an enemy is passed.
            {
                OrvixEngine::Collider* goalie = MakeTarget("Goalie", Game::ContactKind::Goalie, Vector3f(120, 0, 2));
                goalie->gameObject()->AddComponent<Game::GoalieController>();
                contacts->OnTriggerEnter(goalie);
                // The goalie stands at x 120, so the stop is at 116, and the depth is the goalie's
                // own, 2. The collider is read on the native side.
                Check(TakeEvents() == std::vector<std::string>{ "goalie" } && Near(p->GetTarget().x, 116.0f) && Near(p->GetTarget().z, 2.0f) && !NativeCollider(goalie)->GetEnabled(),
                    "a goalie: stop 4 before it, its collider off: " + Describe(p->GetTarget()));
                p->StartEvade();
                contacts->OnTriggerEnter(MakeTarget("Passed", Game::ContactKind::Enemy, Vector3f(130, 0, 0)));
                Check(TakeEvents().empty(), "an evading character passes an enemy");
                // 20 frames are 0.67 s, longer than the basic evade of 0.5 s. The next enemy would
                // be passed as well if the evade were still running.
                Frames(player, 20);
                OrvixEngine::Collider* enemy = MakeTarget("Enemy", Game::ContactKind::Enemy, Vector3f(140, 0, 4));
                enemy->gameObject()->AddComponent<Game::EnemyController>();
                contacts->OnTriggerEnter(enemy);
                // The enemy stands at depth 4 but the target keeps depth 2. Unlike the goalie, an
                // enemy sets only how far the character goes: 140 - 3 = 137.
                Check(TakeEvents() == std::vector<std::string>{ "enemy" } && Near(p->GetTarget().x, 137.0f) && Near(p->GetTarget().z, 2.0f),
                    "an enemy: stop 3 before it, in the character's lane: " + Describe(p->GetTarget()));
            }

            // A stumble keeps a quarter of the speed and halts for 1.25 s; a brawler ignores it.
            {
                // The meetings above stopped the character, so it needs some speed again. With
                // speed 0 a quarter of it would be 0 too and the check would prove nothing.
                p->EnsureMinimumSpeed();
                const float speed = p->GetSpeed();
                contacts->OnTriggerEnter(MakeTarget("Stumble", Game::ContactKind::StumblingObstacle, Vector3f(150, 0, 0)));
                Check(p->IsStumbling() && p->IsHalted() && Near(p->GetSpeed(), speed * 0.25f), "a stumble keeps a quarter of the speed");
                // 36 frames are 1.2 s and 39 are 1.3 s, on either side of the 1.25 s that a
                // stumble halts the character.
                Frames(player, 36);
                Check(p->IsHalted(), "still halted at 1.2 s");
                Frames(player, 3);
                Check(!p->IsHalted() && !p->IsStumbling(), "up again after 1.25 s");
                // The character stays of kind 8 for the rest of the scenario. It is set while
                // standing, so the check after the next contact sees the effect of the kind alone.
                p->SetCharacter(0, 8);
                contacts->OnTriggerEnter(MakeTarget("Shrugged", Game::ContactKind::StumblingObstacle, Vector3f(151, 0, 0)));
                Check(!p->IsStumbling() && !p->IsHalted(), "a kind-8 character does not stumble");
            }

            // A layer-10 object without its target: passed, one warning per object.
            {
                LogCapture log;
                OrvixEngine::Collider* bare = MakeBox("Bare", 10, Vector3f(160, 0, 0));
                // The same box touches twice and a second box once. Three contacts must give two
                // warnings, one for each object and not one for each contact.
                contacts->OnTriggerEnter(bare);
                contacts->OnTriggerEnter(bare);
                contacts->OnTriggerEnter(MakeBox("Bare2", 10, Vector3f(161, 0, 0)));
                Check(log.Count("carries no ContactTarget") == 2 && TakeEvents().empty(), "one warning per bare object");
                contacts->OnTriggerEnter(MakeBox("Coin2", 9, Vector3f(162, 0, 0)));
                Check(TakeEvents() == std::vector<std::string>{ "coin Coin2" }, "and contacts go on afterwards");
            }

            // Walls: between lanes the contact is ignored; in a lane the character steps back and stops.
            {
                Frames(player, 60);
                // The check between lanes asks for a speed above 0, so the character must be
                // moving before the wall is touched.
                p->EnsureMinimumSpeed();
                OrvixEngine::Collider* wall = MakeBox("Board", 8, Vector3f(200, 0, 0));
                // The lanes are 2 units apart, so 1 unit beside the target's depth is halfway
                // between two of them. Only the transform is moved and the target stays, as in the
                // middle of a lane change.
                p->transform()->SetPosition(Vector3{ p->transform()->GetPosition().x, 0.0f, p->GetTarget().z + 1.0f });
                skater.walls->OnTriggerStay(wall);
                Check(p->GetSpeed() > 0.0f, "between lanes a wall contact is ignored");
                p->transform()->SetPosition(Vector3{ p->transform()->GetPosition().x, 0.0f, p->GetTarget().z });
                // The step back is measured from where the character stands and not from its
                // target, which may be further ahead. At x the new target must be x - 1.
                const float x = p->transform()->GetPosition().x;
                skater.walls->OnTriggerStay(wall);
                Check(p->GetSpeed() == 0.0f && Near(p->GetTarget().x, x - 1.0f), "in a lane it stops and steps back");
            }

            // Frozen: every contact is ignored, a vehicle's too.
            p->ResetTarget();
            // A halted character was still crushed by a vehicle earlier. The freeze is the
            // stronger flag, so the same kind of contact has no effect here.
            contacts->OnTriggerEnter(MakeTarget("FrozenVehicle", Game::ContactKind::Obstacle, Vector3f(210, 0, 0), true));
            contacts->OnTriggerEnter(MakeBox("FrozenCoin", 9, Vector3f(211, 0, 0)));
            Check(TakeEvents().empty(), "a frozen character ignores every contact");
            EndChild();
        }

        // ---- saved character and crush sounds ----

        void SavedCharacterScenario()
        {
            s_Scenario = Scenario::Skater;
            StartChild("orvix-skater-saved", true);
            Player player;
            StartOrEnd(player);
            // Names an old or damaged store holds: the defaults stay, with one warning.
            Game::SaveData* data = Game::SaveData::Instance();
            // Only the variant's name is unknown, while "Dodger" is a valid kind. The check still
            // expects kind 0, so one bad name makes the game drop the pair and not just the half
            // it can't read.
            data->SetVariantName(Text("Legend"));
            data->SetKindName(Text("Dodger"));
            {
                LogCapture log;
                // The names are read when the skater starts, which happens in MakeSkater's frame.
                // They have to be in the save data before this call, and the good names further
                // down need a new skater to be seen.
                Skater damaged = MakeSkater(player);
                Check(damaged.player->GetVariantIndex() == 0 && damaged.player->GetKind() == 0 && log.Count("The saved character is not one of the game's") == 1,
                    "an unknown saved variant keeps the defaults with one warning");
            }
            data->SetVariantName(Text("Pro"));
            data->SetKindName(Text("Dodger"));
            // The mode is stored as a float and the controller keeps it as an integer, so 1.0 must
            // come back as exactly 1.
            data->SetSteeringMode(1.0f);
            Skater skater = MakeSkater(player);
            Check(skater.player->GetVariantIndex() == 1 && skater.player->GetKind() == 5 && skater.player->steeringMode == 1,
                "the saved character and steering mode are the character's at start");

            // The crush's clip: an empty list plays nothing, a one-clip list that clip.
            Game::SoundSettings::SetEffectsVolume(1.0f);
            // The scenario doesn't listen for sound. It watches the index of the next source,
            // which moves on by one for each clip played.
            Game::AudioPlayer* audio = Game::AudioPlayer::Instance();
            Game::EffectClipSet* effects = Game::SoundBank::Instance()->effectClips;
            // The clip set belongs to the shared sound bank, so the real list is remembered here
            // and put back after the loop.
            Game::ClipArray* clips = effects->crushed;
            for (uint32_t count : { 0u, 1u })
            {
                Game::ClipArray* list = Game::ClipArray::New(count);
                if (count == 1)
                    list->Data()[0] = clips->Data()[0];
                effects->crushed = list;
                const int32_t before = audio->nextSourceIndex;
                LogCapture log;
                // The crush is started directly and without a vehicle. No game controller exists
                // in this scenario, so each round also expects that warning once.
                skater.player->StartSquash(nullptr);
                // The index runs in a ring of 32, and adding 32 keeps the difference from going
                // negative. From 31 to 0 it gives (0 - 31 + 32) % 32 = 1.
                const int32_t played = (audio->nextSourceIndex - before + 32) % 32;
                Check(played == static_cast<int32_t>(count) && log.Count("No game controller is current") == 1,
                    "a crushed list of " + std::to_string(count) + " plays " + std::to_string(played) + " clips");
            }
            effects->crushed = clips;
            EndChild();
        }

        // ---- the goal ----

        float AngleOf(ScriptObject* shutter)
        {
            // The w of a unit quaternion is the cosine of half the angle, so this gives the size
            // of the turn whatever its axis: w = 0.7071 gives 90 degrees. The absolute value is
            // needed because q and -q are the same rotation. The upper limit of 1 keeps a rounding
            // error from making acos return NaN.
            const OrvixEngine::Quaternion q = shutter->GetTransform()->GetLocalRotation();
            return 2.0f * std::acos(std::fmin(1.0f, std::fabs(q.w))) * 57.29578f;
        }

        void GoalieScenario()
        {
            s_Scenario = Scenario::Skater;
            StartChild("orvix-skater-goalie", true);
            Player player;
            StartOrEnd(player);
            ScriptObject* goal = NewObject("Goal", nullptr);
            // The order matters further down: 0 and 1 belong to side A, 2 and 3 to side B, and the
            // even ones are the upper shutters. The expected corner and the intro's times are both
            // worked out by these indices.
            const char* const names[4] = { "UpperA", "LowerA", "UpperB", "LowerB" };
            ScriptObject* shutters[4];
            for (int i = 0; i < 4; ++i)
                shutters[i] = NewObject(names[i], goal);
            ScriptObject* body = NewObject("Goalie", goal);
            // The body and the two aim points differ in x as well as in depth. That way the dive
            // can show that it takes over the depth and nothing else.
            body->GetTransform()->SetPosition(Vector3{ 5.0f, 1.0f, 0.0f });
            ScriptObject* aimA = NewObject("AimA", goal);
            aimA->GetTransform()->SetPosition(Vector3{ 10.0f, 1.0f, -2.0f });
            ScriptObject* aimB = NewObject("AimB", goal);
            aimB->GetTransform()->SetPosition(Vector3{ 10.0f, 1.0f, 2.0f });
            Game::GoalieController* g = goal->AddComponent<Game::GoalieController>();
            g->upperA = shutters[0]->GetTransform();
            g->lowerA = shutters[1]->GetTransform();
            g->upperB = shutters[2]->GetTransform();
            g->lowerB = shutters[3]->GetTransform();
            g->body = body->GetTransform();
            g->aimA = aimA->GetTransform();
            g->aimB = aimB->GetTransform();
            // The frame comes once the transforms are assigned and before the first call, as in
            // MakeSkater.
            player.Frame(kFrame);

            g->CloseCorners();
            Frames(player, 10);
            bool closed = true;
            for (ScriptObject* shutter : shutters)
                closed = closed && Near(AngleOf(shutter), 90.0f, 0.1f);
            Check(closed, "closing turns every shutter 90 degrees");
            // Both shutters are turned by 90 degrees in total, but only the upper one shows it in
            // its x angle. The lower one has x at 0, so its turn must be about another axis.
            Check(Near(shutters[0]->GetTransform()->GetLocalEulerAngles().x, 90.0f, 0.1f) && Near(AngleOf(shutters[1]), 90.0f, 0.1f) &&
                    Near(shutters[1]->GetTransform()->GetLocalEulerAngles().x, 0.0f, 0.1f),
                "the upper shutters turn about x, the lower ones about the vertical");

            // Each draw: exactly one shutter open, on the chosen side, and the decoy the other side.
            bool oneOpen = true;
            bool decoyDiffers = true;
            bool sides[2] = { false, false };
            // Both sides have to come up at least once. If they are drawn evenly, the chance that
            // 16 draws all fall on one side is 2 / 65536, about 1 in 33000.
            for (int round = 0; round < 16; ++round)
            {
                g->OpenRandomCorner();
                Frames(player, 6);
                int open = -1;
                int count = 0;
                // An open shutter is one back at its unturned position, less than 1 degree off. If
                // several were open, the last would be kept in open, but count would no longer be
                // 1 and the round would fail.
                for (int i = 0; i < 4; ++i)
                    if (AngleOf(shutters[i]) < 1.0f)
                    {
                        open = i;
                        ++count;
                    }
                const bool sideA = g->GetChosenAim() == g->aimA;
                sides[sideA ? 0 : 1] = true;
                // The index is built from the goal's own answers: 0 or 2 for the side, plus 1 for
                // the lower corner. Side B with the lower shutter open gives 2 + 1 = 3, which is
                // "LowerB".
                const int expected = (sideA ? 0 : 2) + (g->GetOpenUpper() == 1 ? 0 : 1);
                oneOpen = oneOpen && count == 1 && open == expected;
                decoyDiffers = decoyDiffers && g->GetDecoyAim() != g->GetChosenAim() && (g->GetDecoyAim() == g->aimA || g->GetDecoyAim() == g->aimB);
                // Every round must start from four closed shutters, or the corner left open by the
                // last draw would be counted in the next. The 10 frames are the same wait that was
                // enough for the first closing.
                g->CloseCorners();
                Frames(player, 10);
            }
            Check(oneOpen, "exactly the chosen corner opens");
            Check(decoyDiffers && sides[0] && sides[1], "the decoy is the other side, and both sides come up");

            // The dive moves the body in depth only.
            g->SetDecoyAim(aimB->GetTransform());
            // The decoy was set by hand to the aim point at (10, 1, 2), so the result doesn't hang
            // on the last draw. From (5, 1, 0) the body must end at (5, 1, 2).
            g->Dive();
            Frames(player, 12);
            const Vector3 dived = body->GetTransform()->GetPosition();
            Check(Near(dived.x, 5.0f) && Near(dived.y, 1.0f) && Near(dived.z, 2.0f), "the dive reaches the decoy's depth only: " + Describe(dived));

            // The intro: closed, then each corner open in turn, then closed again.
            g->StartIntro();
            // -1 stands for a shutter that has not opened yet. One that never opens keeps it and
            // fails the comparison with its expected time.
            float opened[4] = { -1.0f, -1.0f, -1.0f, -1.0f };
            const float begun = OrvixEngine::Time::get_time();
            for (int frame = 0; frame < 60; ++frame)
            {
                player.Frame(kFrame);
                // Only the first opening is recorded. The shutters are closed when the intro
                // starts, so an angle under 1 degree can't be left over from before.
                for (int i = 0; i < 4; ++i)
                    if (opened[i] < 0.0f && AngleOf(shutters[i]) < 1.0f)
                        opened[i] = OrvixEngine::Time::get_time() - begun;
            }
            // By index this is UpperA, LowerA, UpperB, LowerB, so in time the corners follow as
            // UpperA, UpperB, LowerA, LowerB, 0.2 s apart. The tolerance of 0.08 s covers two
            // frames and is still too small to let two neighbours swap places.
            const float expected[4] = { 0.6f, 1.0f, 0.8f, 1.2f };
            bool inTurn = true;
            std::string seen;
            for (int i = 0; i < 4; ++i)
            {
                inTurn = inTurn && Near(opened[i], expected[i], 0.08f);
                seen += std::string(" ") + names[i] + " " + std::to_string(opened[i]);
            }
            closed = true;
            for (ScriptObject* shutter : shutters)
                closed = closed && Near(AngleOf(shutter), 90.0f, 0.1f);
            Check(inTurn, "the corners open in turn:" + seen);
            Check(closed, "and all are closed at the end");

            // One aim point in both fields: the decoy is the chosen one, with a warning.
            g->aimB = g->aimA;
            LogCapture log;
            // With one transform in both fields no draw can find a decoy that differs from the
            // chosen aim. The call must return all the same, so coming to the next line is part of
            // the test.
            g->OpenRandomCorner();
            Check(g->GetDecoyAim() == g->GetChosenAim() && log.Count("Both aim points of the goal are the same") == 1, "one aim point twice: a warning, no endless draw");
            EndChild();
        }

        // ---- popup, skins and start-up components ----

        std::string TextOf(OrvixEngine::TextMesh* mesh)
        {
            // Reads the text from the native mesh, so the check covers what has reached the engine
            // and not just what the script was given.
            return static_cast<TextRenderingPrivate::TextMesh*>(static_cast<Object*>(mesh->m_CachedPtr))->GetText();
        }

        void PopupAndListsScenario()
        {
            s_Scenario = Scenario::Skater;
            StartChild("orvix-skater-popup", true);
            Player player;
            StartOrEnd(player);
            ScriptObject* host = NewObject("Popup", nullptr);
            // The position is set before the popup component is added, since the popup takes its
            // base height when it wakes up. All the later heights count from this 2.
            host->GetTransform()->SetLocalPosition(Vector3{ 1.0f, 2.0f, 3.0f });
            OrvixEngine::TextMesh* front = NewObject("Front", host)->AddComponent<OrvixEngine::TextMesh>();
            OrvixEngine::TextMesh* back = NewObject("Back", host)->AddComponent<OrvixEngine::TextMesh>();
            Game::PointsPopup* popup = host->AddComponent<Game::PointsPopup>();
            popup->frontText = front;
            popup->backText = back;
            // Only a gain is shown, with its plus sign. Zero and a negative value clear both
            // texts, and the last row shows that a cleared popup can be filled again.
            for (const auto& [value, text] : std::vector<std::pair<int32_t, std::string>>{ { 7, "+7" }, { 0, "" }, { -3, "" }, { 12, "+12" } })
            {
                popup->SetValue(value);
                Check(TextOf(front) == text && TextOf(back) == text, "SetValue " + std::to_string(value) + " shows \"" + TextOf(front) + "\"");
            }
            // Enabled at its creation, it rises 1 over 0.75 s and hides itself by name.
            Frames(player, 12);
            // 12 frames are 0.4 s of the 0.75 s, so the popup must be strictly between its base at
            // 2 and its end at 3.
            const float midway = host->GetTransform()->GetLocalPosition().y;
            Check(midway > 2.0f && midway < 3.0f && host->GetActiveSelf(), "rising: " + std::to_string(midway));
            // Activated again midway, it starts over from its height at wake-up.
            host->SetActive(false);
            // The height is checked without a frame in between, so the activation itself must put
            // the popup back.
            host->SetActive(true);
            Check(Near(host->GetTransform()->GetLocalPosition().y, 2.0f) && Near(host->GetTransform()->GetLocalPosition().x, 1.0f), "restarted from baseY");
            // 20 frames are 0.67 s, so the restarted rise is still running. Had it gone on from
            // the first 0.4 s, it would be over by now. 6 more frames make 0.87 s, past the end.
            Frames(player, 20);
            Check(host->GetActiveSelf(), "the restarted rise runs its whole 0.75 s");
            Frames(player, 6);
            Check(!host->GetActiveSelf() && Near(host->GetTransform()->GetLocalPosition().y, 3.0f), "the rise ends at baseY + 1, hidden");

            // The skins of the bundled folder, by name.
            Game::OutfitPartList::Load();
            Check(Game::OutfitPartList::Count() == 5, "the bundled skins: " + std::to_string(Game::OutfitPartList::Count()));
            // The name in the list and the name of the texture are different things: "skater_blue"
            // finds the texture called "blue". The next check makes sure that the texture's own
            // name finds nothing.
            OrvixEngine::Texture2D* blue = Game::OutfitPartList::FindTexture(Text("skater_blue"));
            Check(blue != nullptr && Tarmic::StringToUTF8(blue->GetName()) == "blue", "a skin by its name");
            Check(Game::OutfitPartList::FindTexture(Text("skater_purple")) == nullptr && Game::OutfitPartList::FindTexture(Text("blue")) == nullptr,
                "an unknown name gives null");
            bool named = true;
            for (int i = 0; i < 20; ++i)
                named = named && Game::OutfitPartList::FindTexture(Game::OutfitPartList::RandomPartName()) != nullptr;
            Check(named, "every drawn name is a skin");

            // The child made from a prefab sits at the origin of its parent.
            ScriptObject* prefab = NewObject("Accessory", nullptr);
            // The prefab is given a position and a turn of its own on purpose. If the attached
            // child kept either, its place or its angle would give it away.
            prefab->GetTransform()->SetPosition(Vector3{ 9.0f, 9.0f, 9.0f });
            prefab->GetTransform()->SetEulerAngles(Vector3{ 0.0f, 45.0f, 0.0f });
            ScriptObject* holder = NewObject("Holder", nullptr);
            holder->GetTransform()->SetPosition(Vector3{ 4.0f, 0.0f, 1.0f });
            holder->AddComponent<Game::ChildPrefabAttacher>()->prefab = prefab;
            player.Frame(kFrame);
            // The child is fetched only if there is exactly one. With none or several, made stays
            // null and the check fails without asking for a child that isn't there.
            OrvixEngine::Transform* made = holder->GetTransform()->GetChildCount() == 1 ? holder->GetTransform()->GetChild(0) : nullptr;
            Check(made != nullptr && Near(made->GetPosition().x, 4.0f) && Near(made->GetPosition().z, 1.0f) && Near(made->GetLocalEulerAngles().y, 0.0f),
                "the attached child sits at its parent's origin");
            EndChild();
        }

        // ---- the outfit ----

        OrvixEngine::Renderer* AddRenderer(ScriptObject* object)
        {
            return object->AddComponent<OrvixEngine::MeshRenderer>();
        }

        // Looks at direct children only and returns the first match, or null. Deeper objects need
        // one call for each level, as for the torso below the model.
        ScriptObject* Child(ScriptObject* parent, const char* name)
        {
            OrvixEngine::Transform* transform = parent->GetTransform();
            for (int32_t i = 0; i < transform->GetChildCount(); ++i)
                if (Tarmic::StringToUTF8(transform->GetChild(i)->gameObject()->GetName()) == name)
                    return transform->GetChild(i)->gameObject();
            return nullptr;
        }

        // A model with a torso on the skin material, three anchors with their own renderers and a visor
        // that can drop off.
        void Dress(Skater& skater)
        {
            Game::CharacterOutfit* outfit = skater.outfit;
            ScriptObject* model = NewObject("Model", skater.object);
            ScriptObject* torso = NewObject("Torso", model);
            OrvixEngine::Renderer* torsoRenderer = AddRenderer(torso);
            // A shader with a main texture, found by name as the bundle maps it.
            Orvix::Material* skin = Orvix::Material::CreateMaterial(GetScriptMapper().FindShader("UI/Default"), 0);
            skin->SetName("Skin");
            torsoRenderer->set_sharedMaterial(OrvixEngine::CastTo<OrvixEngine::Material>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(skin))));
            outfit->modelRoot = model->GetTransform();
            outfit->recolourSet = Tarmic::Array<OrvixEngine::Renderer*>::New(1);
            outfit->recolourSet->Data()[0] = torsoRenderer;
            outfit->part1Anchor = NewObject("Head", model);
            outfit->part2Anchor = NewObject("Neck", model);
            outfit->part3Anchor = NewObject("Hand", model);
            // The anchors get renderers so that a test can see whether wearing a part switches
            // them off. On a bare anchor RendererOn would find no component to ask.
            for (ScriptObject* anchor : { outfit->part1Anchor, outfit->part2Anchor, outfit->part3Anchor })
                AddRenderer(anchor);
            // The visor hangs below the head's anchor but has a renderer of its own, so hiding the
            // anchor's renderer and dropping the visor can be told apart.
            ScriptObject* visor = NewObject("Visor", outfit->part1Anchor);
            AddRenderer(visor);
            outfit->detachableParts = Tarmic::Array<ScriptObject*>::New(1);
            outfit->detachableParts->Data()[0] = visor;
        }

        std::string TextureName(Game::CharacterOutfit* outfit)
        {
            OrvixEngine::Material* material = outfit->GetMaterial();
            OrvixEngine::Texture* texture = material != nullptr ? material->get_mainTexture() : nullptr;
            return texture != nullptr ? Tarmic::StringToUTF8(texture->GetName()) : "<none>";
        }

        std::string PartName(Game::CharacterOutfit* outfit, int32_t index)
        {
            ScriptObject* part = outfit->GetPart(index);
            return part != nullptr ? Tarmic::StringToUTF8(part->GetName()) : "<none>";
        }

        bool RendererOn(ScriptObject* object) { return object->GetComponent<OrvixEngine::Renderer>()->get_enabled(); }

        std::string Saved(TarmicString* value) { return Tarmic::StringToUTF8(value); }

        // The first run of the game on a fresh store: the first play's look, then the player's changes.
        bool OutfitFirstRun()
        {
            bool all = true;
            // This function reports by its return value, so failures are printed and gathered in
            // all. A failed expectation doesn't end the run, and one run can show several of them.
            auto expect = [&all](bool ok, const std::string& what) {
                if (!ok)
                    std::fprintf(stderr, "first run: %s\n", what.c_str());
                all = all && ok;
            };
            Player player;
            if (!player.Start())
                return false;
            Skater skater = MakeSkater(player, &Dress);
            Game::CharacterOutfit* outfit = skater.outfit;
            ScriptObject* torso = Child(Child(skater.object, "Model"), "Torso");
            // The material was named "Skin", so the prefix shows that it is the outfit's copy.
            // Comparing it with the renderer's shared material shows that the torso really draws
            // with that copy.
            expect(outfit->GetMaterial() != nullptr && Saved(outfit->GetMaterial()->GetName()) == "Outfit Skin" &&
                    OrvixEngine::Object::CompareBaseObjects(torso->GetComponent<OrvixEngine::Renderer>()->get_sharedMaterial(), outfit->GetMaterial()),
                "the torso wears the outfit's own copy of its material");
            int32_t changes = 0;
            // The handler's lambda captures nothing, so it reaches the counter through a static
            // pointer. The counter is a local variable, so the pointer is good only until this
            // function returns.
            static int32_t* s_Changes = nullptr;
            s_Changes = &changes;
            outfit->add_LookChanged(System::Action::FromLambda([] { ++*s_Changes; }));

            // The very first play wears the catalog's first starter.
            Game::CharacterCatalog* catalog = Game::CharacterCatalog::Instance();
            // The first run creates the catalog's list and then loads it, both before the first
            // look is asked for. The second run only loads.
            catalog->CreateList();
            catalog->Load();
            outfit->FirstPlayLook();
            Game::SaveData* data = Game::SaveData::Instance();
            expect(TextureName(outfit) == "blue" && PartName(outfit, 1) == "helmet_white(Clone)" && PartName(outfit, 2) == "scarf_red(Clone)" &&
                    PartName(outfit, 3) == "stick_wood(Clone)" && skater.player->GetKind() == 2 && skater.player->GetVariantIndex() == 0,
                "the first play's look: " + TextureName(outfit) + " " + PartName(outfit, 1) + " " + PartName(outfit, 2) + " " + PartName(outfit, 3));
            // The look puts on a skin and three parts but raises the event just once. The saved
            // slots are shifted against the worn ones: slot 1 holds the skin and slot 2 the
            // helmet, which is part 1 on the outfit.
            expect(changes == 1 && Saved(data->GetOutfitPart1()) == "skater_blue" && Saved(data->GetOutfitPart2()) == "helmet_white", "the first look is saved");
            expect(!RendererOn(outfit->part1Anchor) && RendererOn(outfit->part2Anchor) && !RendererOn(outfit->part3Anchor),
                "parts 1 and 3 hide their anchors' renderers, part 2 leaves its own");

            // A skin on the player: saved, and a different one saved as the opponents' next.
            outfit->ApplySkin(Text("skater_red"));
            // The opponents' next skin is drawn, so its name can't be foretold. The check asks
            // only that it differs from the player's and exists in the list.
            expect(TextureName(outfit) == "red" && Saved(data->GetOutfitPart1()) == "skater_red" && Saved(data->GetEnemyPart1()) != "skater_red" &&
                    Game::OutfitPartList::FindTexture(data->GetEnemyPart1()) != nullptr && changes == 2,
                "the player's skin is saved with another as the next: " + Saved(data->GetEnemyPart1()));
            // On another character only the texture changes.
            Skater other = MakeSkater(player, &Dress);
            // Without its PlayerController this skater is no longer the player's, which is what
            // makes ApplySkin leave the save data alone. The destruction is immediate so that it
            // counts for the next call. The player field of other must not be used after this.
            OrvixEngine::Object::DestroyImmediate(other.player);
            Game::CharacterOutfit* rival = other.outfit;
            // The opponents' skin is noted before the rival changes, so the check can tell that
            // the rival's skin leaves it as it was.
            const std::string next = Saved(data->GetEnemyPart1());
            rival->ApplySkin(Text("skater_green"));
            expect(TextureName(rival) == "green" && Saved(data->GetOutfitPart1()) == "skater_red" && Saved(data->GetEnemyPart1()) == next,
                "another character's skin changes its texture only");
            rival->ApplySkin(Text("skater_purple"));
            expect(TextureName(rival) == "green", "an unknown skin leaves the texture");

            // Clearing part 3 keeps part 2; a missing part 1 shows the anchor again.
            outfit->SetPart3(Text(""));
            player.Frame(kFrame);
            expect(PartName(outfit, 3) == "<none>" && PartName(outfit, 2) == "scarf_red(Clone)" && RendererOn(outfit->part3Anchor), "clearing part 3 keeps part 2");
            outfit->SetPart1(Text("helmet_gold"));
            // The frame lets the removal of the old helmet take effect. The check then looks for
            // it below the anchor and must find nothing.
            player.Frame(kFrame);
            expect(PartName(outfit, 1) == "<none>" && RendererOn(outfit->part1Anchor) && Child(outfit->part1Anchor, "helmet_white(Clone)") == nullptr,
                "a missing part 1 shows the anchor's own");

            // Dropping twice copies once.
            outfit->DropParts();
            outfit->DropParts();
            int32_t copies = 0;
            Tarmic::Array<OrvixEngine::Object*>* all_objects = OrvixEngine::Object::FindObjectsOfType(OrvixEngine::TypeOf<ScriptObject>());
            // A dropped part is a copy that gets the "(Clone)" suffix, while the visor on the head
            // keeps its plain name. Counting over the whole scene finds the copy wherever it was
            // put.
            for (uint32_t i = 0; all_objects != nullptr && i < all_objects->Length(); ++i)
                copies += Saved(OrvixEngine::CastTo<ScriptObject>(all_objects->Data()[i])->GetName()) == "Visor(Clone)" ? 1 : 0;
            ScriptObject* visor = outfit->detachableParts->Data()[0];
            expect(copies == 1 && !RendererOn(visor), "dropping twice copies once: " + std::to_string(copies));
            outfit->EnableParts();
            expect(RendererOn(visor), "the parts show again");

            // One skin left: the next skin stays as it was, and the draw ends.
            {
                // The lists are static and shared by the whole process, so the originals are kept
                // here and put back at the end of the block. Textures and names belong together by
                // index, so both are always replaced as a pair.
                Tarmic::Array<OrvixEngine::Texture2D*>* textures = Game::OutfitPartList::textures;
                Tarmic::Array<TarmicString*>* names = Game::OutfitPartList::partNames;
                Game::OutfitPartList::textures = Tarmic::Array<OrvixEngine::Texture2D*>::New(1);
                Game::OutfitPartList::textures->Data()[0] = textures->Data()[0];
                Game::OutfitPartList::partNames = Tarmic::Array<TarmicString*>::New(1);
                Game::OutfitPartList::partNames->Data()[0] = names->Data()[0];
                const std::string before = Saved(data->GetEnemyPart1());
                // With a single skin no other can be drawn for the opponents. The call has to end
                // anyway and leave their saved name alone, while the player's own is still saved.
                outfit->ApplySkin(names->Data()[0]);
                expect(Saved(data->GetEnemyPart1()) == before && Saved(data->GetOutfitPart1()) == Saved(names->Data()[0]), "with one skin the next skin keeps its value");
                Game::OutfitPartList::textures = Tarmic::Array<OrvixEngine::Texture2D*>::New(0);
                Game::OutfitPartList::partNames = Tarmic::Array<TarmicString*>::New(0);
                expect(Saved(Game::OutfitPartList::RandomPartName()).empty(), "an empty list draws the empty name");
                Game::OutfitPartList::textures = textures;
                Game::OutfitPartList::partNames = names;
                // Goes back to the red skin once the full lists are in place, because the second
                // run expects "red" as the saved texture.
                outfit->ApplySkin(Text("skater_red"));
            }

            // The look the next run must find.
            outfit->SetPart1(Text("helmet_black"));
            outfit->SetPart2(Text("scarf_blue"));
            outfit->SetPart3(Text("stick_carbon"));
            // The count marks the first play as done. FirstPlayLook in the next run depends on it:
            // it must then restore the saved look and not dress the character from the catalog
            // again.
            data->SetPlayCount(1);
            player.Quit();
            return all;
        }

        bool OutfitSecondRun()
        {
            Player player;
            if (!player.Start())
                return false;
            // This run has the same model but sets no skin and no part itself. Whatever the
            // character wears after FirstPlayLook can only come from the store that the first run
            // left.
            Skater skater = MakeSkater(player, &Dress);
            Game::CharacterOutfit* outfit = skater.outfit;
            Game::CharacterCatalog::Instance()->Load();
            outfit->FirstPlayLook();
            // Skin and parts are joined into one string, so a single comparison covers all four
            // and the message shows the whole look when one of them is wrong.
            const std::string look = TextureName(outfit) + " " + PartName(outfit, 1) + " " + PartName(outfit, 2) + " " + PartName(outfit, 3);
            const bool restored = look == "red helmet_black(Clone) scarf_blue(Clone) stick_carbon(Clone)";
            if (!restored)
                std::fprintf(stderr, "second run: the look is %s\n", look.c_str());
            player.Quit();
            return restored;
        }

        void OutfitScenario()
        {
            s_Scenario = Scenario::Skater;
            StartChild("orvix-skater-outfit", true);
            // Each run has a process of its own, so singletons and static lists don't carry over
            // and the store is the only link between them. The order is fixed: the second run
            // reads what the first one saved.
            Check(RunInChildProcess(&OutfitFirstRun), "the first run's look and its changes");
            Check(RunInChildProcess(&OutfitSecondRun), "the next run wears the look chosen in the first, and the first play's look is not applied again");
            EndChild();
        }

        // ---- the character animator on a real controller ----

        void AnimatorScenario()
        {
            s_Scenario = Scenario::Skater;
            StartChild("orvix-skater-animator", true);
            Player player;
            StartOrEnd(player);
            GameObject* native = nullptr;
            std::vector<Object*> objects;
            // The skater comes from the loaded level and not from MakeSkater, because this
            // scenario needs an animator with a real controller on it.
            Object::FindObjectsOfType(GameObject::kClassID, objects, false);
            for (Object* object : objects)
                if (std::string(object->GetName()) == "AnimatedSkater")
                    native = static_cast<GameObject*>(object);
            Check(native != nullptr, "the level holds the animated skater");
            // The check above has already recorded the failure. EndChild ends the process here, so
            // the lines below never use the null pointer.
            if (native == nullptr)
                EndChild();
            ::Animator* engineAnimator = native->QueryComponent<::Animator>();
            ScriptObject* skater = OrvixEngine::CastTo<ScriptObject>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(native)));
            Game::CharacterAnimator* animator = skater->AddComponent<Game::CharacterAnimator>();
            // The script animator is bound to the engine animator that the level's object already
            // has, so the calls below drive its controller.
            animator->animator = OrvixEngine::CastTo<OrvixEngine::Animator>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(engineAnimator)));
            // Gives the index of the current state in the controller's first state machine, or -1
            // while there is no playable or no memory for it. No state has the index -1, so
            // waiting for one simply goes on.
            auto state = [engineAnimator]() {
                const AnimatorControllerPlayable* playable = engineAnimator->GetControllerPlayable();
                return playable != nullptr && playable->GetStateMachineMemory(0) != nullptr ? static_cast<int32_t>(playable->GetStateMachineMemory(0)->m_CurrentStateIndex) : -1;
            };
            // Frames until the controller is in the state, two seconds at the most.
            auto reaches = [&player, &state](int32_t wanted) {
                // Stops at the first frame in the wanted state, so a quick transition costs little
                // time. The state is compared once more at the end, since the loop also ends after
                // 60 frames without success.
                for (int frame = 0; frame < 60 && state() != wanted; ++frame)
                    player.Frame(kFrame);
                return state() == wanted;
            };
            Frames(player, 3);
            Check(state() == 0, "the controller starts in Idle");
            // Half a second without any bool set. If the controller left Idle by itself, the later
            // check on Skating would prove nothing about SetSkating.
            Frames(player, 15);
            Check(state() == 0, "and stays there without its bool");
            animator->SetSkating();
            bool skatingSet = false;
            // The hash is made from the characters and their count, and "skating" has 7. The value
            // is read before any frame and goes into the message only, where it helps to tell a
            // bool that wasn't set from a transition that didn't come.
            engineAnimator->GetBool(::Animator::StringToHash("skating", 7), skatingSet);
            Check(reaches(1), "SetSkating puts the controller into Skating (the bool reads " + std::string(skatingSet ? "true" : "false") + ", the state is " +
                    std::to_string(state()) + ")");
            animator->ResetStates();
            Check(reaches(0), "ResetStates brings it back to Idle");
            // Starts from false, so a name that the controller doesn't know would most likely read
            // as an unset bool and not as an error.
            auto parameter = [engineAnimator](const char* name) {
                bool value = false;
                engineAnimator->GetBool(::Animator::StringToHash(name, std::strlen(name)), value);
                return value;
            };
            Check(!parameter("skating") && parameter("idle"), "after ResetStates skating reads false and idle true");
            // The goalie's guard: ResetStates leaves it, the dive ends it.
            constexpr int32_t kGuardState = 8;
            // Like 0 for Idle and 1 for Skating, these are positions in the controller's state
            // machine. They have to change along with it if its states are put in another order.
            constexpr int32_t kDiveState = 9;
            animator->SetGuard();
            Check(reaches(kGuardState) && parameter("guard"), "SetGuard puts the controller into Guard");
            animator->ResetStates();
            // The state is checked after half a second and not at once, because a transition out
            // of the guard would need some frames to show.
            Frames(player, 15);
            Check(state() == kGuardState && parameter("guard"), "ResetStates leaves the guard");
            animator->TriggerDive();
            // No frame has passed since the trigger, so TriggerDive itself must clear the guard.
            // Idle has to be false as well, unlike after ResetStates, which sets it.
            Check(!parameter("guard") && !parameter("idle"), "TriggerDive ends the guard");
            Check(reaches(kDiveState), "and the controller dives");
            EndChild();
        }

        // ---- relays ----

        void RelaysScenario()
        {
            s_Scenario = Scenario::Skater;
            StartChild("orvix-skater-relays", true);
            Player player;
            StartOrEnd(player);
            ScriptObject* host = NewObject("Relays", nullptr);
            // Both relays sit on one object and their methods are called directly. No skater or
            // physics contact takes part, so the counts below depend on the handlers alone.
            Game::TriggerEnterRelay* enter = host->AddComponent<Game::TriggerEnterRelay>();
            Game::TriggerRelay* lasting = host->AddComponent<Game::TriggerRelay>();
            OrvixEngine::Collider* coin = MakeBox("Touched", 9, Vector3f(0, 0, 0));
            enter->OnTriggerEnter(coin);
            lasting->OnTriggerStay(coin);
            Check(Trace().empty(), "relays without subscribers ignore contacts");
            Game::TriggerEnterHandler* handler = Game::TriggerEnterHandler::FromLambda([](OrvixEngine::Collider* other) {
                Trace().push_back("enter " + Tarmic::StringToUTF8(other->gameObject()->GetName()));
            });
            enter->AddHandler(handler);
            // The same handler is added on purpose a second time. The trace is never emptied in
            // this scenario, so the sizes add up: 2 after the first contact, then 3, then 6.
            enter->AddHandler(handler);
            enter->OnTriggerEnter(coin);
            Check(Trace().size() == 2, "a handler added twice runs twice");
            // Removing takes away one of the two entries and not all that are equal, so one more
            // line follows on the next contact.
            enter->RemoveHandler(handler);
            enter->OnTriggerEnter(coin);
            Check(Trace().size() == 3, "removed once, it runs once");
            lasting->AddHandler(Game::TriggerHandler::FromLambda([](OrvixEngine::Collider*) { Trace().push_back("lasting"); }));
            // One start and two stays go through a single handler and add 3 lines to the 3 already
            // there.
            lasting->OnTriggerEnter(coin);
            lasting->OnTriggerStay(coin);
            lasting->OnTriggerStay(coin);
            Check(Trace().size() == 6 && Trace().back() == "lasting", "the lasting relay reports the start and every stay");
            EndChild();
        }

        using SkaterScenarios = ScenarioTest;

        // EXPECT_EXIT runs the scenario in a child process and passes when that process exits with
        // code 0. Each test here follows this pattern, so the player, the singletons and the
        // static lists a scenario changes are gone before the next one starts.
        TEST_F(SkaterScenarios, SteeringMovesALaneClampsTheDepthAndTriesTheCandidatesPastWalls)
        {
            EXPECT_EXIT(SteeringScenario(), testing::ExitedWithCode(0), "");
        }

        TEST_F(SkaterScenarios, SwipesBrakesAndEvadesFollowTheBalanceTables)
        {
            EXPECT_EXIT(SpeedScenario(), testing::ExitedWithCode(0), "");
        }

        TEST_F(SkaterScenarios, TheRewardRunsSteadyThenBlinksAndStandsStillWhilePaused)
        {
            EXPECT_EXIT(RewardScenario(), testing::ExitedWithCode(0), "");
        }

        TEST_F(SkaterScenarios, ContactsDispatchByLayerAndKindUnderTheFlagRules)
        {
            EXPECT_EXIT(ContactsScenario(), testing::ExitedWithCode(0), "");
        }

        TEST_F(SkaterScenarios, TheSavedCharacterIsReadAtStartAndTheCrushPlaysWhatItsListHolds)
        {
            EXPECT_EXIT(SavedCharacterScenario(), testing::ExitedWithCode(0), "");
        }

        TEST_F(SkaterScenarios, TheGoalOpensOneCornerDivesInDepthAndRunsItsIntro)
        {
            EXPECT_EXIT(GoalieScenario(), testing::ExitedWithCode(0), "");
        }

        TEST_F(SkaterScenarios, ThePopupRisesAndHidesTheSkinsAreFoundByNameAndAPrefabChildSitsAtTheOrigin)
        {
            EXPECT_EXIT(PopupAndListsScenario(), testing::ExitedWithCode(0), "");
        }

        // This scenario starts two more processes from its own child, one for each run of the
        // game, and its exit code covers them both.
        TEST_F(SkaterScenarios, TheOutfitWearsSkinsAndPartsAndKeepsTheLookAcrossRuns)
        {
            EXPECT_EXIT(OutfitScenario(), testing::ExitedWithCode(0), "");
        }

        TEST_F(SkaterScenarios, TheCharacterAnimatorDrivesARealControllerByItsParameterNames)
        {
            EXPECT_EXIT(AnimatorScenario(), testing::ExitedWithCode(0), "");
        }

        TEST_F(SkaterScenarios, RelaysPassContactsToTheirHandlers)
        {
            EXPECT_EXIT(RelaysScenario(), testing::ExitedWithCode(0), "");
        }
    }
}
