// The game controller in the headless player: a scene that leaves a reference unset is named field
// by field and keeps the controller off; a complete scene comes to rest before the run (time running,
// the run camera on, the read-outs written, the character halted, the HUD away); the camera switches,
// the read-outs, the reward's seconds, the formations of prefabs and the wait on real time while
// time stands still.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Menus/HintPanel.h"
#include "Scripts/Game/Menus/PositionFollower.h"
#include "Scripts/Game/Play/ControlHud.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Game/Play/SmallComponents.h"
#include "Scripts/Game/Rink/PrefabPlacer.h"
#include "Scripts/UI/Core/Text.h"
#include "tests/Scripts/Game/ControllerFixture.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tests/Scripts/Game/SkaterFixture.h"
#include "tests/Support/LogCapture.h"

namespace GamePlayer
{
    namespace ControllerChecks
    {
        using ScriptObject = OrvixEngine::GameObject;

        constexpr double kFrame = 1.0 / 30.0;

        // Each reference in turn left unset: only its name is logged, the controller turns itself off,
        // nothing raises, and time runs again even though a hint had stopped it.
        void MissingReferenceCases(Player& player)
        {
            for (int omit = 0; omit < kControllerReferenceCount; ++omit)
            {
                ControllerScene scene = MakeControllerScene(player, omit);
                scene.game->distance = 5;
                OrvixEngine::Time::set_timeScale(0.0f);
                LogCapture log;
                player.Frame(kFrame);
                const std::string missing = kControllerReferences[omit];
                int named = 0;
                for (const std::string& message : log.Messages())
                {
                    const bool aboutReference = message.find(GameTexts::kMissingReferenceError) != std::string::npos;
                    named += aboutReference ? 1 : 0;
                    Check(!aboutReference || message.find(missing) != std::string::npos, "without " + missing + " only it is named: " + message);
                }
                Check(named == 1, "without " + missing + " one reference is named: " + std::to_string(named));
                Check(!scene.game->GetEnabled(), "without " + missing + " the controller is off");
                Check(OrvixEngine::Time::get_timeScale() == 1.0f, "without " + missing + " time runs");
                Check(scene.game->GetDistance() == 5, "without " + missing + " the controller does not go on with its start");
                scene.Destroy();
            }
        }

        // The reward's seconds over many draws: inside the character's range, moved by the store's
        // bonus flag and scaled for the reward kind by its variant, and spread over the whole range.
        void RewardCases(Game::GameController* game)
        {
            const struct
            {
                int32_t bonusFlag, kind, variant;
                float low, high;
            } cases[] = {
                { 0, 0, 0, 5.0f, 8.0f },
                { 1, 0, 2, 10.0f, 13.0f },
                { 0, 10, 0, 6.0f, 9.6f },
                { 0, 10, 1, 6.75f, 10.8f },
                { 1, 10, 2, 15.0f, 19.5f },
            };
            for (const auto& c : cases)
            {
                Game::SaveData::Instance()->SetRewardBonusFlag(c.bonusFlag);
                game->player->SetCharacter(c.variant, c.kind);
                float least = 1e9f, most = -1e9f;
                for (int i = 0; i < 300; ++i)
                {
                    const float seconds = game->RewardDuration();
                    least = std::min(least, seconds);
                    most = std::max(most, seconds);
                }
                const float tolerance = 1e-4f;
                const float quarter = (c.high - c.low) / 4.0f;
                Check(least >= c.low - tolerance && most <= c.high + tolerance && least < c.low + quarter && most > c.high - quarter,
                    "flag " + std::to_string(c.bonusFlag) + ", kind " + std::to_string(c.kind) + ", variant " + std::to_string(c.variant) +
                        ": draws in [" + std::to_string(least) + ", " + std::to_string(most) + "]");
            }
            Game::SaveData::Instance()->SetRewardBonusFlag(0);
            game->player->SetCharacter(0, 0);
        }

