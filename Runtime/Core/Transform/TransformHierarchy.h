// What game objects ask of the transform tree: parents, children and the hand-over of one
// transform's place to another. A component that is not a transform is a root without children.
#pragma once

#include <cstdint>

class Component;

// The parent transform, or null for a root.
Component* GetParentTransform(Component& transform);
int32_t GetTransformChildCount(Component& transform);
Component* GetTransformChild(Component& transform, int32_t index);
// Gives removed's parent link and children to kept; with convertingCopy also its local position,
// rotation and scale. Called before removed leaves its game object's list.
void MergeTransformInto(Component& kept, Component& removed, bool convertingCopy);
