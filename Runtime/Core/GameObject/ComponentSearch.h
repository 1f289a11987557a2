// Component searches that reach beyond one game object's list: script classes, parents and the
// main camera.
#pragma once

#include <cstdint>

class Component;
class GameObject;
class Object;

// For any class but the script behaviour class the derived search; for it, the first script
// behaviour whose script instance is of the script's class or a subclass (null when the script
// has no class).
Component* FindComponent(GameObject& gameObject, int32_t classID, Object* script);
// From the game object's transform up the parent chain: the first exact component of the class.
Component* FindComponentInParentsExact(GameObject& gameObject, int32_t classID);
// The enabled camera of the first active game object tagged "MainCamera" (tag 5), or null.
Component* FindMainCamera();
