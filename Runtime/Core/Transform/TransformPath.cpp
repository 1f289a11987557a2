// Finding transforms by name path, and the path of a transform below an ancestor.
#include "Runtime/Core/Transform/Transform.h"

#include <cstring>

#include "Runtime/Core/GameObject/GameObject.h"

namespace
{
    // Paths like "../../.." or "a//a//a" nest one call per segment; deeper than this gives up.
    constexpr int kMaxPathNesting = 2000;
    // Shared by the whole search, so a path that re-enters through FindByPath at a doubled slash
    // keeps counting instead of starting again at zero.
    int s_PathNesting = 0;

    // Counts one live call of FindRelativeTransformWithPath. The destructor lowers the count on
    // every return path, and copying is barred because a copy would lower it twice.
    struct NestingScope
    {
        NestingScope() { ++s_PathNesting; }
        ~NestingScope() { --s_PathNesting; }
        NestingScope(const NestingScope&) = delete;
        NestingScope& operator=(const NestingScope&) = delete;
    };

    // The segment is not null-terminated, so the lengths must agree before the bytes are compared:
    // "Arm" does not match the first three characters of "Army".
    bool NameEquals(const Transform& transform, const char* segment, size_t length)
    {
        const GameObject* owner = transform.GetGameObjectPtr();
        if (owner == nullptr)
            return false;
        const char* name = owner->GetName();
        return name != nullptr && std::strlen(name) == length && std::memcmp(name, segment, length) == 0;
    }

    // Tagged game objects first, then untagged ones, each list from its head.
    Transform* FindByPathRoots(const char* path, bool rootsOnly)
    {
        ActiveGameObjectLists lists = GetActiveGameObjectLists();
        for (GameObjectList* list : { lists.tagged, lists.untagged })
        {
            if (list == nullptr)
                continue;
            for (GameObjectList::Node* node = list->First(); node != list->End(); node = node->GetNext())
                if (Transform* found = Transform::MatchRootPath(path, *node->GetData(), rootsOnly))
                    return found;
        }
        return nullptr;
    }
}

Transform* Transform::FindByPath(const char* path)
{
    if (path == nullptr)
        return nullptr;
    // A leading slash limits the first segment to transforms without a parent; otherwise any
    // listed game object may match it.
    bool rootsOnly = path[0] == '/';
    if (rootsOnly)
        ++path;
    if (path[0] == '\0')
        return nullptr;
    return FindByPathRoots(path, rootsOnly);
}

Transform* Transform::MatchRootPath(const char* path, GameObject& gameObject, bool rootsOnly)
{
    if (path == nullptr)
        return nullptr;
    const char* name = gameObject.GetName();
    size_t length = name != nullptr ? std::strlen(name) : 0;
    // Equal first characters prove that path[length] is readable. That character must end the
    // segment: for the name "Arm", "Arm/Hand" passes and "Army/Hand" fails on 'y'.
    if (std::strncmp(path, name != nullptr ? name : "", length) != 0 || (path[length] != '/' && path[length] != '\0'))
        return nullptr;
    Transform* transform = AsTransform(gameObject.GetTransformPtr());
    if (transform == nullptr || (rootsOnly && transform->GetParent() != nullptr))
        return nullptr;
    const char* rest = path + length;
    if (*rest == '/')
        ++rest;
    if (*rest == '\0')
        return transform;
    return FindRelativeTransformWithPath(*transform, rest, true);
}

Transform* Transform::FindRelativeTransformWithPath(Transform& transform, const char* path, bool activeOnly)
{
    NestingScope nesting;
    // The 2000th nested call still runs and the 2001st returns null, which callers treat as not
    // found.
    if (s_PathNesting > kMaxPathNesting || path == nullptr)
        return nullptr;
    if (path[0] == '\0')
        return &transform;
    // Only a whole ".." segment climbs to the parent; a name such as "..x" falls through to the
    // child search.
    if (path[0] == '.' && path[1] == '.')
    {
        if (path[2] == '\0')
            return transform.GetParent();
        if (path[2] == '/')
        {
            Transform* parent = transform.GetParent();
            return parent != nullptr ? FindRelativeTransformWithPath(*parent, path + 3, false) : nullptr;
        }
    }
    if (path[0] == '/')
        return FindByPath(path);

    const char* slash = std::strchr(path, '/');
    size_t length = slash != nullptr ? static_cast<size_t>(slash - path) : std::strlen(path);
    const std::vector<Transform*>& children = transform.GetChildren();
    for (size_t i = 0; i < children.size(); ++i)
    {
        Transform& child = *children[i];
        // Only MatchRootPath asks for this filter, so it covers the direct children of the matched
        // transform; deeper levels pass false and also find inactive objects.
        if (activeOnly && (child.GetGameObjectPtr() == nullptr || !child.GetGameObject().IsActiveInHierarchy()))
            continue;
        if (!NameEquals(child, path, length))
            continue;
        if (slash == nullptr)
            return &child;
        // Siblings may share a name, so a failed subtree moves on to the next match.
        if (Transform* found = FindRelativeTransformWithPath(child, slash + 1, false))
            return found;
    }
    return nullptr;
}

// Builds the path from the leaf upwards, leaving the ancestor out: Root/Arm/Hand below Root grows
// from "Hand" to "Arm/Hand". The ancestor itself gives an empty path, and one that is not on the
// parent chain gives the path from the root.
std::string Transform::CalculateTransformPath(const Transform& transform, const Transform* ancestor)
{
    std::string path;
    bool first = true;
    for (const Transform* t = &transform; t != nullptr && t != ancestor; t = t->GetParent())
    {
        const char* name = t->GetGameObjectPtr() != nullptr ? t->GetGameObject().GetName() : "";
        path = first ? std::string(name) : std::string(name) + "/" + path;
        first = false;
    }
    return path;
}
