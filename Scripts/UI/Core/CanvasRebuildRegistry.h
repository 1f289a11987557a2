// The once-a-frame rebuild of the UI. Elements queue themselves when their layout or geometry is
// dirty; when the canvases are about to batch, the pass runs the three layout stages over the
// layout queue (nearer the root first), culls the rectangular clippers, then runs the two graphic
// stages over the graphic queue. A failing element is logged with its transform and the pass goes
// on; both queues and pass flags are always reset at their step.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/UI/Core/CanvasElement.h"
#include "Scripts/UI/Core/UniqueIndexedList.h"

namespace OrvixEngine::UI
{
    struct CanvasRebuildRegistry : TarmicObject
    {
        using ElementList = UniqueIndexedList<CanvasElement*>;
        using DepthComparison = System::Comparison<CanvasElement*>;

        TARMIC_CLASS(CanvasRebuildRegistry, TarmicObject, "OrvixEngine.UI", "CanvasRebuildRegistry", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(CanvasRebuildRegistry*, s_Instance, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(DepthComparison*, s_CompareByDepth, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_LayoutPassRunning, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_GraphicPassRunning, Tarmic::kFieldPrivate)
        TARMIC_FIELD(ElementList*, m_LayoutQueue, Tarmic::kFieldPrivate)
        TARMIC_FIELD(ElementList*, m_GraphicQueue, Tarmic::kFieldPrivate)
        // Elements whose unqueueing was refused during the running pass: skipped in its remaining
        // stages, still notified at its end.
        TARMIC_FIELD(ElementList*, m_Withdrawn, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_Instance)
        TARMIC_METHOD(QueueForLayoutRebuild)
        TARMIC_METHOD(TryQueueForLayoutRebuild)
        TARMIC_METHOD(QueueForGraphicRebuild)
        TARMIC_METHOD(TryQueueForGraphicRebuild)
        TARMIC_METHOD(UnqueueElement)
        TARMIC_METHOD(IsLayoutPassRunning)
        TARMIC_METHOD(IsGraphicPassRunning)
        TARMIC_METHOD(PerformUpdate)

        // Created on first use; subscribes its pass to the canvases' will-render event for good.
        static CanvasRebuildRegistry* get_Instance();

        static void QueueForLayoutRebuild(CanvasElement* element);
        // False when the element was already queued.
        static bool TryQueueForLayoutRebuild(CanvasElement* element);
        // Refused, with an error naming the element, while the graphic stages run.
        static void QueueForGraphicRebuild(CanvasElement* element);
        static bool TryQueueForGraphicRebuild(CanvasElement* element);
        // Takes the element off both queues, sending both completion notices; refused with an error
        // for the queue whose stages are running.
        static void UnqueueElement(CanvasElement* element);
        static bool IsLayoutPassRunning();
        static bool IsGraphicPassRunning();

        // The pass; only the will-render event calls it.
        void PerformUpdate();

        // False for null and for a destroyed engine object; plain objects are always valid.
        static bool IsElementValid(CanvasElement* element);
        static int32_t CountAncestors(Transform* transform);
        static int32_t CompareByDepth(CanvasElement* a, CanvasElement* b);

    private:
        void DropDestroyedElements();
        void RunStages(ElementList* queue, RebuildStage first, RebuildStage last);
        // The notice sent to every element of the queue; a throwing notice is logged.
        void NotifyAll(ElementList* queue, void (*notice)(CanvasElement*));
        void Withdraw(ElementList* queue, CanvasElement* element, bool passRunning, void (*notice)(CanvasElement*));
        bool QueueLayout(CanvasElement* element);
        bool QueueGraphic(CanvasElement* element);
    };

    // The exception logged with the element's transform as its context.
    void LogElementException(TarmicObject* exception, CanvasElement* element);
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::CanvasRebuildRegistry)
