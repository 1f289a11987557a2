// A framed popup: the popup's image takes a rounded panel sprite with a navy border and a gold
// line inside it, drawn sliced so the corners keep their size whatever the popup's.
#pragma once

#include <vector>

class GameObject;
class Object;

// Frames the image on host; its colour still tints the panel's middle. False, logged, when the
// host has no image or the sprite cannot be made.
bool FramePopup(GameObject* host, std::vector<Object*>& assets);
