// The game's own rink under the fixed clock: the level builder and the piece factory on the rink
// pieces and the level layout the default data writes, laid out ahead of a skater gliding 500 m (a
// distance index of 500) at the paces a run goes at. No main piece follows itself on the track, on
// the first play or a later one, whenever in the session the run starts. The hazard piece's slider,
// coming at a skater in its lane, touches it whatever the frame they meet in.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Classes/HostOptions.h"
#include "Platform/Tarmic/ClassLibrary/DateTime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/Managers/GlobalRandom.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Game/Play/TriggerRelays.h"
#include "Scripts/Game/Rink/HazardProps.h"
#include "Scripts/Game/Rink/LevelBuilder.h"
#include "Scripts/Game/Rink/LevelPiece.h"
#include "Scripts/Game/Rink/PieceFactory.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"

namespace GamePlayer
{
    namespace RinkRun
    {
        constexpr double kFrame = 1.0 / 30.0;
        // The date the game's host settings start the script layer's clock at.
        const char* const kFixedDate = "2026-01-05";

        // The fixed clock as the player program sets it: the fixed date, moving on with the player's
        // game clock.
        struct FixedClock
        {
            static inline int64_t s_StartTicks = 0;
            static inline const double* s_Seconds = nullptr;

            static int64_t Ticks() { return FixedClockTicks(s_StartTicks, s_Seconds != nullptr ? *s_Seconds : 0.0); }
            static int64_t Offset(int64_t) { return 0; }

            static bool Install(const BatchModePlayer& player)
            {
                static const Tarmic::DateTimeClock s_Clock = { &Ticks, &Offset };
                std::string error;
                if (!ReadClockStartDate({ { "ClockStartDate", kFixedDate } }, s_StartTicks, error))
                    return false;
                s_Seconds = &player.gameSeconds;
                Tarmic::SetDateTimeClock(&s_Clock);
                FixGlobalRandomSeed(FixedClockSeedSeconds(s_StartTicks));
                return true;
            }
        };

        std::string NameOf(OrvixEngine::Object* object) { return object != nullptr ? Tarmic::StringToUTF8(object->GetName()) : "<none>"; }

        OrvixEngine::GameObject* NewObject(const char* name)
        {
            OrvixEngine::GameObject* object = static_cast<OrvixEngine::GameObject*>(Tarmic::ObjectNew(OrvixEngine::GameObject::Class()));
            object->ConstructNamed(Tarmic::StringNewUTF8(name));
            return object;
        }

        struct RunCase
        {
            const char* what;
            int32_t playCount;
            // Seconds of the session gone before the run starts, and the skater's pace.
            double startsAfter;
            float unitsPerSecond;
        };

        // The main track's pieces in the order they were laid, as the builder handed them out.
        std::vector<std::string> LayRun(Player& player, const RunCase& c, const std::set<std::string>& mainNames, float& reached)
        {
            Game::SaveData::Instance()->SetPlayCount(c.playCount);
            Game::SaveData::Instance()->SetLevelSetting(0);
            while (player.gameSeconds < c.startsAfter)
                player.Frame(kFrame);
            Game::LevelBuilder* builder = Game::LevelBuilder::Instance();
            builder->Setup();
            OrvixEngine::GameObject* skater = NewObject("Skater");
            Game::PlayerController* controller = skater->AddComponent<Game::PlayerController>();
            controller->SetEnabled(false);
            OrvixEngine::GameObject* rink = NewObject("Rink");
            builder->player = controller;
            builder->root = rink->GetTransform();
            std::vector<std::string> laid;
            std::set<TarmicObject*> onTrack;
            const float step = c.unitsPerSecond * static_cast<float>(kFrame);
            float x = 0.0f;
            for (int32_t frame = 0; controller->distanceIndex < 500; ++frame)
            {
                x = step * static_cast<float>(frame);
                skater->GetTransform()->SetPosition(OrvixEngine::Vector3{ x, 0.0f, 0.0f });
                controller->distanceIndex = static_cast<int32_t>(std::nearbyint(x / controller->forwardStep));
                player.Frame(kFrame);
                Game::PieceList* pieces = builder->Pieces();
                std::set<TarmicObject*> now;
                // The builder appends the main track's pieces of a frame before the side tracks'.
                for (int32_t i = 0; i < pieces->get_Count(); ++i)
                {
                    Game::LevelPiece* piece = pieces->get_Item(i);
                    now.insert(piece);
                    // The first-run piece is a fresh copy each time, named as copies are.
                    std::string name = NameOf(piece->gameObject());
                    const size_t copy = name.find(GameTexts::kCloneSuffix);
                    if (copy != std::string::npos)
                        name.erase(copy);
                    if (onTrack.count(piece) == 0 && mainNames.count(name) != 0)
                        laid.push_back(name);
                }
                onTrack = now;
            }
            reached = x;
            // The pieces go back to the pool, as a run's end leaves them for the next.
            Game::PieceFactory* factory = Game::PieceFactory::SpawnPersistent();
            for (TarmicObject* piece : onTrack)
                factory->Recycle(static_cast<Game::LevelPiece*>(piece)->gameObject());
            OrvixEngine::Object::Destroy(skater);
            OrvixEngine::Object::Destroy(rink);
            player.Frame(kFrame);
            return laid;
        }

