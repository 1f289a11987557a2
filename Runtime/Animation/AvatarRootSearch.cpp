// The avatar root search: names are hashed on the fly, one CRC step per byte, no path text built.
#include "Runtime/Animation/AvatarRootSearch.h"

#include <cstring>

#include "Runtime/AnimationBindings/GenericAnimationBindingCache.h"
#include "Runtime/Kinetra/Skeleton.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/Crc32.h"

namespace
{
    // Scores transforms against a skeleton to find the one that stands for its root.
    // FindSkeletonRoot gathers the subtree and rates each candidate, either by walking skeleton
    // and transforms in parallel with a running path CRC, or by comparing the names of direct
    // children. The path CRC starts fresh at each candidate, so the candidate's own name is not
    // part of any hashed path. Missing names count as empty text, so hashing never meets a null
    // pointer.
    const char* NameOf(const Transform& transform)
    {
        const GameObject* gameObject = transform.GetGameObjectPtr();
        const char* name = gameObject != nullptr ? gameObject->GetName() : nullptr;
        return name != nullptr ? name : "";
    }
}

void CollectTransformSubtree(Transform& transform, std::vector<Transform*>& out)
{
    out.push_back(&transform);
    for (int32_t i = 0; i < transform.GetChildrenCount(); ++i)
        CollectTransformSubtree(transform.GetChild(i), out);
}

Transform* FindChildByPathID(Transform& transform, uint32_t parentState, uint32_t id, uint32_t& outState, int32_t start)
{
    const int32_t count = transform.GetChildrenCount();
    for (int32_t i = 0; i < count; ++i)
    {
        // The search begins at start and wraps: with 4 children and start 1 the order is 1, 2, 3,
        // 0. Without children the loop does not run, so there is no modulo by zero.
        Transform& child = transform.GetChild((start + i) % count);
        const uint32_t state = AppendPathHash(parentState, NameOf(child));
        if (Crc32Finish(state) == id)
        {
            // The unfinished CRC is handed back, since only that can be extended with the names of
            // deeper children.
            outState = state;
            return &child;
        }
    }
    return nullptr;
}

int32_t MatchSkeletonHierarchy(Transform& transform, const kinetra::Skeleton& skeleton, uint32_t node, uint32_t state)
{
    if (node >= skeleton.m_Count)
        return 0;
    int32_t matched = 0;
    int32_t score = 0;
    const kinetra::Node* nodes = skeleton.m_Node.Get();
    const uint32_t* ids = skeleton.m_ID.Get();
    // Starting at node relies on children being stored after their parent in the skeleton.
    for (uint32_t j = node; j < skeleton.m_Count; ++j)
    {
        if (nodes[j].m_ParentId != static_cast<int32_t>(node))
            continue;
        uint32_t childState = 0;
        // The number of matches so far is the starting child, so siblings in skeleton order are
        // found at the first try.
        Transform* child = FindChildByPathID(transform, state, ids[j], childState, matched);
        if (child == nullptr)
            continue;
        // One point for the child plus those below it; a missing child also forfeits its whole
        // branch. The starting transform itself earns nothing.
        score += 1 + MatchSkeletonHierarchy(*child, skeleton, j, childState);
        matched += 1;
    }
    return score;
}

int32_t CountChildNameMatches(Transform& transform, const kinetra::Skeleton& skeleton, const uint32_t* nameIDs)
{
    if (nameIDs == nullptr)
        return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < transform.GetChildrenCount(); ++i)
    {
        const char* name = NameOf(transform.GetChild(i));
        const uint32_t hash = Crc32(name, std::strlen(name));
        // Every equal pair counts, so two children with the same name both score.
        for (uint32_t n = 0; n < skeleton.m_Count; ++n)
            count += nameIDs[n] == hash ? 1 : 0;
    }
    return count;
}

Transform* FindSkeletonRoot(const kinetra::Skeleton& skeleton, const uint32_t* nameIDs, Transform& root, bool hasTransformHierarchy)
{
    std::vector<Transform*> candidates;
    candidates.reserve(size_t(skeleton.m_Count) * 2);
    CollectTransformSubtree(root, candidates);
    int32_t best = 0;
    Transform* result = nullptr;
    const size_t count = candidates.size();
    for (size_t i = 0; i < count; ++i)
    {
        const int32_t score = hasTransformHierarchy ? MatchSkeletonHierarchy(*candidates[i], skeleton, 0, Crc32Init())
                                                    : CountChildNameMatches(*candidates[i], skeleton, nameIDs);
        // The strict comparison keeps the earlier candidate on a tie, and parents are collected
        // before their descendants.
        if (score > best)
        {
            best = score;
            result = candidates[i];
        }
        // No later candidate can beat a score as high as the candidates still to come.
        if (size_t(best) >= count - i - 1)
            break;
    }
    return result;
}
