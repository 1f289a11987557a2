/*
 * Draws one disc sprite per variant and stores the sprites in the card prefab that the play
 * scene's unlock screen refers to. The card is reached from the controller through the script
 * references, and its slots are checked before any sprite is drawn. The sprites belong to the
 * kit's assets, while the card only refers to them.
 */
#include "tools/DefaultData/Game/CardBadgeContent.h"

#include <string>
#include <vector>

#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Scripts/Game/Menus/CarouselItem.h"
#include "Scripts/Game/Menus/CharacterUnlockScreen.h"
#include "Scripts/Game/Play/GameController.h"
#include "tools/DefaultData/Game/CharacterContent.h"
#include "tools/DefaultData/Game/MenuBuilder.h"
#include "tools/DefaultData/Game/MenuContent.h"
#include "tools/DefaultData/Game/SceneParts.h"
#include "tools/DefaultData/Game/WindowContent.h"

// Indexed by variant, in step with kCardBadgeNames and the card's variantSprites slots.
const CardBadgeColours kCardBadgeColours[kCardBadgeCount] = {
    { ColorRGBA32(90, 170, 90, 255), ColorRGBA32(200, 240, 200, 255) },
    { ColorRGBA32(60, 110, 220, 255), ColorRGBA32(190, 215, 255, 255) },
    { ColorRGBA32(230, 170, 20, 255), ColorRGBA32(255, 240, 150, 255) },
};

namespace
{
    const char* const kCardBadgeNames[kCardBadgeCount] = { "BadgeRookie", "BadgePro", "BadgeStar" };

    // Goes from the controller to the unlock screen's object, its script, the card prefab and the
    // card's script. A null at any step gives null, so the caller needs one check for the whole
    // chain.
    Game::CarouselItem* BadgeCardOf(Game::GameController& controller)
    {
        GameObject* screenHost = static_cast<GameObject*>(MenuKit::NativeOf(controller.unlockScreen));
        Game::CharacterUnlockScreen* screen = screenHost != nullptr ? SceneKit::ScriptBehaviourOf<Game::CharacterUnlockScreen>(*screenHost) : nullptr;
        GameObject* card = screen != nullptr ? static_cast<GameObject*>(MenuKit::NativeOf(screen->cardPrefab)) : nullptr;
        return card != nullptr ? SceneKit::ScriptBehaviourOf<Game::CarouselItem>(*card) : nullptr;
    }
}

bool AddCardBadges(const MenuContentTools& tools, Game::GameController& controller)
{
    // An earlier failure in the tools counts as a missing card, so nothing is drawn for a scene
    // that is already lost.
    Game::CarouselItem* item = tools.ok ? BadgeCardOf(controller) : nullptr;
    // The slot count must match exactly, because the loop below writes through Data() by index.
    if (item == nullptr || item->variantSprites == nullptr || item->variantSprites->Length() != kCardBadgeCount || item->variantBadge == nullptr)
    {
        tools.ok = false;
        ErrorString("The character card's badges cannot be made: the play scene has no card with three badge slots");
        return false;
    }
    for (int i = 0; i < kCardBadgeCount; ++i)
    {
        // The sprite and its texture go with the scene's other assets, made or not.
        std::vector<Object*> made;
        OrvixEngine::Sprite* badge = MakeDiscSprite(made, kCardBadgeNames[i], kCardBadgeColours[i].rim, kCardBadgeColours[i].disc);
        tools.kit.assets.insert(tools.kit.assets.end(), made.begin(), made.end());
        if (badge == nullptr)
        {
            tools.ok = false;
            ErrorString(std::string("The character card's badge ") + kCardBadgeNames[i] + " cannot be made");
            return false;
        }
        // Filled one by one: if a later badge fails, the earlier slots keep theirs.
        item->variantSprites->Data()[i] = badge;
    }
    // The badge shows its sprite's own colours.
    item->variantBadge->m_Color = OrvixEngine::Color::Make(1.0f, 1.0f, 1.0f, 1.0f);
    return true;
}
