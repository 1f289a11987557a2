// Level 0's animated object: "Skater", a four-bone generic character to the left of the cube whose
// animator (generic avatar, one state looping a clip) swings its first bone, which carries a small
// copy of the cube's mesh and material, so consecutive frames differ where it moves.
#pragma once

#include <vector>

class GameObject;
class Object;

// The character's root goes to roots, its avatar, controller and clip to assets. False, logged,
// when it cannot be made; what was made is in the lists for the level's destruction.
bool AddAnimatedObject(GameObject* cube, std::vector<GameObject*>& roots, std::vector<Object*>& assets);
