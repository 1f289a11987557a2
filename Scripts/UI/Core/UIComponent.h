// The base of every component of the UI library: the engine's messages as twelve overridable
// operations. Base code calls an overridable operation through the virtual table
// (CallUIVirtual), so a subclass's override runs.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicInvoke.h"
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

    // The component's IsActive as its class answers it.
    bool IsComponentActive(UIComponent* component);
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::UIComponent)
