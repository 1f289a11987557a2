/*
 * Builds an inactive carousel card whose CarouselItem fields point at the card's own child
 * objects, and offers two independent helpers, one that formats a vector and one that advances the
 * player frame by frame. No state is kept here between calls.
 */
#include "tests/Scripts/Game/Menus/MenuTestParts.h"

#include <cmath>
#include <cstdio>

#include "Scripts/Game/Menus/CarouselItem.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Graphics/Image.h"
#include "tests/Scripts/Game/SkaterFixture.h"

namespace GamePlayer
{
    OrvixEngine::GameObject* MakeCardPrefab(const char* name)
    {
        OrvixEngine::GameObject* card = NewObject(name, nullptr);
        // Switched off before the components are added, so that none of them starts on the prefab
        // itself.
        card->SetActive(false);
        card->AddComponent<OrvixEngine::RectTransform>();
        Game::CarouselItem* item = card->AddComponent<Game::CarouselItem>();
        item->portrait = AddGraphic<OrvixEngine::UI::Image>(NewObject("Portrait", card));
        item->kindTint = AddGraphic<OrvixEngine::UI::Image>(NewObject("Tint", card));
        item->variantBadge = AddGraphic<OrvixEngine::UI::Image>(NewObject("Badge", card));
        item->variantSprites = Game::SpriteArray::New(3);
        item->nameText = AddGraphic<OrvixEngine::UI::Text>(NewObject("Name", card));
        item->kindText = AddGraphic<OrvixEngine::UI::Text>(NewObject("Kind", card));
        item->variantText = AddGraphic<OrvixEngine::UI::Text>(NewObject("Variant", card));
        item->lockIcon = NewObject("Lock", card);
        item->cardControl = AddGraphic<OrvixEngine::UI::Image>(NewObject("Control", card));
        return card;
    }

    std::string DescribeVector(OrvixEngine::Vector3 v)
    {
        char text[96];
        std::snprintf(text, sizeof(text), "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
        return text;
    }

    void RunSeconds(Player& player, double seconds, double frame)
    {
        // Rounding matters because the division can land just below a whole number: 0.3 / 0.1
        // gives 2.9999999999999996, which a plain cast would cut to 2 frames instead of 3.
        const int frames = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < frames; ++i)
            player.Frame(frame);
    }
}
