// The base of every component of the UI library: the engine's messages as twelve overridable
// operations. Base code calls an overridable operation through the virtual table
// (CallUIVirtual), so a subclass's override runs.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicLayout.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Scripts/Engine/Object.h"

namespace OrvixEngine::UI
{
    struct UIComponent : TarmicBehaviour
    {
        TARMIC_CLASS(UIComponent, TarmicBehaviour, "OrvixEngine.UI", "UIComponent", Tarmic::kTypeAbstract)
        TARMIC_METHOD(Awake, Tarmic::kVirtual)
        TARMIC_METHOD(OnEnable, Tarmic::kVirtual)
        TARMIC_METHOD(Start, Tarmic::kVirtual)
        TARMIC_METHOD(OnDisable, Tarmic::kVirtual)
        TARMIC_METHOD(OnDestroy, Tarmic::kVirtual)
        TARMIC_METHOD(IsActive, Tarmic::kVirtual)
        TARMIC_METHOD(OnRectTransformDimensionsChange, Tarmic::kVirtual)
        TARMIC_METHOD(OnBeforeTransformParentChanged, Tarmic::kVirtual)
        TARMIC_METHOD(OnTransformParentChanged, Tarmic::kVirtual)
        TARMIC_METHOD(OnDidApplyAnimationProperties, Tarmic::kVirtual)
        TARMIC_METHOD(OnCanvasGroupChanged, Tarmic::kVirtual)
        TARMIC_METHOD(OnCanvasHierarchyChanged, Tarmic::kVirtual)
        TARMIC_METHOD(IsDestroyed)

        void Awake() {}
        void OnEnable() {}
        void Start() {}
        void OnDisable() {}
        void OnDestroy() {}
        // Enabled, and its object active in the hierarchy.
        bool IsActive() { return GetIsActiveAndEnabled(); }
        void OnRectTransformDimensionsChange() {}
        void OnBeforeTransformParentChanged() {}
        void OnTransformParentChanged() {}
        void OnDidApplyAnimationProperties() {}
        void OnCanvasGroupChanged() {}
        void OnCanvasHierarchyChanged() {}
        // Engine-object equality: the native component is gone.
        bool IsDestroyed() { return !Object::OpImplicit(this); }
    };

    // The method record of a declared operation, looked up once per call site by the caller.
    const TarmicMethod* UIMethod(const TarmicClass* klass, const char* name, int32_t parameters);

    // `object.Operation(args)` through the virtual table or interface map.
    template<class R, class... A>
    R CallUIVirtual(TarmicObject* object, const TarmicMethod* method, A... args)
    {
        return Tarmic::CallVirtual<R, A...>(object, method, args...);
    }

    // What one call site's recent receiver classes resolve its method to: classes do not change
    // once built, so a class seen before needs no search of its method table or interface maps.
    // One per thread, as each thread resolves for itself.
    struct UIDispatchCache
    {
        static constexpr uint32_t kEntries = 4;
        const TarmicClass* classes[kEntries] = {};
        const TarmicMethod* targets[kEntries] = {};
        uint32_t next = 0;
    };

    // As CallUIVirtual, resolving through the call site's cache.
    template<class R, class... A>
    R CallUICachedVirtual(UIDispatchCache& cache, TarmicObject* object, const TarmicMethod* method, A... args)
    {
        if (object == nullptr)
            Tarmic::RaiseNullReference();
        const TarmicClass* klass = object->m_Class;
        const TarmicMethod* target = nullptr;
        for (uint32_t i = 0; i < UIDispatchCache::kEntries; ++i)
            if (cache.classes[i] == klass)
            {
                target = cache.targets[i];
                break;
            }
        if (target == nullptr)
        {
            target = Tarmic::ResolveVirtual(klass, method);
            if (target == nullptr)
                Tarmic::RaiseMissingMethod(method->m_Name);
            const uint32_t slot = cache.next++ % UIDispatchCache::kEntries;
            cache.classes[slot] = klass;
            cache.targets[slot] = target;
        }
        if (target->m_Class->IsValueType())
            return Tarmic::CallMethod<R, A...>(target, reinterpret_cast<char*>(object) + Tarmic::kBoxedValueOffset, args...);
        return Tarmic::CallMethod<R, A...>(target, object, args...);
    }

    // The component's IsActive as its class answers it.
    bool IsComponentActive(UIComponent* component);
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::UIComponent)