        void NoPieceTwiceScenario()
        {
            s_Scenario = Scenario::Skater;
            StartChild("orvix-rink-run", true);
            Player player;
            Check(FixedClock::Install(player), "the fixed clock is set");
            StartOrEnd(player);
            Game::LevelBuilder::Instance()->LoadLayout();
            Game::PieceFactory* factory = Game::PieceFactory::SpawnPersistent();
            Check(factory != nullptr, "the factory comes from the game's prefab");
            if (factory == nullptr)
                EndChild();
            std::set<std::string> mainNames = { "FirstRun" };
            Tarmic::Array<OrvixEngine::GameObject*>* mainSet = factory->mainSet;
            for (uint32_t i = 0; mainSet != nullptr && i < mainSet->Length(); ++i)
                mainNames.insert(NameOf(mainSet->Data()[i]));
            Check(mainNames.size() > 20, "the game's main pieces load: " + std::to_string(mainNames.size() - 1));

            // The paces of a run: a skater barely kept going, a steady one, one at full speed.
            const RunCase cases[] = {
                { "a first play at a steady pace", 0, 0.0, 12.0f },
                { "a later play at a steady pace", 1, 0.0, 12.0f },
                { "a later play kept slow", 3, 40.0, 7.0f },
                { "a later play at full speed", 2, 95.0, 20.0f },
                { "a later play late in the session", 6, 400.0, 14.0f },
            };
            for (const RunCase& c : cases)
            {
                float reached = 0.0f;
                const std::vector<std::string> laid = LayRun(player, c, mainNames, reached);
                std::string repeats;
                std::map<std::string, int> met;
                for (size_t i = 0; i < laid.size(); ++i)
                {
                    ++met[laid[i]];
                    if (i > 0 && laid[i] == laid[i - 1])
                        repeats += " " + laid[i] + " (pieces " + std::to_string(i) + " and " + std::to_string(i + 1) + ")";
                }
                std::string order;
                for (const std::string& name : laid)
                    order += " " + name;
                Check(reached >= 998.0f && !laid.empty(), std::string(c.what) + ": the skater glides 500 m");
                Check(repeats.empty(), std::string(c.what) + ": no piece twice in a row; repeated:" + repeats + "\nthe track:" + order);
                // Many pieces, not two taking turns.
                Check(met.size() >= 15, std::string(c.what) + ": " + std::to_string(met.size()) + " different pieces in " + std::to_string(laid.size()));
            }
            EndChild();
        }

