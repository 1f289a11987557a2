// Explicit destruction of objects and game-object hierarchies, the check that a component may be
// removed, and the hierarchy path and description texts used in messages.
#pragma once

#include <string>

class Object;
class Component;
class GameObject;

// Null does nothing. Refusals are logged errors; nothing is destroyed then.
void DestroyObjectImmediately(Object* object, bool skipDependencyCheck = false);

// False when the component is not attached, is the transform, or is the last of its kind that
// another component on the game object requires; error then holds the reason (empty for the first).
bool CanRemoveComponent(Component& component, std::string* error);

// Deactivates, tells every component, detaches the root and hands the hierarchy to the batch deleter.
void DestroyGameObjectHierarchy(GameObject& gameObject);

// Names from the root down to the object's game object, joined by "/"; empty for other objects.
std::string GetHierarchyPath(Object* object);
// "Scene hierarchy path \"a/b\"", or empty when there is no path.
std::string GetSceneHierarchyPathText(Object* object);
// "name (OrvixEngine.ClassName)", or the script class for script behaviours; "null" for none.
std::string GetObjectDescription(Object* object);
