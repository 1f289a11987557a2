#include "tools/DefaultData/Game/CarouselCardContent.h"

#include <string>
#include <vector>

#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Scripts/Game/Menus/CarouselItem.h"
#include "Scripts/Game/Menus/CharacterCarousel.h"
#include "Scripts/Game/Menus/CharacterUnlockScreen.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/UI/Graphics/Image.h"
#include "tools/DefaultData/Game/CharacterContent.h"
#include "tools/DefaultData/Game/MenuBuilder.h"
#include "tools/DefaultData/Game/MenuContent.h"
#include "tools/DefaultData/Game/SceneParts.h"
#include "tools/DefaultData/Game/WindowContent.h"
#include "tools/DefaultData/UISceneGraphics.h"

const CardBadgeColours kCardBadgeColours[kCardBadgeCount] = {
    { ColorRGBA32(90, 170, 90, 255), ColorRGBA32(200, 240, 200, 255) },
    { ColorRGBA32(60, 110, 220, 255), ColorRGBA32(190, 215, 255, 255) },
    { ColorRGBA32(230, 170, 20, 255), ColorRGBA32(255, 240, 150, 255) },
};

namespace
{
    const char* const kCardBadgeNames[kCardBadgeCount] = { "BadgeRookie", "BadgePro", "BadgeStar" };
    constexpr int32_t kLockPixels = 32;

    Game::CarouselItem* CarouselCardOf(Game::GameController& controller)
    {
        GameObject* screenHost = static_cast<GameObject*>(MenuKit::NativeOf(controller.unlockScreen));
        Game::CharacterUnlockScreen* screen = screenHost != nullptr ? SceneKit::ScriptBehaviourOf<Game::CharacterUnlockScreen>(*screenHost) : nullptr;
        GameObject* card = screen != nullptr ? static_cast<GameObject*>(MenuKit::NativeOf(screen->cardPrefab)) : nullptr;
        return card != nullptr ? SceneKit::ScriptBehaviourOf<Game::CarouselItem>(*card) : nullptr;
    }

    // The carousel's panel among the canvas's windows.
    GameObject* CarouselPanelBelow(GameObject& canvas)
    {
        Transform* canvasTransform = TransformOf(&canvas);
        for (int32_t i = 0; i < canvasTransform->GetChildrenCount(); ++i)
        {
            GameObject& window = canvasTransform->GetChild(i).GetGameObject();
            Game::CharacterCarousel* carousel = SceneKit::ScriptBehaviourOf<Game::CharacterCarousel>(window);
            Transform* panel = carousel != nullptr ? static_cast<Transform*>(MenuKit::NativeOf(carousel->panel)) : nullptr;
            if (panel != nullptr)
                return &panel->GetGameObject();
        }
        return nullptr;
    }

    // A padlock on a clear ground: the grey shackle over the golden body with its dark keyhole.
    std::vector<ColorRGBA32> PadlockTexels()
    {
        const ColorRGBA32 clear(0, 0, 0, 0), shackle(200, 200, 210, 255), keyhole(40, 30, 20, 255);
        std::vector<ColorRGBA32> texels(size_t(kLockPixels * kLockPixels), clear);
        for (int32_t y = 0; y < kLockPixels; ++y)
            for (int32_t x = 0; x < kLockPixels; ++x)
            {
                const float dx = x + 0.5f - 16.0f, dy = y + 0.5f - 18.0f;
                const float ring = dx * dx + dy * dy;
                const float hx = x + 0.5f - 16.0f, hy = y + 0.5f - 11.0f;
                ColorRGBA32& texel = texels[size_t(y * kLockPixels + x)];
                if (y >= 18 && ring <= 9.0f * 9.0f && ring >= 5.5f * 5.5f)
                    texel = shackle;
                if (x >= 6 && x < 26 && y >= 2 && y < 18)
                    texel = (hx * hx + hy * hy <= 2.5f * 2.5f || (x >= 15 && x < 17 && y >= 5 && y < 11)) ? keyhole : kCardLockBody;
            }
        return texels;
    }

    bool FailCarouselParts(const MenuContentTools& tools, const std::string& what)
    {
        tools.ok = false;
        ErrorString("The character card's parts cannot be made: " + what);
        return false;
    }
}

bool AddCarouselCardParts(const MenuContentTools& tools, GameObject& canvas, Game::GameController& controller)
{
    if (!tools.ok)
        return false;
    Game::CarouselItem* item = CarouselCardOf(controller);
    if (item == nullptr || item->variantSprites == nullptr || item->variantSprites->Length() != kCardBadgeCount || item->variantBadge == nullptr)
        return FailCarouselParts(tools, "the play scene has no card with three badge slots");
    GameObject* lockHost = static_cast<GameObject*>(MenuKit::NativeOf(item->lockIcon));
    OrvixEngine::UI::Image* lock = lockHost != nullptr ? SceneKit::ScriptBehaviourOf<OrvixEngine::UI::Image>(*lockHost) : nullptr;
    GameObject* panel = CarouselPanelBelow(canvas);
    if (lock == nullptr || panel == nullptr)
        return FailCarouselParts(tools, "the card's lock image or the carousel's panel is missing");
    // The sprites and their textures go with the scene's other assets, made or not.
    for (int i = 0; i < kCardBadgeCount; ++i)
    {
        OrvixEngine::Sprite* badge = MakeDiscSprite(tools.kit.assets, kCardBadgeNames[i], kCardBadgeColours[i].rim, kCardBadgeColours[i].disc);
        if (badge == nullptr)
            return FailCarouselParts(tools, std::string("the badge ") + kCardBadgeNames[i]);
        item->variantSprites->Data()[i] = badge;
    }
    OrvixEngine::Sprite* padlock = MakeTexelSprite(tools.kit.assets, "CardPadlock", PadlockTexels(), kLockPixels);
    if (padlock == nullptr)
        return FailCarouselParts(tools, "the padlock");
    lock->m_Sprite = padlock;
    // The badge and the lock show their sprites' own colours.
    item->variantBadge->m_Color = OrvixEngine::Color::Make(1.0f, 1.0f, 1.0f, 1.0f);
    lock->m_Color = OrvixEngine::Color::Make(1.0f, 1.0f, 1.0f, 1.0f);
    if (AddUIRectMask2D(*panel, tools.uiScripts) == nullptr)
        return FailCarouselParts(tools, "the carousel panel's clip");
    return true;
}
