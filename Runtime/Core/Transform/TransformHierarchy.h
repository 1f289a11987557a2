// What game objects ask of the transform tree: parents, children and the hand-over of one
// transform's place to another. A component that is not a transform is a root without children.
#pragma once

#include <cstdint>
#include <vector>

class Component;

// The parent transform, or null for a root.
Component* GetParentTransform(Component& transform);
int32_t GetTransformChildCount(Component& transform);
Component* GetTransformChild(Component& transform, int32_t index);
// Gives removed's parent link and children to kept; with convertingCopy also its local position,
// rotation and scale. Called before removed leaves its game object's list.
void MergeTransformInto(Component& kept, Component& removed, bool convertingCopy);
// Before a loaded transform that a merge removed is destroyed: any other transform whose loaded links
// still name it as a child or as the parent (links that disagree with the removed one's own, which
// the merge follows) lets go of it, so no check that comes later meets a freed transform.
void ReleaseLoadedLinksTo(Component& removed);
// After every object of a load checked its own links: mends what the loaded transforms' links still
// hold that no walk of the hierarchy may meet (a loop of parents, a child listed twice or by a
// transform that is not its parent, a child that is not its game object's transform), each break
// with one error naming the objects. Walks of a mended hierarchy reach every game object once.
void RepairLoadedHierarchyLinks(const std::vector<Component*>& transforms);
