// The character card's variant badges: one small sprite per variant (rookie, pro, star), written
// with the play scene and handed to the card the unlock screen and the carousel copy.
#pragma once

#include "Runtime/Core/Color/ColorRGBA32.h"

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

// Fills the controller's unlock screen's card with the three badges. False, logged, when the card
// is missing or a badge cannot be made.
bool AddCardBadges(const MenuContentTools& tools, Game::GameController& controller);
