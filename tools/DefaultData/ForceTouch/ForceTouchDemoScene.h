// The force-touch demo as level 0: an orthographic camera carrying the demo, its overlay and the
// marker spawner, a sprite filling the camera's view, and the marker prefab, a circle sprite kept
// inactive in the scene.
#pragma once

#include <string>

// The light grey the full-screen sprite shows and the circle's ring; the circle's inside is dark blue.
constexpr unsigned char kForceTouchDemoBackground[3] = { 200, 200, 200 };
constexpr unsigned char kForceTouchDemoMarker[3] = { 30, 60, 160 };
// The camera's orthographic size, and the marker circle's diameter in world units at scale 1.
constexpr float kForceTouchDemoOrthographicSize = 5.0f;
constexpr float kForceTouchDemoMarkerSize = 2.0f;

// The whole data folder; the file system and the engine's tool classes must exist. False, logged,
// when a part cannot be made or written.
bool WriteForceTouchDemoDataFolder(const std::string& dataFolder);
