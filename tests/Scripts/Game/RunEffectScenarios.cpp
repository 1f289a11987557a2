// The run's effects in the play scene as the default data holds it: coins picked up by the
// controller leave the pick-up's glints where each coin was, copies handed out by the scene's
// effect pool in turn, so that pick-ups after the first make no new object; the skater's spray comes
// from the same pool while it skates, and goes back there once it stops; the rewarded skater's smash
// shows the resources' smash burst from the pool too.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Data/GameLayers.h"
#include "Scripts/Game/Data/TutorialFlags.h"
#include "Scripts/Game/Effects/PrefabPool.h"
#include "Scripts/Game/Effects/RunEffects.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Scripts/Game/Play/CharacterOutfit.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Game/Play/SceneLoader.h"
#include "Scripts/Game/Play/ContactTarget.h"
#include "Scripts/Game/Play/TriggerRelays.h"
#include "Scripts/Game/Rink/MovingSoundSource.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tests/Scripts/Game/RunChecks.h"
#include "tools/DefaultData/Game/GameScenes.h"

namespace GamePlayer
{
    namespace GameRun
    {
        // The scenarios take an empty result as failure and stop there. Otherwise the returned
        // path is theirs to remove, which they do once the player has quit.
        std::string WriteGameBundle(const char* prefix);
    }

    namespace RunEffects
    {
        using OrvixEngine::Vector3;
        // The step handed to each Frame call. Taken as seconds, the 150 frames given to the glints
        // come to 5 and the 60 given to the stopped spray come to 2.
        constexpr double kFrame = 1.0 / 30.0;

        // Compares axis by axis, not by distance: x of 12.0 and 12.0005 match, 12.0 and 12.002 do
        // not. The coins below lie at least 2 apart on an axis, so the tolerance can't take one
        // coin's place for another's.
        bool Near(const Vector3& a, const Vector3& b) { return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f; }

        // Runs to its end in a child process and must leave through EndChild. The code after each
        // guard uses the pointers without testing them again, so it counts on EndChild not
        // returning.
        void PickUpGlintsScenario()
        {
            s_Scenario = Scenario::Skater;
            const std::string bundle = GameRun::WriteGameBundle("orvix-run-effects");
            Check(!bundle.empty(), "the game's bundle was written");
            if (bundle.empty())
                EndChild();
            BatchModePlayer player;
            Check(player.Start(bundle), "the player started on the game's bundle");
            // Stops waiting as soon as the play scene is the loaded level. The cap of 100 frames
            // keeps a scene that never loads from hanging the test; the checks on the scene's
            // objects then report it.
            for (int i = 0; i < 100 && OrvixEngine::Application::get_loadedLevel() != kPlaySceneIndex; ++i)
                player.Frame(kFrame);
            // The level's index alone doesn't show that the scene's objects are set up, so a few
            // more frames run before the controller and the pool are looked up.
            for (int i = 0; i < 5; ++i)
                player.Frame(kFrame);
            Game::GameController* game = Game::SceneLoader::Get<Game::GameController>();
            Game::PrefabPool* pool = Game::PrefabPool::Current();
            OrvixEngine::GameObject* glints = OrvixEngine::Resources::Load<OrvixEngine::GameObject>(Tarmic::StringNewUTF8(GameTexts::kCoinEffectPath));
            Check(game != nullptr && pool != nullptr && pool->IsReady() && glints != nullptr, "the play scene runs with its effect pool, and the pick-up's effect is there");
            if (game == nullptr || pool == nullptr || glints == nullptr)
                EndChild();
            // Has to be asked before any OnPickup call, since the first pick-up is what brings the
            // glints into the pool. Without it, glints already pooled at the start would pass the
            // later check as well.
            Check(!Game::PrefabPool::Holds(glints), "the pool holds no glints before the first pick-up");

            // The first coin: the pool takes the glints on, and its first copy shows where the coin was.
            const Vector3 first{ 12.0f, 0.5f, 2.0f };
            OrvixEngine::GameObject* coin = MakeBoxOnLayer("Coin", Game::GameLayers::kCoins, first);
            // The pick-up is reported to the controller by hand, so the scenario doesn't depend on
            // the skater reaching the coin.
            game->OnPickup(coin);
            Game::EffectCopies* copies = nullptr;
            // The pool's lists are keyed by the prefab's instance ID. If Holds is false the lookup
            // is skipped and copies stays null, which the guard below catches before the list is
            // read.
            Check(Game::PrefabPool::Holds(glints) && pool->pools->TryGetValue(glints->GetInstanceID(), copies) && copies->get_Count() == Game::kPooledRunEffectCopies,
                "the first pick-up preloads the glints into the pool");
            if (copies == nullptr || copies->get_Count() != Game::kPooledRunEffectCopies)
                EndChild();
            // Kept for the whole scenario: the check after the loop compares this same object with
            // the list's first entry, to prove that the copy was reused and not replaced.
            OrvixEngine::GameObject* shown = copies->get_Item(0);
            Check(!coin->GetActiveSelf() && shown->GetActiveSelf() && Near(shown->GetTransform()->GetPosition(), first), "the coin went and its glints show where it was");
            for (int32_t i = 1; i < copies->get_Count(); ++i)
                Check(!copies->get_Item(i)->GetActiveSelf(), "the other copies wait, inactive: " + std::to_string(i));

            // A pick-up for each copy in turn; the one after them takes the first copy again.
            Vector3 last = first;
            // The first coin took copy 0, so pick-up i takes copy i until the last one wraps
            // round. With 3 copies, i = 1 and 2 would show copies 1 and 2, and i = 3 would show
            // copy 0 again; the inclusive bound is what brings about that wrap.
            for (int32_t i = 1; i <= Game::kPooledRunEffectCopies; ++i)
            {
                // Each coin gets a place of its own, (14, 0.5, -2) for i = 1, and none shares the
                // first coin's z of 2. A first copy left at its old place therefore can't pass for
                // one that was moved to the last coin.
                last = Vector3{ 12.0f + 2.0f * static_cast<float>(i), 0.5f, -2.0f };
                game->OnPickup(MakeBoxOnLayer("Coin", Game::GameLayers::kCoins, last));
                player.Frame(kFrame);
            }
            Check(copies->get_Count() == Game::kPooledRunEffectCopies, "later pick-ups make no copies: " + std::to_string(copies->get_Count()));
            Check(copies->get_Item(0) == shown && shown->GetActiveSelf() && Near(shown->GetTransform()->GetPosition(), last),
                "the pick-up after every copy was used shows the first copy again, at its coin");
            // Once its particles are gone a copy goes back to waiting rather than being destroyed.
            for (int i = 0; i < 150; ++i)
                player.Frame(kFrame);
            // Counts the copies that are both alive and inactive. Being alive is tested first, so
            // a destroyed copy is never asked for its active state and just lowers the count. Only
            // a full count shows that every copy went back.
            int32_t waiting = 0;
            for (int32_t i = 0; i < copies->get_Count(); ++i)
                waiting += OrvixEngine::Object::IsNativeObjectAlive(copies->get_Item(i)) && !copies->get_Item(i)->GetActiveSelf() ? 1 : 0;
            Check(waiting == Game::kPooledRunEffectCopies, "the spent copies wait again: " + std::to_string(waiting));
            // The player quits before its bundle is removed, so the files are not deleted under a
            // running player.
            player.Quit();
            std::system(("rm -rf '" + bundle + "'").c_str());
            EndChild();
        }

