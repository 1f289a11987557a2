// The play scene's message banner: a dark strip with a white line, resting above the canvas's top
// edge, that slides down under the shield bar while it shows the shield's and the hint's messages.
#pragma once

class GameObject;
struct MenuContentTools;

namespace Game
{
    struct GameController;
}

// From the canvas's top edge: where the banner's strip rests hidden and its size; the banner slides
// it down by its fixed drop while it shows a message.
constexpr float kBannerRestY = 146.0f;
constexpr float kBannerWidth = 440.0f;
constexpr float kBannerHeight = 40.0f;

// Adds the banner below the canvas, under the windows (its strip lies beneath the play button, as
// the HUD panels do), and sets the controller's banner. Presses go through it. False, logged, when a
// part cannot be made or the canvas has no play button.
bool AddMessageBanner(const MenuContentTools& tools, GameObject& canvas, Game::GameController& controller);
