// The play scene's HUD panels on its canvas: the shield bar under the distance, the captions under
// the two read-outs, the speed gauge over the right control, the friend's profile on the left, the flying coins' panel with its coin, the hint bubble with its frame, caption and four
// shades, and a bobbing pointer on each hint panel. Each slide-out panel sits in a holder of its
// own, so that the local origin it is shown at is its place on the screen; they rest hidden. The
// best distance's link over the offers, and the confirmation dialog with its second button.
#pragma once

#include <vector>

class GameObject;
class Object;

namespace OrvixEngine
{
    struct Sprite;
}

namespace Game
{
    struct GameController;
    struct HintPanel;
}

struct MenuContentTools;

// The name of the play button the HUD panels go under.
constexpr const char* kHudPanelsBelow = "PlayButton";
// The gauge: this many pips, one marker below the first speed band and one per band.
constexpr int kGaugePipCount = 10;
// From the canvas's top-left corner: where the friend's profile rests shown.
constexpr float kProfileX = 16.0f;
constexpr float kProfileY = -138.0f;
constexpr float kProfileWidth = 200.0f;
constexpr float kProfileHeight = 44.0f;
// From the canvas's top edge: the middle of the shield bar, and its size.
constexpr float kShieldBarY = -171.0f;
constexpr float kShieldBarWidth = 180.0f;
constexpr float kShieldBarHeight = 22.0f;
// Above the right control's top edge: the gauge's right end from the canvas's right edge, and its
// middle's height.
constexpr float kGaugeRight = 16.0f;
constexpr float kGaugeRise = 14.0f;

// Adds the panels below the canvas, under the play button that lies over the HUD and under the
// windows (the coins fly to the counter; the gauge reads the controller's player's speed bands),
// the confirmation dialog over everything, and gives each hint panel its pointer; sets the
// controller's panel fields. False, logged, when a part cannot be made.
bool AddHudContent(const MenuContentTools& tools, GameObject& canvas, Game::GameController& controller, GameObject& coinCounter, Game::HintPanel* const (&hints)[2]);

// The on-screen controls' pictures, drawn into textures of the assets: a rounded plate that slices
// to a control's size, and an arrow pointing left and one pointing right to stand on it. False,
// logged, when one cannot be made.
struct ControlSprites
{
    OrvixEngine::Sprite* plate = nullptr;
    OrvixEngine::Sprite* arrows[2] = {};
};
bool MakeControlSprites(std::vector<Object*>& assets, ControlSprites& sprites);
