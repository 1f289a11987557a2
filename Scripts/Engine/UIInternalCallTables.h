// The UI module's internal calls (Canvas, CanvasGroup, CanvasRenderer, RectTransformUtility), one
// row each, in the form of InternalCallTables.h, which joins them into the whole table. The stream
// calls take their lists untyped: the engine checks each list's element type before it writes.
#pragma once

#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasGroup.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Texture.h"

// Holds the UI calls as macro lists that produce nothing on their own: each list hands its rows to
// the ROW macro passed in, so one list can be expanded in several ways. A row gives an identifier,
// Instance or Static, the script class, the script method, the native function, its return type
// and then its parameter types. Rows have no separators, so ROW must supply its own punctuation,
// and it must accept an empty parameter list, as GetDefaultCanvasMaterial has none. The last macro
// chains the four lists together.
#define ORVIX_CANVAS_INTERNAL_CALLS(ROW) \
    ROW(Canvas_get_renderMode, Instance, "OrvixEngine.Canvas", "get_renderMode", UIBindings::CanvasGetRenderMode, RenderMode, Canvas*) \
    ROW(Canvas_get_isRootCanvas, Instance, "OrvixEngine.Canvas", "get_isRootCanvas", UIBindings::CanvasGetIsRootCanvas, bool, Canvas*) \
    ROW(Canvas_get_worldCamera, Instance, "OrvixEngine.Canvas", "get_worldCamera", UIBindings::CanvasGetWorldCamera, Camera*, Canvas*) \
    ROW(Canvas_INTERNAL_get_pixelRect, Instance, "OrvixEngine.Canvas", "INTERNAL_get_pixelRect", UIBindings::CanvasGetPixelRect, void, \
        Canvas*, Rect&) \
    ROW(Canvas_get_scaleFactor, Instance, "OrvixEngine.Canvas", "get_scaleFactor", UIBindings::CanvasGetScaleFactor, float, Canvas*) \
    ROW(Canvas_set_scaleFactor, Instance, "OrvixEngine.Canvas", "set_scaleFactor", UIBindings::CanvasSetScaleFactor, void, Canvas*, float) \
    ROW(Canvas_get_referencePixelsPerUnit, Instance, "OrvixEngine.Canvas", "get_referencePixelsPerUnit", \
        UIBindings::CanvasGetReferencePixelsPerUnit, float, Canvas*) \
    ROW(Canvas_set_referencePixelsPerUnit, Instance, "OrvixEngine.Canvas", "set_referencePixelsPerUnit", \
        UIBindings::CanvasSetReferencePixelsPerUnit, void, Canvas*, float) \
    ROW(Canvas_get_pixelPerfect, Instance, "OrvixEngine.Canvas", "get_pixelPerfect", UIBindings::CanvasGetPixelPerfect, bool, Canvas*) \
    ROW(Canvas_get_renderOrder, Instance, "OrvixEngine.Canvas", "get_renderOrder", UIBindings::CanvasGetRenderOrder, int32_t, Canvas*) \
    ROW(Canvas_get_overrideSorting, Instance, "OrvixEngine.Canvas", "get_overrideSorting", UIBindings::CanvasGetOverrideSorting, bool, \
        Canvas*) \
    ROW(Canvas_set_overrideSorting, Instance, "OrvixEngine.Canvas", "set_overrideSorting", UIBindings::CanvasSetOverrideSorting, void, \
        Canvas*, bool) \
    ROW(Canvas_get_sortingOrder, Instance, "OrvixEngine.Canvas", "get_sortingOrder", UIBindings::CanvasGetSortingOrder, int32_t, Canvas*) \
    ROW(Canvas_set_sortingOrder, Instance, "OrvixEngine.Canvas", "set_sortingOrder", UIBindings::CanvasSetSortingOrder, void, Canvas*, \
        int32_t) \
    ROW(Canvas_get_sortingLayerID, Instance, "OrvixEngine.Canvas", "get_sortingLayerID", UIBindings::CanvasGetSortingLayerID, int32_t, \
        Canvas*) \
    ROW(Canvas_set_sortingLayerID, Instance, "OrvixEngine.Canvas", "set_sortingLayerID", UIBindings::CanvasSetSortingLayerID, void, \
        Canvas*, int32_t) \
    ROW(Canvas_GetDefaultCanvasMaterial, Static, "OrvixEngine.Canvas", "GetDefaultCanvasMaterial", UIBindings::GetDefaultCanvasMaterial, \
        Material*)

