// What the builder writes for the run's celebrations and the overlay, loaded from the bundled
// resources in the headless player: the placer's celebrations clear themselves away, and the
// overlay's pieces swap their start and end sprites while its message draws in a font.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Effects/EffectLifeCycle.h"
#include "Scripts/Game/Menus/PopupPanel.h"
#include "Scripts/Game/Rink/PrefabPlacer.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Graphics/Image.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tools/DefaultData/Game/EffectContent.h"

namespace GamePlayer
{
    namespace ContentChecks
    {
        using ScriptObject = OrvixEngine::GameObject;

        constexpr double kFrame = 1.0 / 30.0;

        void Run(Player& player, double seconds)
        {
            for (double t = 0.0; t < seconds; t += kFrame)
                player.Frame(kFrame);
        }

        // The formations' prefabs: each a drawn particle effect that goes once spent, so sixteen
        // placements leave the placer empty.
        void CelebrationScenario(Player& player)
        {
            ScriptObject* prefab = OrvixEngine::Resources::Load<ScriptObject>(Tarmic::StringNewUTF8(kCelebrationPlacerPath));
            Check(prefab != nullptr, "the celebration placer is among the resources");
            if (prefab == nullptr)
                return;
            ScriptObject* host = OrvixEngine::CastTo<ScriptObject>(OrvixEngine::Object::Instantiate(prefab));
            Game::PrefabPlacer* placer = host->GetComponent<Game::PrefabPlacer>();
            Check(placer != nullptr && Game::PrefabPlacer::Instance() == placer && placer->prefabs != nullptr && placer->prefabs->Length() == 3,
                "the placer wakes as the instance with its three celebrations");
            if (placer == nullptr || placer->prefabs == nullptr)
                return;
            std::set<std::string> names;
            for (uint32_t i = 0; i < placer->prefabs->Length(); ++i)
            {
                ScriptObject* celebration = placer->prefabs->Data()[i];
                OrvixEngine::Renderer* renderer = celebration != nullptr ? celebration->GetComponent<OrvixEngine::Renderer>() : nullptr;
                Check(celebration != nullptr && celebration->GetComponent<OrvixEngine::ParticleSystem>() != nullptr &&
                        celebration->GetComponent<Game::AutoDestructParticles>() != nullptr && renderer != nullptr && renderer->get_sharedMaterial() != nullptr,
                    "celebration " + std::to_string(i) + " is a drawn particle effect that removes itself");
                const std::string name = celebration != nullptr ? Tarmic::StringToUTF8(celebration->GetName()) : "";
                names.insert(name);
                const std::string path = std::string(kCelebrationFolder) + "/" + name;
                Check(celebration != nullptr && OrvixEngine::Resources::Load<ScriptObject>(Tarmic::StringNewUTF8(path.c_str())) == celebration,
                    "the placer lists the celebration found at \"" + path + "\"");
            }
            Check(names.size() == 3, "the three celebrations differ");
            for (int i = 0; i < 16; ++i)
            {
                placer->Place(placer->RandomPrefab(), OrvixEngine::Vector3{ static_cast<float>(i % 5) * 1.5f - 3.0f, 1.0f, 2.0f });
                Run(player, 0.375);
            }
            Check(host->GetTransform()->GetChildCount() < 16, "the first placements are already spent while the formation is placed");
            Run(player, 4.0);
            Check(host->GetTransform()->GetChildCount() == 0, "four seconds after the last placement nothing of the formation is left: " +
                    std::to_string(host->GetTransform()->GetChildCount()));
            OrvixEngine::Object::Destroy(host);
            player.Frame(kFrame);
        }

        OrvixEngine::Sprite* Shown(ScriptObject* piece)
        {
            OrvixEngine::UI::Image* image = piece != nullptr ? piece->GetComponent<OrvixEngine::UI::Image>() : nullptr;
            return image != nullptr ? image->get_activeSprite() : nullptr;
        }

        void OverlayContentScenario(Player& player)
        {
            Game::PopupPanel* panel = Game::PopupPanel::LoadPersistentPrefab();
            Check(panel != nullptr, "the overlay loads from its prefab");
            if (panel == nullptr)
                return;
            OrvixEngine::Sprite* sprites[4] = { panel->centreSpriteStart, panel->centreSpriteEnd, panel->badgeSpriteStart, panel->badgeSpriteEnd };
            std::set<OrvixEngine::Sprite*> distinct;
            for (OrvixEngine::Sprite* sprite : sprites)
            {
                Check(sprite != nullptr && sprite->get_texture() != nullptr && sprite->get_rect().m_Width > 0.0f, "every sequence sprite has its texture");
                distinct.insert(sprite);
            }
            Check(distinct.size() == 4, "the start and end sprites are four pictures");
            OrvixEngine::UI::Text* message = panel->messageText;
            Check(message != nullptr && message->get_font() != nullptr && message->get_fontSize() > 0, "the message text draws in a font of its own size");
            Check(Shown(panel->leftPiece) != nullptr && Shown(panel->rightPiece) != nullptr, "the side pieces show a sprite");

            panel->Init();
            Check(Shown(panel->centrePiece) == panel->centreSpriteStart && Shown(panel->badgePiece) == panel->badgeSpriteStart,
                "after Init the centre and badge pieces show their start sprites");
            panel->Show(0.0f, 0.0f, 0.0f, 1.0f, true, 0.5f, 0.0f, true, nullptr);
            Run(player, 1.1);
            Check(Shown(panel->centrePiece) == panel->centreSpriteStart, "the sequence keeps the start sprite until the pieces have moved");
            Run(player, 0.3);
            Check(Shown(panel->centrePiece) == panel->centreSpriteEnd && Shown(panel->badgePiece) == panel->badgeSpriteEnd,
                "the sequence swaps both pieces to their end sprites");
            Run(player, 3.0);
            panel->Show(0.0f, 0.0f, 0.0f, 1.0f, false, 0.2f, 0.0f, false, nullptr);
            Check(Shown(panel->centrePiece) == panel->centreSpriteStart && Shown(panel->badgePiece) == panel->badgeSpriteStart,
                "a fade-in puts the start sprites back");
            Run(player, 0.3);
        }

        void ContentScenario()
        {
            s_Scenario = Scenario::BundledResources;
            StartChild("orvix-game-content", true);
            Player player;
            StartOrEnd(player);
            CelebrationScenario(player);
            OverlayContentScenario(player);
            EndChild();
        }

        using ContentScenarios = ScenarioTest;

        TEST_F(ContentScenarios, CelebrationsClearThemselvesAndTheOverlaySwapsItsSpritesUnderAFont)
        {
            EXPECT_EXIT(ContentScenario(), testing::ExitedWithCode(0), "");
        }
    }
}
