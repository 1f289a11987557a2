// The renderer-bounds slot.
#include "Runtime/Core/GameObject/RendererLocalBounds.h"

namespace
{
    // Null until a function is installed, and setting null again makes each query answer false;
    // outBounds is then left untouched.
    RendererLocalBoundsFunction s_RendererLocalBounds = nullptr;
}

void SetRendererLocalBoundsFunction(RendererLocalBoundsFunction function)
{
    s_RendererLocalBounds = function;
}

bool GetRendererLocalBounds(GameObject& gameObject, AABB& outBounds)
{
    return s_RendererLocalBounds != nullptr && s_RendererLocalBounds(gameObject, outBounds);
}