        // The game's skater, its behaviours off, glides along the middle lane at a run's full pace
        // toward the game's hazard piece, laid at offsets a tenth of what both close in a frame
        // apart, so that their meeting falls at every point of a frame. Each time the slider's
        // contact reaches the skater's relay once, at the latest two frames after they met.
        void SliderMeetsTheSkaterScenario()
        {
            s_Scenario = Scenario::Skater;
            StartChild("orvix-rink-slider", true);
            Player player;
            Check(FixedClock::Install(player), "the fixed clock is set");
            StartOrEnd(player);
            OrvixEngine::GameObject* skaterPrefab = OrvixEngine::Resources::Load<OrvixEngine::GameObject>(Tarmic::StringNewUTF8(GameTexts::kSkaterPrefabPath));
            Game::PieceFactory* factory = Game::PieceFactory::SpawnPersistent();
            OrvixEngine::GameObject* hazard = nullptr;
            for (uint32_t i = 0; factory != nullptr && factory->mainSet != nullptr && i < factory->mainSet->Length(); ++i)
                if (NameOf(factory->mainSet->Data()[i]) == "Hazard")
                    hazard = factory->mainSet->Data()[i];
            Check(skaterPrefab != nullptr && hazard != nullptr, "the game's skater and its hazard piece load");
            if (skaterPrefab == nullptr || hazard == nullptr)
                EndChild();
            // The skater at a run's top speed, a little over 0.65 units a frame.
            constexpr float kPace = 20.0f;
            static int s_Contacts = 0;
            static float s_ContactGap = 0.0f;
            static OrvixEngine::GameObject* s_Skater = nullptr;
            Tarmic::Array<Game::RandomSpinner*>* sliders = hazard->GetComponentsInChildren<Game::RandomSpinner>(true);
            Check(sliders != nullptr && sliders->Length() == 1, "the hazard piece holds one slider");
            if (sliders == nullptr || sliders->Length() != 1)
                EndChild();
            std::string missed;
            // At the game's 30 frames a second the slider can step over the skater between two
            // physics steps; at 60 some frames run no physics step, where a passing must not be
            // told twice.
            for (const double frameSeconds : { kFrame, kFrame / 2.0 })
            {
                const float closing = (kPace + sliders->Data()[0]->slideSpeed) * static_cast<float>(frameSeconds);
                for (int phase = 0; phase < 10; ++phase)
                {
                    s_Skater = static_cast<OrvixEngine::GameObject*>(OrvixEngine::Object::Instantiate(skaterPrefab));
                    s_Skater->GetComponent<Game::PlayerController>()->SetEnabled(false);
                    Game::TriggerEnterRelay* contacts = s_Skater->GetComponentInChildren<Game::TriggerEnterRelay>();
                    s_Contacts = 0;
                    s_ContactGap = 0.0f;
                    contacts->AddHandler(Game::TriggerEnterHandler::FromLambda([](OrvixEngine::Collider* other) {
                        if (other->GetComponent<Game::RandomSpinner>() == nullptr)
                            return;
                        ++s_Contacts;
                        s_ContactGap = other->transform()->GetPosition().x - s_Skater->GetTransform()->GetPosition().x;
                    }));
                    OrvixEngine::GameObject* piece = factory->Spawn(0, 0, 0, hazard);
                    piece->GetTransform()->SetPosition(OrvixEngine::Vector3{ 30.0f + closing * static_cast<float>(phase) / 10.0f, 0.0f, 0.0f });
                    float x = 0.0f;
                    for (double t = 0.0; t < 2.0; t += frameSeconds)
                    {
                        s_Skater->GetTransform()->SetPosition(OrvixEngine::Vector3{ x, 0.0f, 0.0f });
                        player.Frame(frameSeconds);
                        x += kPace * static_cast<float>(frameSeconds);
                    }
                    if (s_Contacts != 1 || s_ContactGap < -2.0f * closing - 1.0f)
                        missed += " at " + std::to_string(std::lround(1.0 / frameSeconds)) + " frames a second, phase " + std::to_string(phase) + ": " +
                            std::to_string(s_Contacts) + " contacts, the slider " + std::to_string(s_ContactGap) + " ahead;";
                    factory->Recycle(piece);
                    OrvixEngine::Object::Destroy(s_Skater);
                    player.Frame(frameSeconds);
                }
            }
            Check(missed.empty(), "the slider touches the skater in its lane once at every phase of a frame:" + missed);
            EndChild();
        }

        using RinkRunScenarios = ScenarioTest;

        TEST_F(RinkRunScenarios, TheHazardsSliderTouchesASkaterInItsLaneAtEveryPhaseOfAFrame)
        {
            EXPECT_EXIT(SliderMeetsTheSkaterScenario(), testing::ExitedWithCode(0), "");
        }

        TEST_F(RinkRunScenarios, FiveHundredMetresOfTheGamesRinkMeetNoPieceTwiceInARow)
        {
            EXPECT_EXIT(NoPieceTwiceScenario(), testing::ExitedWithCode(0), "");
        }
    }
}
