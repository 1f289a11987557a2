// The layout rebuild of one layout root: a canvas element the rebuild registry runs in its layout
// stage. Marking a rect transform walks up the consecutive enabled layout groups above it and
// queues the outermost; the rebuild then runs four passes over the root's subtree: horizontal
// sizes (children first), horizontal placement (parents first), then the same vertically. Tasks are
// pooled; two tasks are the same queue entry when they rebuild the same root.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/Core/CanvasElement.h"
#include "Scripts/UI/Core/InstancePool.h"

namespace OrvixEngine::UI
{
    struct LayoutRebuildTask : TarmicObject
    {
        using Pool = InstancePool<LayoutRebuildTask*>;

        TARMIC_CLASS(LayoutRebuildTask, TarmicObject, "OrvixEngine.UI", "LayoutRebuildTask", Tarmic::kTypeSealed)
        TARMIC_IMPLEMENTS(CanvasElement)
        TARMIC_FIELD(RectTransform*, m_Target, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_CachedHash, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Pool*, s_Pool, Tarmic::kFieldPrivate)
        TARMIC_STATIC_CONSTRUCTOR(StaticConstruct)
        TARMIC_METHOD(Initialize)
        TARMIC_METHOD(Clear)
        TARMIC_METHOD(MarkForRebuild)
        TARMIC_METHOD(MarkRootForRebuild)
        TARMIC_METHOD(RebuildNow)
        TARMIC_METHOD(OnReapplyDrivenProperties)
        TARMIC_METHOD(RebuildForStage, Tarmic::kVirtual)
        TARMIC_METHOD(GetElementTransform, Tarmic::kVirtual)
        TARMIC_METHOD(OnLayoutRebuilt, Tarmic::kVirtual)
        TARMIC_METHOD(OnGraphicRebuilt, Tarmic::kVirtual)
        TARMIC_METHOD(IsElementDestroyed, Tarmic::kVirtual)
        TARMIC_METHOD(Equals, Tarmic::kOverride)
        TARMIC_METHOD(GetHashCode, Tarmic::kOverride)
        TARMIC_METHOD(ToString, Tarmic::kOverride)

        static LayoutRebuildTask* New();

        void Initialize(RectTransform* controller);
        void Clear() { m_Target = nullptr; }

        // Queues the layout root above the rect transform; nothing for null or for a rect that
        // nothing lays out.
        static void MarkForRebuild(RectTransform* rect);
        // Queues the root unless the registry already holds a task for it; null is ignored.
        static void MarkRootForRebuild(RectTransform* root);
        // The four passes at once; NullReferenceException for null.
        static void RebuildNow(RectTransform* root);
        static void OnReapplyDrivenProperties(RectTransform* driven);

        // True when the object has an enabled component laying out its children.
        static bool HasLayoutGroup(RectTransform* rect);
        // True when the object has any enabled layout controller.
        static bool HasLayoutController(RectTransform* rect);

        void RebuildForStage(RebuildStage stage);
        Transform* GetElementTransform() { return m_Target; }
        void OnLayoutRebuilt();
        void OnGraphicRebuilt() {}
        bool IsElementDestroyed() { return !Object::OpImplicit(m_Target); }

        // The same root. The hash only buckets: two roots whose hashes collide stay two entries.
        bool Equals(TarmicObject* other);
        int32_t GetHashCode() { return m_CachedHash; }
        TarmicString* ToString();

        CanvasElement* AsElement() { return reinterpret_cast<CanvasElement*>(this); }
        static Pool* GetPool();

    private:
        // The pool, and the handler on the engine's reapply-driven-properties event, made once.
        static void StaticConstruct();
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::LayoutRebuildTask)
