// The installed transform-hierarchy hooks and their null-safe wrappers.
#include "Runtime/Core/GameObject/TransformHierarchyBridge.h"

namespace
{
    // Copies the hooks into one process-wide table, which the wrappers read afresh on each call.
    // mergeTransformInto has no wrapper here, so code that reaches it through
    // GetTransformHierarchyHooks has to test it for null itself.
    TransformHierarchyHooks s_TransformHierarchyHooks = {};
}

void SetTransformHierarchyHooks(const TransformHierarchyHooks& hooks)
{
    s_TransformHierarchyHooks = hooks;
}

const TransformHierarchyHooks& GetTransformHierarchyHooks()
{
    return s_TransformHierarchyHooks;
}

Component* GetParentTransform(Component& transform)
{
    return s_TransformHierarchyHooks.getParent != nullptr ? s_TransformHierarchyHooks.getParent(transform) : nullptr;
}

int32_t GetTransformChildCount(Component& transform)
{
    return s_TransformHierarchyHooks.getChildCount != nullptr ? s_TransformHierarchyHooks.getChildCount(transform) : 0;
}

Component* GetTransformChild(Component& transform, int32_t index)
{
    // The index is handed on without a range check here.
    return s_TransformHierarchyHooks.getChild != nullptr ? s_TransformHierarchyHooks.getChild(transform, index) : nullptr;
}