// Only alpha can be written through this list; the other three properties have a getter row and no
// setter. Each row is Instance, so its first parameter is the CanvasGroup the call acts on, and a
// setter puts the new value after it. The two name strings are plain literals that the compiler
// can't check against the script class, whereas a wrong UIBindings name fails to compile once ROW
// uses it. Don't put a // comment between rows: the backslashes join the lines first, so the
// comment would swallow all the rows below it.
#define ORVIX_CANVASGROUP_INTERNAL_CALLS(ROW) \
    ROW(CanvasGroup_get_alpha, Instance, "OrvixEngine.CanvasGroup", "get_alpha", UIBindings::GroupGetAlpha, float, CanvasGroup*) \
    ROW(CanvasGroup_set_alpha, Instance, "OrvixEngine.CanvasGroup", "set_alpha", UIBindings::GroupSetAlpha, void, CanvasGroup*, float) \
    ROW(CanvasGroup_get_interactable, Instance, "OrvixEngine.CanvasGroup", "get_interactable", UIBindings::GroupGetInteractable, bool, \
        CanvasGroup*) \
    ROW(CanvasGroup_get_blocksRaycasts, Instance, "OrvixEngine.CanvasGroup", "get_blocksRaycasts", UIBindings::GroupGetBlocksRaycasts, \
        bool, CanvasGroup*) \
    ROW(CanvasGroup_get_ignoreParentGroups, Instance, "OrvixEngine.CanvasGroup", "get_ignoreParentGroups", \
        UIBindings::GroupGetIgnoreParentGroups, bool, CanvasGroup*)

// Static rows whose script name starts with INTERNAL_CALL_ still take the renderer, but as an
// ordinary first argument, with the struct behind it passed by reference: SetColor takes
// CanvasRenderer*, Color&. GetColor is an Instance row and returns its Color by value, so the two
// forms can't be swapped freely. The stream rows are Static and have no renderer at all. They take
// seven, two and eight TarmicObject pointers, and as these all have one type, the compiler won't
// notice lists given in the wrong order. Keep the order equal to that of the native function.
#define ORVIX_CANVASRENDERER_INTERNAL_CALLS(ROW) \
    ROW(CanvasRenderer_SetColor, Static, "OrvixEngine.CanvasRenderer", "INTERNAL_CALL_SetColor", UIBindings::RendererSetColor, void, \
        CanvasRenderer*, Color&) \
    ROW(CanvasRenderer_GetColor, Instance, "OrvixEngine.CanvasRenderer", "GetColor", UIBindings::RendererGetColor, Color, CanvasRenderer*) \
    ROW(CanvasRenderer_EnableRectClipping, Static, "OrvixEngine.CanvasRenderer", "INTERNAL_CALL_EnableRectClipping", \
        UIBindings::RendererEnableRectClipping, void, CanvasRenderer*, Rect&) \
    ROW(CanvasRenderer_DisableRectClipping, Instance, "OrvixEngine.CanvasRenderer", "DisableRectClipping", \
        UIBindings::RendererDisableRectClipping, void, CanvasRenderer*) \
    ROW(CanvasRenderer_set_hasPopInstruction, Instance, "OrvixEngine.CanvasRenderer", "set_hasPopInstruction", \
        UIBindings::RendererSetHasPopInstruction, void, CanvasRenderer*, bool) \
    ROW(CanvasRenderer_get_materialCount, Instance, "OrvixEngine.CanvasRenderer", "get_materialCount", \
        UIBindings::RendererGetMaterialCount, int32_t, CanvasRenderer*) \
    ROW(CanvasRenderer_set_materialCount, Instance, "OrvixEngine.CanvasRenderer", "set_materialCount", \
        UIBindings::RendererSetMaterialCount, void, CanvasRenderer*, int32_t) \
    ROW(CanvasRenderer_SetMaterial, Instance, "OrvixEngine.CanvasRenderer", "SetMaterial", UIBindings::RendererSetMaterial, void, \
        CanvasRenderer*, Material*, int32_t) \
    ROW(CanvasRenderer_set_popMaterialCount, Instance, "OrvixEngine.CanvasRenderer", "set_popMaterialCount", \
        UIBindings::RendererSetPopMaterialCount, void, CanvasRenderer*, int32_t) \
    ROW(CanvasRenderer_SetPopMaterial, Instance, "OrvixEngine.CanvasRenderer", "SetPopMaterial", UIBindings::RendererSetPopMaterial, \
        void, CanvasRenderer*, Material*, int32_t) \
    ROW(CanvasRenderer_SetTexture, Instance, "OrvixEngine.CanvasRenderer", "SetTexture", UIBindings::RendererSetTexture, void, \
        CanvasRenderer*, Texture*) \
    ROW(CanvasRenderer_SetMesh, Instance, "OrvixEngine.CanvasRenderer", "SetMesh", UIBindings::RendererSetMesh, void, CanvasRenderer*, \
        Mesh*) \
    ROW(CanvasRenderer_Clear, Instance, "OrvixEngine.CanvasRenderer", "Clear", UIBindings::RendererClear, void, CanvasRenderer*) \
    ROW(CanvasRenderer_SplitUIVertexStreamsInternal, Static, "OrvixEngine.CanvasRenderer", "SplitUIVertexStreamsInternal", \
        UIBindings::SplitUIVertexStreams, void, TarmicObject*, TarmicObject*, TarmicObject*, TarmicObject*, TarmicObject*, TarmicObject*, \
        TarmicObject*) \
    ROW(CanvasRenderer_SplitIndiciesStreamsInternal, Static, "OrvixEngine.CanvasRenderer", "SplitIndiciesStreamsInternal", \
        UIBindings::SplitIndexStream, void, TarmicObject*, TarmicObject*) \
    ROW(CanvasRenderer_CreateUIVertexStreamInternal, Static, "OrvixEngine.CanvasRenderer", "CreateUIVertexStreamInternal", \
        UIBindings::CreateUIVertexStream, void, TarmicObject*, TarmicObject*, TarmicObject*, TarmicObject*, TarmicObject*, TarmicObject*, \
        TarmicObject*, TarmicObject*) \
    ROW(CanvasRenderer_get_cull, Instance, "OrvixEngine.CanvasRenderer", "get_cull", UIBindings::RendererGetCull, bool, CanvasRenderer*) \
    ROW(CanvasRenderer_set_cull, Instance, "OrvixEngine.CanvasRenderer", "set_cull", UIBindings::RendererSetCull, void, CanvasRenderer*, \
        bool) \
    ROW(CanvasRenderer_get_absoluteDepth, Instance, "OrvixEngine.CanvasRenderer", "get_absoluteDepth", \
        UIBindings::RendererGetAbsoluteDepth, int32_t, CanvasRenderer*) \
    ROW(CanvasRenderer_get_hasMoved, Instance, "OrvixEngine.CanvasRenderer", "get_hasMoved", UIBindings::RendererGetHasMoved, bool, \
        CanvasRenderer*)

