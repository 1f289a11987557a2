// The rebuild pass. Loops compare against the queue's current count before every element, so
// elements queued while a stage runs are visited in that stage and the later ones of the pass.
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"

#include <string>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/UI/Core/RectClipperRegistry.h"
#include "Scripts/UI/Core/UIComponent.h"

namespace OrvixEngine::UI
{
    namespace
    {
        bool IsEngineObject(CanvasElement* element) { return Tarmic::ObjectIsInstanceOf(element, Object::Class()); }

        // The object's name for engine objects that are alive, else the class name.
        std::string ElementName(CanvasElement* element)
        {
            if (element == nullptr)
                return "null";
            if (IsEngineObject(element) && Object::OpImplicit(reinterpret_cast<Object*>(element)))
                return Tarmic::StringToUTF8(reinterpret_cast<Object*>(element)->GetName());
            return element->m_Class->m_Name;
        }

        void LogRefused(const char* what, CanvasElement* element)
        {
            const std::string message = std::string(what) + " '" + ElementName(element) + "' while the rebuild pass is running";
            Object* context = IsEngineObject(element) ? reinterpret_cast<Object*>(element) : nullptr;
            Debug::LogError(Tarmic::StringNewUTF8(message.c_str()), context);
        }

        constexpr const char* kRefusedQueue = "Cannot queue the graphic";
        constexpr const char* kRefusedUnqueue = "Cannot unqueue the element";
    }

    void LogElementException(TarmicObject* exception, CanvasElement* element)
    {
        Transform* context = nullptr;
        if (CanvasRebuildRegistry::IsElementValid(element) &&
            Tarmic::CatchAtBoundary([&] { context = CanvasElement::CallGetElementTransform(element); }) != nullptr)
            context = nullptr;
        Debug::LogException(exception, context);
    }

    CanvasRebuildRegistry* CanvasRebuildRegistry::get_Instance()
    {
        if (s_Instance != nullptr)
            return s_Instance;
        if (s_CompareByDepth == nullptr)
            s_CompareByDepth = DepthComparison::FromLambda([](CanvasElement* a, CanvasElement* b) { return CompareByDepth(a, b); });
        CanvasRebuildRegistry* registry = static_cast<CanvasRebuildRegistry*>(Tarmic::ObjectNew(Class()));
        registry->m_LayoutQueue = ElementList::New();
        registry->m_GraphicQueue = ElementList::New();
        registry->m_Withdrawn = ElementList::New();
        s_Instance = registry;
        static const TarmicMethod* const s_Perform = UIMethod(Class(), "PerformUpdate", 0);
        Canvas::add_willRenderCanvases(CanvasWillRenderHandler::FromMethod(registry, s_Perform));
        return registry;
    }

    bool CanvasRebuildRegistry::IsElementValid(CanvasElement* element)
    {
        if (element == nullptr)
            return false;
        return !IsEngineObject(element) || Object::OpImplicit(reinterpret_cast<Object*>(element));
    }

    int32_t CanvasRebuildRegistry::CountAncestors(Transform* transform)
    {
        if (!Object::OpImplicit(transform))
            return 0;
        int32_t count = 0;
        for (Transform* parent = transform->GetParent(); Object::OpImplicit(parent); parent = parent->GetParent())
            ++count;
        return count;
    }

    int32_t CanvasRebuildRegistry::CompareByDepth(CanvasElement* a, CanvasElement* b)
    {
        return CountAncestors(CanvasElement::CallGetElementTransform(a)) - CountAncestors(CanvasElement::CallGetElementTransform(b));
    }

    bool CanvasRebuildRegistry::QueueLayout(CanvasElement* element)
    {
        // Queueing again after a refused unqueue brings the element back into the pass.
        m_Withdrawn->Remove(element);
        return m_LayoutQueue->TryAdd(element);
    }

    bool CanvasRebuildRegistry::QueueGraphic(CanvasElement* element)
    {
        if (m_GraphicPassRunning)
        {
            LogRefused(kRefusedQueue, element);
            return false;
        }
        return m_GraphicQueue->TryAdd(element);
    }

