/*
 * Draws the card's three badges and its padlock and files each sprite under the name the unlock
 * screen's data uses for it. The same name table gives the sprites and their classes, so both maps
 * hold the same keys. The textures and sprites are collected in the caller's assets.
 */
#include "tools/DefaultData/Game/CarouselCardContent.h"

#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Scripts/Engine/Material.h"
#include "tools/DefaultData/Game/WindowContent.h"

const CardBadgeColours kCardBadgeColours[kCardBadgeCount] = {
    { ColorRGBA32(90, 170, 90, 255), ColorRGBA32(200, 240, 200, 255) },
    { ColorRGBA32(60, 110, 220, 255), ColorRGBA32(190, 215, 255, 255) },
    { ColorRGBA32(230, 170, 20, 255), ColorRGBA32(255, 240, 150, 255) },
};

// Entries 0 to 2 follow the variants of kCardBadgeColours and entry 3, at index kCardBadgeCount,
// is the padlock; changing the order would give sprites the wrong names.
const char* const kCarouselCardSprites[kCarouselCardSpriteCount] = { "badgeRookie", "badgePro", "badgeStar", "padlock" };

namespace
{
    const char* const kCardBadgeNames[kCardBadgeCount] = { "BadgeRookie", "BadgePro", "BadgeStar" };
    constexpr int32_t kLockPixels = 32;

    // A padlock on a clear ground: the grey shackle over the golden body with its dark keyhole.
    std::vector<ColorRGBA32> PadlockTexels()
    {
        const ColorRGBA32 clear(0, 0, 0, 0), shackle(200, 200, 210, 255), keyhole(40, 30, 20, 255);
        std::vector<ColorRGBA32> texels(size_t(kLockPixels * kLockPixels), clear);
        for (int32_t y = 0; y < kLockPixels; ++y)
            for (int32_t x = 0; x < kLockPixels; ++x)
            {
                // Distances are taken from texel centres, hence the 0.5. The shackle's ring is
                // centred on (16, 18) and the keyhole's disc on (16, 11).
                const float dx = x + 0.5f - 16.0f, dy = y + 0.5f - 18.0f;
                const float ring = dx * dx + dy * dy;
                const float hx = x + 0.5f - 16.0f, hy = y + 0.5f - 11.0f;
                ColorRGBA32& texel = texels[size_t(y * kLockPixels + x)];
                // Only the ring's half from row 18 up is drawn, where the body ends. Texel (8, 18)
                // has dx -7.5 and dy 0.5, so ring is 56.5, between 30.25 and 81, and becomes
                // shackle.
                if (y >= 18 && ring <= 9.0f * 9.0f && ring >= 5.5f * 5.5f)
                    texel = shackle;
                // The body covers columns 6 to 25 and rows 2 to 17; the keyhole is a disc joined
                // to a slot two texels wide in rows 5 to 10.
                if (x >= 6 && x < 26 && y >= 2 && y < 18)
                    texel = (hx * hx + hy * hy <= 2.5f * 2.5f || (x >= 15 && x < 17 && y >= 5 && y < 11)) ? keyhole : kCardLockBody;
            }
        return texels;
    }
}

// On a failure the sprites made so far stay in both the assets and the map, so the caller still
// has them to clean up.
bool MakeCarouselCardSprites(std::vector<Object*>& assets, std::map<std::string, TarmicObject*>& sprites)
{
    for (int i = 0; i < kCardBadgeCount; ++i)
    {
        OrvixEngine::Sprite* badge = MakeDiscSprite(assets, kCardBadgeNames[i], kCardBadgeColours[i].rim, kCardBadgeColours[i].disc);
        if (badge == nullptr)
        {
            ErrorString(std::string("The character card's badge ") + kCardBadgeNames[i] + " cannot be made");
            return false;
        }
        sprites[kCarouselCardSprites[i]] = badge;
    }
    OrvixEngine::Sprite* padlock = MakeTexelSprite(assets, "CardPadlock", PadlockTexels(), kLockPixels);
    if (padlock == nullptr)
    {
        ErrorString("The character card's padlock cannot be made");
        return false;
    }
    sprites[kCarouselCardSprites[kCardBadgeCount]] = padlock;
    return true;
}

void AddCarouselCardSpriteClasses(std::map<std::string, TarmicClass*>& classes)
{
    for (const char* name : kCarouselCardSprites)
        classes[name] = OrvixEngine::Sprite::Class();
}
