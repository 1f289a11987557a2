// Object.Destroy and Object.DestroyImmediate as scripts call them.
#pragma once

#include <cstdint>

class Object;

// Nothing for an ID without a live object. A delay of 0 or less first disables the object when it is
// a behaviour, or every behaviour of a game object and of its direct children's game objects (so
// OnDisable runs now); the destruction itself is a delayed call, so the object is gone at the next
// delayed-call pass and other scripts still see it this frame.
void DestroyObjectDelayed(int32_t instanceID, float delay);

// Destroys the object now; the script's flag is not passed on.
void DestroyImmediate(Object* object, bool allowDestroyingAssets);
