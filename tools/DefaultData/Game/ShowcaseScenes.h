// The effects showcase's data folder: five levels on the game's effect prefabs, each a ground of
// two looks with its collider under a camera and a sun. Level 0 holds the prefab cycler on the
// ground with its GUI row (drawn on the default GUI skin of the built-in resources); level 1 the
// children cycler that keeps its copies; level 2 the prefab cycler that places copies at heights by
// name; level 3 the labelled children cycler with its two GUI texts and the GUI-texture widgets
// for previous, next, ground, orbit and slow motion; level 4 the prefab pool preloading every
// effect (for scripts that show effects without making objects). The prefabs in a level stand
// inactive at the height of their name's prefix, and every particle system in them has a fixed
// seed, so a run on the same input draws the same frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum ShowcaseLevel
{
    kShowcaseCyclerLevel,
    kShowcaseGroupsLevel,
    kShowcaseMaterialsLevel,
    kShowcaseLabelsLevel,
    kShowcasePoolLevel,
};

// How many copies of each effect the pool level preloads.
constexpr int32_t kShowcasePoolCopies = 3;

// The camera of every level, looking at the ground's centre, its vertical field of view in degrees.
constexpr float kShowcaseCameraPosition[3] = { 0.0f, 7.0f, -9.0f };
constexpr float kShowcaseCameraTarget[3] = { 0.0f, 0.0f, 0.0f };
constexpr float kShowcaseCameraFieldOfView = 60.0f;
// The ground: a square this wide around the origin whose top is at y = 0.
constexpr float kShowcaseGroundWidth = 12.0f;

// The labelled level's widgets: each GUI texture's rectangle in pixels from the screen's bottom
// left, whatever the screen's size, and the message it sends to the cycler's object.
struct ShowcaseWidget
{
    const char* name;
    const char* message;
    // A toggle carries a label and a state; a button only sends.
    bool toggle;
    float x, y, width, height;
};
extern const ShowcaseWidget kShowcaseWidgets[5];

// The build list: the levels above, in build-index order.
const std::vector<std::string>& GetShowcaseSceneNames();

// Writes the folder: "mainData" with every stored global manager and level 0, the other levels,
// their shared-assets files and the built-in resource file, with the game's script classes loaded.
// False, logged, on the first step that fails.
bool WriteShowcaseDataFolder(const std::string& dataFolder);
