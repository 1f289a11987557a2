// The engine side of the script Canvas, CanvasGroup, CanvasRenderer and RectTransformUtility
// classes' internal calls.
#pragma once

#include <cstdint>

#include "Scripts/Engine/UIInternalCallTables.h"

namespace UIBindings
{
    // Declares the functions behind the script UI classes, grouped by the class they serve. Where
    // there is a receiver it comes first as self, and the utilities at the end take none.
    // Structures passed in come by reference, and results come back either by value or through a
    // reference the caller supplies. Script lists arrive as plain TarmicObject pointers, so their
    // element types are checked at run time.
    OrvixEngine::RenderMode CanvasGetRenderMode(OrvixEngine::Canvas* self);
    bool CanvasGetIsRootCanvas(OrvixEngine::Canvas* self);
    OrvixEngine::Camera* CanvasGetWorldCamera(OrvixEngine::Canvas* self);
    // The rectangle is an output only: its previous contents are overwritten.
    void CanvasGetPixelRect(OrvixEngine::Canvas* self, OrvixEngine::Rect& rect);
    float CanvasGetScaleFactor(OrvixEngine::Canvas* self);
    // Stored on the root canvas of self, so a call on a nested canvas changes the root's factor.
    void CanvasSetScaleFactor(OrvixEngine::Canvas* self, float value);
    float CanvasGetReferencePixelsPerUnit(OrvixEngine::Canvas* self);
    // Goes to the root canvas too, unlike the sorting setters below, which change self.
    void CanvasSetReferencePixelsPerUnit(OrvixEngine::Canvas* self, float value);
    bool CanvasGetPixelPerfect(OrvixEngine::Canvas* self);
    int32_t CanvasGetRenderOrder(OrvixEngine::Canvas* self);
    bool CanvasGetOverrideSorting(OrvixEngine::Canvas* self);
    void CanvasSetOverrideSorting(OrvixEngine::Canvas* self, bool value);
    int32_t CanvasGetSortingOrder(OrvixEngine::Canvas* self);
    void CanvasSetSortingOrder(OrvixEngine::Canvas* self, int32_t value);
    int32_t CanvasGetSortingLayerID(OrvixEngine::Canvas* self);
    void CanvasSetSortingLayerID(OrvixEngine::Canvas* self, int32_t value);
    OrvixEngine::Material* GetDefaultCanvasMaterial();

    float GroupGetAlpha(OrvixEngine::CanvasGroup* self);
    void GroupSetAlpha(OrvixEngine::CanvasGroup* self, float value);
    bool GroupGetInteractable(OrvixEngine::CanvasGroup* self);
    bool GroupGetBlocksRaycasts(OrvixEngine::CanvasGroup* self);
    bool GroupGetIgnoreParentGroups(OrvixEngine::CanvasGroup* self);

    // The colour is only read, although the reference is not const.
    void RendererSetColor(OrvixEngine::CanvasRenderer* self, OrvixEngine::Color& color);
    OrvixEngine::Color RendererGetColor(OrvixEngine::CanvasRenderer* self);
    void RendererEnableRectClipping(OrvixEngine::CanvasRenderer* self, OrvixEngine::Rect& rect);
    void RendererDisableRectClipping(OrvixEngine::CanvasRenderer* self);
    void RendererSetHasPopInstruction(OrvixEngine::CanvasRenderer* self, bool value);
    int32_t RendererGetMaterialCount(OrvixEngine::CanvasRenderer* self);
    // A negative count raises ArgumentException and changes nothing.
    void RendererSetMaterialCount(OrvixEngine::CanvasRenderer* self, int32_t count);
    // A null or destroyed material is passed to the renderer as none.
    void RendererSetMaterial(OrvixEngine::CanvasRenderer* self, OrvixEngine::Material* material, int32_t index);
    // Refuses a negative count in the same way as RendererSetMaterialCount.
    void RendererSetPopMaterialCount(OrvixEngine::CanvasRenderer* self, int32_t count);
    void RendererSetPopMaterial(OrvixEngine::CanvasRenderer* self, OrvixEngine::Material* material, int32_t index);
    // Null or a destroyed texture counts as none; RendererSetMesh treats its mesh the same way.
    void RendererSetTexture(OrvixEngine::CanvasRenderer* self, OrvixEngine::Texture* texture);
    void RendererSetMesh(OrvixEngine::CanvasRenderer* self, OrvixEngine::Mesh* mesh);
    void RendererClear(OrvixEngine::CanvasRenderer* self);
    // The lists arrive untyped; each must be the list of its stream's element type, else
    // ArgumentException before anything is written.
    void SplitUIVertexStreams(TarmicObject* verts, TarmicObject* positions, TarmicObject* colors, TarmicObject* uv0S, TarmicObject* uv1S,
        TarmicObject* normals, TarmicObject* tangents);
    // Reads only the number of vertices and writes 0, 1, 2 and so on, one index for each.
    void SplitIndexStream(TarmicObject* verts, TarmicObject* indices);
    // An index outside any attribute list raises IndexOutOfRangeException; nothing is written.
    void CreateUIVertexStream(TarmicObject* verts, TarmicObject* positions, TarmicObject* colors, TarmicObject* uv0S, TarmicObject* uv1S,
        TarmicObject* normals, TarmicObject* tangents, TarmicObject* indices);
    bool RendererGetCull(OrvixEngine::CanvasRenderer* self);
    void RendererSetCull(OrvixEngine::CanvasRenderer* self, bool value);
    int32_t RendererGetAbsoluteDepth(OrvixEngine::CanvasRenderer* self);
    bool RendererGetHasMoved(OrvixEngine::CanvasRenderer* self);

    // Both rect and camera may be null or destroyed, and are then passed on as none.
    bool RectangleContainsScreenPoint(OrvixEngine::RectTransform* rect, OrvixEngine::Vector2& screenPoint, OrvixEngine::Camera* camera);
    // The answer comes back through result, and point is left alone unless the caller passes the
    // same variable for both.
    void PixelAdjustPoint(OrvixEngine::Vector2& point, OrvixEngine::Transform* element, OrvixEngine::Canvas* canvas,
        OrvixEngine::Vector2& result);
    // Returns the adjusted rectangle by value; the transform and the canvas may each be none.
    OrvixEngine::Rect PixelAdjustRect(OrvixEngine::RectTransform* rect, OrvixEngine::Canvas* canvas);
}
