// Which transform of an animator's hierarchy plays the avatar skeleton's root: every transform at
// and below the animator is scored by how much of the skeleton its subtree holds, by path hashes
// (with a transform hierarchy) or by direct children's name hashes (without one).
#pragma once

#include <cstdint>
#include <vector>

class Transform;

namespace kinetra
{
    struct Skeleton;
}

// The best-scoring transform, an earlier one on a tie; null when nothing scores above 0.
Transform* FindSkeletonRoot(const kinetra::Skeleton& skeleton, const uint32_t* nameIDs, Transform& root, bool hasTransformHierarchy);
// Skeleton nodes found below node n under transform, state being the transform's running CRC.
int32_t MatchSkeletonHierarchy(Transform& transform, const kinetra::Skeleton& skeleton, uint32_t node, uint32_t state);
// The first child from start on (wrapping) whose path ID is id; its running CRC in outState.
Transform* FindChildByPathID(Transform& transform, uint32_t parentState, uint32_t id, uint32_t& outState, int32_t start);
// Pairs of a direct child and a name ID equal to the CRC-32 of that child's name.
int32_t CountChildNameMatches(Transform& transform, const kinetra::Skeleton& skeleton, const uint32_t* nameIDs);
// The running path CRC is the binding cache's AppendPathHash.
// The transform, then each child's subtree in child order.
void CollectTransformSubtree(Transform& transform, std::vector<Transform*>& out);