        // For unit quaternions the dot product is the cosine of half the angle between the two
        // turns. The inner fabs is there because q and -q are the same turn, with a dot product of
        // -1. The tolerance of 1e-4 lets through a difference of about 1.6 degrees.
        bool SameTurn(const OrvixEngine::Quaternion& a, const OrvixEngine::Quaternion& b)
        {
            return std::fabs(std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w) - 1.0f) < 1e-4f;
        }

        // The sprays drawn under the skating effect's node: the active copies there.
        int32_t ShownSprays(Game::CharacterOutfit* outfit)
        {
            // The false leaves out inactive objects, so a copy that waits isn't counted even if it
            // still hangs under the node. What is counted is particle systems, not copies: the
            // checks for 1 hold for a spray with a single active system. The caller makes sure
            // that skatingEffect is not null.
            auto* systems = outfit->skatingEffect->GetComponentsInChildren<OrvixEngine::ParticleSystem>(false);
            return systems != nullptr ? static_cast<int32_t>(systems->Length()) : 0;
        }

        // Follows one spray through its whole round: none at rest, the first copy while skating,
        // back to waiting after a halt, then the second copy on the next stroke. Each stage relies
        // on the state the one before it left.
        void SkateSprayScenario()
        {
            s_Scenario = Scenario::Skater;
            const std::string bundle = GameRun::WriteGameBundle("orvix-skate-spray");
            Check(!bundle.empty(), "the game's bundle was written");
            if (bundle.empty())
                EndChild();
            BatchModePlayer player;
            Check(player.Start(bundle), "the player started on the game's bundle");
            for (int i = 0; i < 100 && OrvixEngine::Application::get_loadedLevel() != kPlaySceneIndex; ++i)
                player.Frame(kFrame);
            for (int i = 0; i < 5; ++i)
                player.Frame(kFrame);
            Game::GameController* game = Game::SceneLoader::Get<Game::GameController>();
            // A null is passed down from game to skater to outfit, so the single test of outfit in
            // the guard below covers all three.
            Game::PlayerController* skater = game != nullptr ? game->player : nullptr;
            Game::CharacterOutfit* outfit = skater != nullptr ? skater->outfit : nullptr;
            OrvixEngine::GameObject* spray = OrvixEngine::Resources::Load<OrvixEngine::GameObject>(Tarmic::StringNewUTF8(Game::kSkateSprayPath));
            Check(outfit != nullptr && outfit->skatingEffect != nullptr && spray != nullptr && spray->GetComponent<OrvixEngine::ParticleSystem>() != nullptr,
                "the play scene's skater has its skating effect's node, and the spray is a particle system among the resources");
            if (outfit == nullptr || outfit->skatingEffect == nullptr || spray == nullptr)
                EndChild();
            Check(ShownSprays(outfit) == 0 && !Game::PrefabPool::Holds(spray), "no spray before the skater moves, and none in the pool");

            // The run starts past the tutorials (whose hints halt the skater and the clock) and the
            // skater strokes: the pool takes the spray on and shows its first copy under the
            // skating effect's node, turned as the prefab is (thrown backwards).
            Game::TutorialFlags::Instance()->SetDuelFlag(1);
            Game::TutorialFlags::Instance()->SetHintShown(1);
            Game::TutorialFlags::Instance()->SetFirstRunFlag(1);
            // Comes after the flags, so that they are already in place when the run begins.
            game->BeginRun();
            player.Frame(kFrame);
            // The speed is tested before each steer, so steering stops at the first frame that
            // leaves the skater moving. If 30 frames aren't enough the loop just ends, and the
            // speed test in the check below fails.
            for (int i = 0; i < 30 && skater->GetSpeed() <= 0.0f; ++i)
            {
                skater->Steer(OrvixEngine::Vector2{ 0.0f, 1.0f });
                player.Frame(kFrame);
            }
            // One more frame after the skater is first seen moving, to give the spray time to
            // appear before it is looked for.
            player.Frame(kFrame);
            Game::EffectCopies* copies = nullptr;
            Check(skater->GetSpeed() > 0.0f && Game::PrefabPool::Holds(spray) && Game::PrefabPool::Current()->pools->TryGetValue(spray->GetInstanceID(), copies) &&
                    copies->get_Count() == Game::kPooledRunEffectCopies,
                "the first stroke preloads the spray into the pool");
            if (copies == nullptr || copies->get_Count() != Game::kPooledRunEffectCopies)
                EndChild();
            OrvixEngine::GameObject* first = copies->get_Item(0);
            // The local rotations are compared because the copy hangs under a node that has a turn
            // of its own; in world space the copy could differ from the prefab even when it was
            // placed rightly.
            Check(first->GetActiveSelf() && OrvixEngine::Object::CompareBaseObjects(first->GetTransform()->GetParent(), outfit->skatingEffect->GetTransform()) &&
                    SameTurn(first->GetTransform()->GetLocalRotation(), spray->GetTransform()->GetLocalRotation()) && ShownSprays(outfit) == 1,
                "the pool's first copy sprays under the skating effect's node, turned as the prefab is");
            for (int i = 0; i < 10; ++i)
                player.Frame(kFrame);
            Check(ShownSprays(outfit) == 1 && copies->get_Count() == Game::kPooledRunEffectCopies, "skating on keeps the one spray and makes no copy");

            // An encounter halts the skater: the spray stops, and once its snow has settled the copy
            // waits in the pool again.
            skater->Halt();
            for (int i = 0; i < 60; ++i)
                player.Frame(kFrame);
            // The running clock matters as much as the speed: with a time scale of 0 the particles
            // would not age, and the spray could not be expected to finish.
            Check(skater->GetSpeed() == 0.0f && OrvixEngine::Time::get_timeScale() > 0.0f, "the skater halted, with the clock running");
            Check(OrvixEngine::Object::IsNativeObjectAlive(first) && !first->GetActiveSelf() && ShownSprays(outfit) == 0, "the stopped spray went back to waiting in the pool");

            // Going on, the next stroke shows the pool's next copy, and still no new one is made.
            skater->ClearHalted();
            // The skater was just checked to stand still, so this loop does steer, and the spray
            // that follows belongs to a new stroke.
            for (int i = 0; i < 30 && skater->GetSpeed() <= 0.0f; ++i)
            {
                skater->Steer(OrvixEngine::Vector2{ 0.0f, 1.0f });
                player.Frame(kFrame);
            }
            player.Frame(kFrame);
            // The copies are handed out in turn, so the second one is expected although the first
            // is free again. This needs a pool of at least two copies.
            Check(copies->get_Count() == Game::kPooledRunEffectCopies && copies->get_Item(1)->GetActiveSelf() && ShownSprays(outfit) == 1,
                "the next stroke sprays with the pool's next copy");
            player.Quit();
            std::system(("rm -rf '" + bundle + "'").c_str());
            EndChild();
        }

