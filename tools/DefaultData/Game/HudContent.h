// The play scene's HUD panels on its canvas, described by the HUD panels' data file: the shield bar
// under the distance, the captions under the two read-outs, the speed gauge over the right control,
// the friend's profile on the left, the flying coins' panel with its coin, the hint bubble with its
// frame, caption and four shades, the best distance's link over the offers, and the confirmation
// dialog with its second button; and a bobbing pointer on each hint panel (the hint pointer's data
// file). Each slide-out panel sits in a holder of its own, so that the local origin it is shown at is
// its place on the screen; they rest hidden.
#pragma once

#include <string>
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

// The name of the play button the HUD panels go under (the data file's panels stand before it).
constexpr const char* kHudPanelsBelow = "PlayButton";
// The gauge: this many pips, one marker below the first speed band and one per band.
constexpr int kGaugePipCount = 10;

// The data files of the HUD's panels and of a hint's pointer.
std::string GetHudPanelsDataPath();
std::string GetHintPointerDataPath();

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
