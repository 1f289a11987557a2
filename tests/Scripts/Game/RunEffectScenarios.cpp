// The run's effects in the play scene as the default data holds it: coins picked up by the
// controller leave the pick-up's glints where each coin was, copies handed out by the scene's
// effect pool in turn, so that pick-ups after the first make no new object.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Data/GameLayers.h"
#include "Scripts/Game/Effects/PrefabPool.h"
#include "Scripts/Game/Effects/RunEffects.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Play/SceneLoader.h"
#include "Scripts/Game/Rink/MovingSoundSource.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tests/Scripts/Game/RunChecks.h"
#include "tools/DefaultData/Game/GameScenes.h"

namespace GamePlayer
{
    namespace GameRun
    {
        std::string WriteGameBundle(const char* prefix);
    }

    namespace RunEffects
    {
        using OrvixEngine::Vector3;
        constexpr double kFrame = 1.0 / 30.0;

        bool Near(const Vector3& a, const Vector3& b) { return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f; }

        void PickUpGlintsScenario()
        {
            s_Scenario = Scenario::Skater;
            const std::string bundle = GameRun::WriteGameBundle("orvix-run-effects");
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
            Game::PrefabPool* pool = Game::PrefabPool::Current();
            OrvixEngine::GameObject* glints = OrvixEngine::Resources::Load<OrvixEngine::GameObject>(Tarmic::StringNewUTF8(GameTexts::kCoinEffectPath));
            Check(game != nullptr && pool != nullptr && pool->IsReady() && glints != nullptr, "the play scene runs with its effect pool, and the pick-up's effect is there");
            if (game == nullptr || pool == nullptr || glints == nullptr)
                EndChild();
            Check(!Game::PrefabPool::Holds(glints), "the pool holds no glints before the first pick-up");

            // The first coin: the pool takes the glints on, and its first copy shows where the coin was.
            const Vector3 first{ 12.0f, 0.5f, 2.0f };
            OrvixEngine::GameObject* coin = MakeBoxOnLayer("Coin", Game::GameLayers::kCoins, first);
            game->OnPickup(coin);
            Game::EffectCopies* copies = nullptr;
            Check(Game::PrefabPool::Holds(glints) && pool->pools->TryGetValue(glints->GetInstanceID(), copies) && copies->get_Count() == Game::kPooledRunEffectCopies,
                "the first pick-up preloads the glints into the pool");
            if (copies == nullptr || copies->get_Count() != Game::kPooledRunEffectCopies)
                EndChild();
            OrvixEngine::GameObject* shown = copies->get_Item(0);
            Check(!coin->GetActiveSelf() && shown->GetActiveSelf() && Near(shown->GetTransform()->GetPosition(), first), "the coin went and its glints show where it was");
            for (int32_t i = 1; i < copies->get_Count(); ++i)
                Check(!copies->get_Item(i)->GetActiveSelf(), "the other copies wait, inactive: " + std::to_string(i));

            // A pick-up for each copy in turn; the one after them takes the first copy again.
            Vector3 last = first;
            for (int32_t i = 1; i <= Game::kPooledRunEffectCopies; ++i)
            {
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
            int32_t waiting = 0;
            for (int32_t i = 0; i < copies->get_Count(); ++i)
                waiting += OrvixEngine::Object::IsNativeObjectAlive(copies->get_Item(i)) && !copies->get_Item(i)->GetActiveSelf() ? 1 : 0;
            Check(waiting == Game::kPooledRunEffectCopies, "the spent copies wait again: " + std::to_string(waiting));
            player.Quit();
            std::system(("rm -rf '" + bundle + "'").c_str());
            EndChild();
        }

        using RunEffectTest = ScenarioTest;

        TEST_F(RunEffectTest, PickedUpCoinsLeaveTheirGlintsFromTheScenesEffectPool)
        {
            EXPECT_EXIT(PickUpGlintsScenario(), testing::ExitedWithCode(0), "");
        }
    }
}
