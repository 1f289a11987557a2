// For every canvas, the graphics drawn under it: graphics register as they are enabled or moved
// under a canvas, and a canvas's raycaster tests only its own. A canvas found destroyed loses its
// entry, so the graphics of unloaded canvases are not kept alive.
#pragma once

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/UI/Core/UIComponent.h"
#include "Scripts/UI/Core/UniqueIndexedList.h"

namespace OrvixEngine::UI
{
    struct GraphicCanvasRegistry : TarmicObject
    {
        using GraphicSet = UniqueIndexedList<UIComponent*>;
        using SetMap = System::Collections::Generic::Dictionary<Canvas*, GraphicSet*>;

        TARMIC_CLASS(GraphicCanvasRegistry, TarmicObject, "OrvixEngine.UI", "GraphicCanvasRegistry", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(GraphicCanvasRegistry*, s_Instance, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(GraphicSet*, s_EmptyGraphics, Tarmic::kFieldPrivate)
        TARMIC_FIELD(SetMap*, m_GraphicsByCanvas, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_Instance)
        TARMIC_METHOD(Register)
        TARMIC_METHOD(Unregister)
        TARMIC_METHOD(GetGraphicsForCanvas)
        TARMIC_METHOD(get_CanvasCount)

        static GraphicCanvasRegistry* get_Instance();
        // A null or destroyed canvas is ignored; a graphic already listed stays listed once.
        static void Register(Canvas* canvas, UIComponent* graphic);
        // An emptied set stays until its canvas is destroyed.
        static void Unregister(Canvas* canvas, UIComponent* graphic);
        // The canvas's graphics, or one shared empty list; callers only read it.
        static GraphicSet* GetGraphicsForCanvas(Canvas* canvas);
        // How many canvases hold an entry.
        static int32_t get_CanvasCount();

    private:
        // Drops the entries of destroyed canvases; true when the canvas is one of them.
        bool ForgetDestroyed(Canvas* canvas);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::GraphicCanvasRegistry)