        // Both formations: sixteen copies, each at least 0.375 s (and less than a frame more) after the
        // one before, at the five points a unit above the ice.
        void FormationCases(Player& player, Game::GameController* game)
        {
            ScriptObject* placerObject = NewObject("Placer", nullptr);
            Game::PrefabPlacer* placer = placerObject->AddComponent<Game::PrefabPlacer>();
            placer->prefabs = Tarmic::Array<ScriptObject*>::New(1);
            placer->prefabs->Data()[0] = NewObject("Coin", nullptr);
            const OrvixEngine::Vector3 centre{ 7.0f, 0.0f, 9.0f };
            for (const bool alongDepth : { true, false })
            {
                const std::string name = alongDepth ? "along the depth" : "across";
                OrvixEngine::Transform* placed = placerObject->GetTransform();
                const int32_t before = placed->GetChildCount();
                game->PlaceFormationRoutine(centre, alongDepth);
                // The first copy may come with the start itself, the others with the frames.
                std::vector<float> times;
                const auto note = [&] {
                    while (static_cast<int32_t>(times.size()) < placed->GetChildCount() - before)
                        times.push_back(OrvixEngine::Time::get_time());
                };
                note();
                for (int frame = 0; frame < 300; ++frame)
                {
                    player.Frame(kFrame);
                    note();
                }
                Check(times.size() == 16, name + ": 16 copies: " + std::to_string(times.size()));
                for (size_t i = 1; i < times.size(); ++i)
                {
                    const float gap = times[i] - times[i - 1];
                    Check(gap >= 0.375f - 1e-4f && gap < 0.375f + static_cast<float>(kFrame) + 1e-4f, name + ": gap " + std::to_string(gap));
                }
                for (int32_t i = before; i < placed->GetChildCount(); ++i)
                {
                    const OrvixEngine::Vector3 at = placed->GetChild(i)->GetPosition();
                    const float offset = alongDepth ? at.z : at.x - centre.x;
                    const float slot = (offset + 3.0f) / 1.5f;
                    const bool onPoint = std::fabs(slot - std::round(slot)) < 1e-4f && slot > -0.5f && slot < 4.5f;
                    Check(onPoint && at.y == 1.0f && (alongDepth ? at.x == centre.x : at.z == centre.z + 2.0f),
                        name + ": copy at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " + std::to_string(at.z) + ")");
                }
            }
            OrvixEngine::Object::DestroyImmediate(placerObject);

            // Without a placer the formation is refused by name and nothing raises.
            LogCapture log;
            game->PlaceFormationRoutine(centre, true);
            player.Frame(kFrame);
            Check(log.Count(GameTexts::kNoPrefabPlacerError) == 1, "no placer: the formation is refused by name");
        }

