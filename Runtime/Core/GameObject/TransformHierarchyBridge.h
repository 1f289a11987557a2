// What game objects need of the transform hierarchy: parents, children and the hand-over of one
// transform's place to another. The transform code installs the hooks; until then every
// transform is a root without children.
#pragma once

#include <cstdint>

class Component;

// Any entry may be null.
struct TransformHierarchyHooks
{
    // The parent transform, or null for a root.
    Component* (*getParent)(Component& transform);
    int32_t (*getChildCount)(Component& transform);
    Component* (*getChild)(Component& transform, int32_t index);
    // Gives removed's parent link and children to kept; with convertingCopy also its local
    // position, rotation and scale. Called before removed leaves its game object's list.
    void (*mergeTransformInto)(Component& kept, Component& removed, bool convertingCopy);
};

void SetTransformHierarchyHooks(const TransformHierarchyHooks& hooks);
const TransformHierarchyHooks& GetTransformHierarchyHooks();

Component* GetParentTransform(Component& transform);
int32_t GetTransformChildCount(Component& transform);
Component* GetTransformChild(Component& transform, int32_t index);