    void CanvasRebuildRegistry::QueueForLayoutRebuild(CanvasElement* element) { get_Instance()->QueueLayout(element); }
    bool CanvasRebuildRegistry::TryQueueForLayoutRebuild(CanvasElement* element) { return get_Instance()->QueueLayout(element); }
    void CanvasRebuildRegistry::QueueForGraphicRebuild(CanvasElement* element) { get_Instance()->QueueGraphic(element); }
    bool CanvasRebuildRegistry::TryQueueForGraphicRebuild(CanvasElement* element) { return get_Instance()->QueueGraphic(element); }
    bool CanvasRebuildRegistry::IsLayoutPassRunning() { return get_Instance()->m_LayoutPassRunning; }
    bool CanvasRebuildRegistry::IsGraphicPassRunning() { return get_Instance()->m_GraphicPassRunning; }

    void CanvasRebuildRegistry::Withdraw(ElementList* queue, CanvasElement* element, bool passRunning, void (*notice)(CanvasElement*))
    {
        if (passRunning)
        {
            LogRefused(kRefusedUnqueue, element);
            // Without the mark a graphic disabled mid-pass would refill what its OnDisable cleared.
            if (queue->Contains(element))
                m_Withdrawn->TryAdd(element);
            return;
        }
        notice(element);
        queue->Remove(element);
    }

    void CanvasRebuildRegistry::UnqueueElement(CanvasElement* element)
    {
        CanvasRebuildRegistry* registry = get_Instance();
        registry->Withdraw(registry->m_LayoutQueue, element, registry->m_LayoutPassRunning, &CanvasElement::CallOnLayoutRebuilt);
        registry->Withdraw(registry->m_GraphicQueue, element, registry->m_GraphicPassRunning, &CanvasElement::CallOnGraphicRebuilt);
    }

    void CanvasRebuildRegistry::DropDestroyedElements()
    {
        const auto drop = [](ElementList* queue, void (*notice)(CanvasElement*)) {
            for (int32_t i = queue->get_Count() - 1; i >= 0; --i)
            {
                CanvasElement* element = queue->get_Item(i);
                if (element == nullptr)
                    queue->RemoveAt(i);
                else if (CanvasElement::CallIsElementDestroyed(element))
                {
                    queue->RemoveAt(i);
                    notice(element);
                }
            }
        };
        drop(m_LayoutQueue, &CanvasElement::CallOnLayoutRebuilt);
        drop(m_GraphicQueue, &CanvasElement::CallOnGraphicRebuilt);
    }

    void CanvasRebuildRegistry::RunStages(ElementList* queue, RebuildStage first, RebuildStage last)
    {
        for (int32_t stage = static_cast<int32_t>(first); stage <= static_cast<int32_t>(last); ++stage)
            for (int32_t i = 0; i < queue->get_Count(); ++i)
            {
                CanvasElement* element = queue->get_Item(i);
                if (!IsElementValid(element) || m_Withdrawn->Contains(element))
                    continue;
                if (TarmicObject* exception = Tarmic::CatchAtBoundary([&] { CanvasElement::CallRebuildForStage(element, static_cast<RebuildStage>(stage)); }))
                    LogElementException(exception, element);
            }
    }

    void CanvasRebuildRegistry::NotifyAll(ElementList* queue, void (*notice)(CanvasElement*))
    {
        for (int32_t i = 0; i < queue->get_Count(); ++i)
        {
            CanvasElement* element = queue->get_Item(i);
            if (element == nullptr)
                continue;
            if (TarmicObject* exception = Tarmic::CatchAtBoundary([&] { notice(element); }))
                LogElementException(exception, element);
        }
    }

    void CanvasRebuildRegistry::PerformUpdate()
    {
        DropDestroyedElements();

        m_LayoutPassRunning = true;
        if (TarmicObject* exception = Tarmic::CatchAtBoundary([&] { m_LayoutQueue->Sort(s_CompareByDepth); }))
            Debug::LogException(exception, nullptr);
        RunStages(m_LayoutQueue, RebuildStage::BeforeLayout, RebuildStage::AfterLayout);
        NotifyAll(m_LayoutQueue, &CanvasElement::CallOnLayoutRebuilt);
        m_LayoutQueue->Clear();
        m_Withdrawn->Clear();
        m_LayoutPassRunning = false;

        RectClipperRegistry::get_Instance()->CullAll();

        m_GraphicPassRunning = true;
        RunStages(m_GraphicQueue, RebuildStage::BeforeRender, RebuildStage::LateBeforeRender);
        NotifyAll(m_GraphicQueue, &CanvasElement::CallOnGraphicRebuilt);
        m_GraphicQueue->Clear();
        m_Withdrawn->Clear();
        m_GraphicPassRunning = false;
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::CanvasRebuildRegistry)