        // The play scene's own skater, rewarded, meets an obstacle: it smashes it with the smash
        // burst of the resources, a copy from the scene's pool where the obstacle stood, and skates on.
        void SmashScenario()
        {
            s_Scenario = Scenario::Skater;
            const std::string bundle = GameRun::WriteGameBundle("orvix-run-smash");
            Check(!bundle.empty(), "the game's bundle was written");
            if (bundle.empty())
                EndChild();
            BatchModePlayer player;
            Check(player.Start(bundle), "the player started on the game's bundle");
            for (int i = 0; i < 100 && OrvixEngine::Application::get_loadedLevel() != kPlaySceneIndex; ++i)
                player.Frame(kFrame);
            for (int i = 0; i < 5; ++i)
                player.Frame(kFrame);
            Game::GameController* game = Game::SceneLoader::Get<Game::GameController>();
            Game::PlayerController* skater = game != nullptr ? game->player : nullptr;
            Game::TriggerEnterRelay* contacts = skater != nullptr ? skater->contactRelay : nullptr;
            OrvixEngine::GameObject* smash = OrvixEngine::Resources::Load<OrvixEngine::GameObject>(Tarmic::StringNewUTF8(GameTexts::kSmashPrefabPath));
            Check(contacts != nullptr && smash != nullptr && smash->GetComponent<OrvixEngine::ParticleSystem>() != nullptr,
                "the play scene's skater has its contact relay, and the smash is a particle system among the resources");
            if (contacts == nullptr || smash == nullptr)
                EndChild();
            Game::TutorialFlags::Instance()->SetDuelFlag(1);
            Game::TutorialFlags::Instance()->SetHintShown(1);
            Game::TutorialFlags::Instance()->SetFirstRunFlag(1);
            game->BeginRun();
            player.Frame(kFrame);
            // The reward has to be running before the contact is reported, as it is what makes the
            // skater smash the obstacle. The two frames up to the last checks use up little of the
            // 10 given here.
            skater->StartReward(10.0f);
            player.Frame(kFrame);
            // Read only after the frames above, since the skater may have moved in them.
            const Vector3 at = skater->transform()->GetPosition() + Vector3{ 1.0f, 0.0f, 0.0f };
            OrvixEngine::GameObject* obstacle = MakeBoxOnLayer("SmashedObstacle", Game::GameLayers::kContactTargets, at);
            // The kind is set before the contact is reported, so that the obstacle is already
            // marked as one when the relay passes it on.
            obstacle->AddComponent<Game::ContactTarget>()->kind = static_cast<int32_t>(Game::ContactKind::Obstacle);
            // Calls the relay directly with the obstacle's collider, so the contact comes at a
            // known moment and doesn't wait for the physics to find an overlap.
            contacts->OnTriggerEnter(obstacle->GetComponent<OrvixEngine::Collider>());
            player.Frame(kFrame);
            Game::EffectCopies* copies = nullptr;
            Check(Game::PrefabPool::Holds(smash) && Game::PrefabPool::Current()->pools->TryGetValue(smash->GetInstanceID(), copies) && copies->get_Count() > 0,
                "the smash preloads the smash burst into the scene's pool");
            if (copies == nullptr || copies->get_Count() == 0)
                EndChild();
            // The place is read from the obstacle itself after the smash, so the obstacle's object
            // must still exist then and must not have been moved.
            Check(copies->get_Item(0)->GetActiveSelf() && Near(copies->get_Item(0)->GetTransform()->GetPosition(), obstacle->GetTransform()->GetPosition()),
                "the burst shows where the obstacle stood");
            Check(!skater->IsKnockedDown() && !game->IsRunOver(), "the rewarded skater skates on");
            player.Quit();
            std::system(("rm -rf '" + bundle + "'").c_str());
            EndChild();
        }

        using RunEffectTest = ScenarioTest;

        TEST_F(RunEffectTest, TheRewardedSkaterOfThePlaySceneSmashesAnObstacleWithTheSmashBurst)
        {
            // The scenario runs in a child process, so the player, the tutorial flags and
            // s_Scenario that it changes don't reach the other tests. Only a normal exit with code
            // 0 passes; a crash, or a scenario that returns without exiting, fails the test.
            EXPECT_EXIT(SmashScenario(), testing::ExitedWithCode(0), "");
        }

        TEST_F(RunEffectTest, TheSkatersSprayComesFromTheScenesEffectPoolAndGoesBackWhenItStops)
        {
            EXPECT_EXIT(SkateSprayScenario(), testing::ExitedWithCode(0), "");
        }

        TEST_F(RunEffectTest, PickedUpCoinsLeaveTheirGlintsFromTheScenesEffectPool)
        {
            EXPECT_EXIT(PickUpGlintsScenario(), testing::ExitedWithCode(0), "");
        }
    }
}
