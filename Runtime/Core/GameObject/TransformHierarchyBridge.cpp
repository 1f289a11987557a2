// The installed transform-hierarchy hooks and their null-safe wrappers.
#include "Runtime/Core/GameObject/TransformHierarchyBridge.h"

namespace
{
    TransformHierarchyHooks s_Hooks = {};
}

void SetTransformHierarchyHooks(const TransformHierarchyHooks& hooks)
{
    s_Hooks = hooks;
}

const TransformHierarchyHooks& GetTransformHierarchyHooks()
{
    return s_Hooks;
}

Component* GetParentTransform(Component& transform)
{
    return s_Hooks.getParent != nullptr ? s_Hooks.getParent(transform) : nullptr;
}

int32_t GetTransformChildCount(Component& transform)
{
    return s_Hooks.getChildCount != nullptr ? s_Hooks.getChildCount(transform) : 0;
}

Component* GetTransformChild(Component& transform, int32_t index)
{
    return s_Hooks.getChild != nullptr ? s_Hooks.getChild(transform, index) : nullptr;
}
