// The UI classes' registration.
#include "Runtime/UI/UIModule.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace UI
{
// Passes the registry three class IDs with pointers to their static functions. CanvasGroup is
// registered beside the renderer and the canvas, with null in the last place, where the other two
// pass their CleanupClass.
void RegisterUIClasses(ClassRegistry& registry)
{
    registry.RegisterClassCallback(CanvasRenderer::kClassID, &CanvasRenderer::RegisterClass, &CanvasRenderer::InitializeClass, nullptr,
        &CanvasRenderer::CleanupClass);
    registry.RegisterClassCallback(Canvas::kClassID, &Canvas::RegisterClass, &Canvas::InitializeClass, nullptr, &Canvas::CleanupClass);
    registry.RegisterClassCallback(CanvasGroup::kClassID, &CanvasGroup::RegisterClass, &CanvasGroup::InitializeClass, nullptr, nullptr);
}
} // namespace UI
