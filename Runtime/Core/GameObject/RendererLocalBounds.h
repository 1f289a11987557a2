// The renderer's bounds in its game object's local space, for components that size themselves to
// what is drawn. The renderer module installs the answering function; without one no object has
// renderer bounds.
#pragma once

struct AABB;
class GameObject;

// False when the object has no renderer or its bounds are empty.
typedef bool (*RendererLocalBoundsFunction)(GameObject& gameObject, AABB& outBounds);

void SetRendererLocalBoundsFunction(RendererLocalBoundsFunction function);
bool GetRendererLocalBounds(GameObject& gameObject, AABB& outBounds);
