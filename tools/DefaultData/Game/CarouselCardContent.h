// What the character card shows beyond its layout: one small badge sprite per variant (rookie, pro,
// star) and a padlock sprite for the lock, written with the play scene and handed, as outside
// objects, to the unlock screen's data file, whose card the unlock screen and the carousel copy.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/Color/ColorRGBA32.h"

class Object;
struct TarmicClass;
struct TarmicObject;

// The badges' colours by variant, a disc on a rim; the tests read the drawn cards by them.
struct CardBadgeColours
{
    ColorRGBA32 rim;
    ColorRGBA32 disc;
};
constexpr int kCardBadgeCount = 3;
extern const CardBadgeColours kCardBadgeColours[kCardBadgeCount];
// The padlock's body.
inline const ColorRGBA32 kCardLockBody(230, 180, 40, 255);

// The names the unlock screen's data file gives the sprites: the three badges by variant, then the
// padlock.
constexpr int kCarouselCardSpriteCount = kCardBadgeCount + 1;
extern const char* const kCarouselCardSprites[kCarouselCardSpriteCount];

// Draws the sprites into textures of the assets, in the names' order, each under its name in
// sprites. False, logged, when one cannot be made.
bool MakeCarouselCardSprites(std::vector<Object*>& assets, std::map<std::string, TarmicObject*>& sprites);
// Adds each sprite's name with the sprite's class, for reading the unlock screen's data file.
void AddCarouselCardSpriteClasses(std::map<std::string, TarmicClass*>& classes);