// These calls belong to no object, so all three rows are Static and every input is an explicit
// argument. PixelAdjustPoint returns void and has a Vector2 reference at each end of its
// parameters, with the Transform and Canvas between them; both references have the same type, so
// exchanging them would still compile. PixelAdjustRect returns its Rect by value instead, and its
// script name carries no INTERNAL_CALL_ prefix. The return type and the references in a row must
// match the native function exactly, since they describe how the result travels back.
#define ORVIX_RECTTRANSFORMUTILITY_INTERNAL_CALLS(ROW) \
    ROW(RectTransformUtility_RectangleContainsScreenPoint, Static, "OrvixEngine.RectTransformUtility", \
        "INTERNAL_CALL_RectangleContainsScreenPoint", UIBindings::RectangleContainsScreenPoint, bool, RectTransform*, Vector2&, Camera*) \
    ROW(RectTransformUtility_PixelAdjustPoint, Static, "OrvixEngine.RectTransformUtility", "INTERNAL_CALL_PixelAdjustPoint", \
        UIBindings::PixelAdjustPoint, void, Vector2&, Transform*, Canvas*, Vector2&) \
    ROW(RectTransformUtility_PixelAdjustRect, Static, "OrvixEngine.RectTransformUtility", "PixelAdjustRect", UIBindings::PixelAdjustRect, \
        Rect, RectTransform*, Canvas*)

// Passes the same ROW on to each list, so the caller gets the rows of all four in this order from
// a single expansion. A new UI list reaches the whole table only when it is added here; defining
// it above isn't enough. Every line but the last needs its trailing backslash, or the macro ends
// early and the remaining lists are left as stray code.
#define ORVIX_UI_INTERNAL_CALLS(ROW) \
    ORVIX_CANVAS_INTERNAL_CALLS(ROW) \
    ORVIX_CANVASGROUP_INTERNAL_CALLS(ROW) \
    ORVIX_CANVASRENDERER_INTERNAL_CALLS(ROW) \
    ORVIX_RECTTRANSFORMUTILITY_INTERNAL_CALLS(ROW)