        void CompleteSceneCase(Player& player)
        {
            Game::SaveData::Instance()->SetCoins(7);
            ControllerScene scene = MakeControllerScene(player, -1);
            scene.skater.player->speed = 3.0f;
            scene.game->distance = 5;
            OrvixEngine::Time::set_timeScale(0.0f);
            LogCapture log;
            player.Frame(kFrame);
            Game::GameController* game = scene.game;
            Check(log.Count(GameTexts::kMissingReferenceError) == 0 && game->GetEnabled(), "a complete scene keeps its controller on");
            Check(OrvixEngine::Time::get_timeScale() == 1.0f, "the start lets time run");
            Check(scene.OnlyCamera(0) && scene.enemyFollower->GetEnabled(), "the run camera is on, the enemy camera's follower too");
            Check(TextOf(game->distanceText) == "0" && game->GetDistance() == 0, "distance read-out 0: " + TextOf(game->distanceText));
            Check(TextOf(game->coinsText) == "7" && game->GetCoins() == 7, "coin read-out from the store: " + TextOf(game->coinsText));
            Check(scene.skater.player->IsHalted() && scene.skater.player->GetSpeed() == 0.0f, "the character waits, halted");
            Check(!game->pointsPopup->gameObject()->GetActiveSelf(), "the points popup is hidden");
            Check(scene.leftPanel->GetTransform()->GetLocalPosition().x == -512.0f, "the HUD's panel is away");
            Check(!game->IsRunStarted() && !game->IsRunOver(), "no run before the play handler");

            game->SetDistanceText(42);
            game->SetCoins(9);
            Check(TextOf(game->distanceText) == "42" && game->GetDistance() == 42, "the distance read-out follows");
            Check(TextOf(game->coinsText) == "9" && Game::SaveData::Instance()->GetCoins() == 9, "the coins are saved and shown");
            // A coin landing on a balance at its limit leaves it there; a balance past four digits
            // is shown in thousands, millions, then billions, rounded down.
            const struct
            {
                int32_t before, after;
                const char* shown;
            } landings[] = { { 9998, 9999, "9999" }, { 9999, 10000, "10K" }, { 999998, 999999, "999K" }, { 999999, 1000000, "1M" },
                { 999999999, 1000000000, "1B" }, { INT32_MAX - 1, INT32_MAX, "2B" }, { INT32_MAX, INT32_MAX, "2B" } };
            for (const auto& landing : landings)
            {
                game->SetCoins(landing.before);
                game->coinsInFlight = 1;
                game->OnRewardCoinArrived();
                Check(game->GetCoins() == landing.after && TextOf(game->coinsText) == landing.shown,
                    std::to_string(landing.before) + " and a coin: " + std::to_string(game->GetCoins()) + " shown as " + TextOf(game->coinsText));
            }
            game->SetCoins(9);

            game->UseImpactView();
            Check(scene.OnlyCamera(3) && !scene.crashFollower->GetEnabled(), "the crash camera alone, its follower off");
            game->UseRunCamera();
            Check(scene.OnlyCamera(0), "back to the run camera");
            RewardCases(game);
            FormationCases(player, game);
            scene.Destroy();
        }

        // A wait on real time: none at all ends on its first step; a second goes by while time stands
        // still, a frame of 1/30 s at a time; after a reset it counts again from 0.
        void RealtimeWaitCases(Player& player)
        {
            Check(!Game::RealtimeWait::New(0.0f)->MoveNext(), "a wait of 0 ends on its first step");

            OrvixEngine::Time::set_timeScale(0.0f);
            Game::RealtimeWait* wait = Game::RealtimeWait::New(1.0f);
            Check(wait->get_Current() == nullptr, "the wait yields nothing");
            int frames = 0;
            bool waiting = true;
            while (waiting && frames < 100)
            {
                player.Frame(kFrame);
                ++frames;
                waiting = wait->MoveNext();
            }
            Check(frames >= 29 && frames <= 31, "a second at time scale 0 takes about 30 frames: " + std::to_string(frames));
            wait->Reset();
            player.Frame(kFrame);
            Check(wait->MoveNext(), "after a reset the wait starts over");

            ScriptObject* host = NewObject("Waiter", nullptr);
            Game::GameController* game = host->AddComponent<Game::GameController>();
            game->SetEnabled(false);
            Check(game->WaitRealtime(0.5f) != nullptr, "the wait is started as a coroutine");
            OrvixEngine::Time::set_timeScale(1.0f);
            OrvixEngine::Object::DestroyImmediate(host);
        }

        void ControllerScenario()
        {
            s_Scenario = Scenario::Skater;
            StartChild("orvix-controller", true);
            Player player;
            StartOrEnd(player);
            MissingReferenceCases(player);
            CompleteSceneCase(player);
            RealtimeWaitCases(player);
            EndChild();
        }

        using ControllerScenarios = ScenarioTest;

        TEST_F(ControllerScenarios, AnUnsetReferenceIsNamedACompleteSceneRestsBeforeTheRunAndRealTimeRunsWhileTimeStands)
        {
            EXPECT_EXIT(ControllerScenario(), testing::ExitedWithCode(0), "");
        }
    }
}
