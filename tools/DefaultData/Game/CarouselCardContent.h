// What the character card and the carousel show beyond their layout: one small badge sprite per
// variant (rookie, pro, star) and a padlock sprite for the lock, written with the play scene and
// handed to the card the unlock screen and the carousel copy; and the carousel's panel clipping
// the strip, so that cards passing its edges do not spill over the window's shade.
#pragma once

#include "Runtime/Core/Color/ColorRGBA32.h"

class GameObject;
struct MenuContentTools;

namespace Game
{
    struct GameController;
}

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

// Fills the controller's unlock screen's card with the badges and the padlock, and clips the
// carousel's panel below the canvas. False, logged, when the card, the carousel or a sprite
// cannot be found or made.
bool AddCarouselCardParts(const MenuContentTools& tools, GameObject& canvas, Game::GameController& controller);
