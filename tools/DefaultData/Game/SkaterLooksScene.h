// The skater in two looks, for the golden image of the characters: a camera and two skaters side by
// side facing it, the left in the default blue skin without parts, the right in red with a helmet,
// a scarf and a stick. The shapes stand still (no sway) and draw unlit, so the frame is exact.
#pragma once

#include <string>

struct SkaterLook;

// The looks, left then right.
const SkaterLook& GetSkaterLook(int index);

// The default data folder with this scene as level 0. False, logged, when a part cannot be made or
// written.
bool WriteSkaterLooksDataFolder(const std::string& dataFolder);
