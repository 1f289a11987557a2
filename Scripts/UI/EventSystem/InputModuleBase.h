// The base of the input modules an event system chooses among each frame. The event system reaches
// them only through these overridable operations.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/UI/Core/UIComponent.h"

namespace OrvixEngine::UI
{
    struct InputModuleBase : UIComponent
    {
        TARMIC_CLASS(InputModuleBase, UIComponent, "OrvixEngine.UI.Events", "InputModuleBase", Tarmic::kTypeAbstract)
        TARMIC_METHOD(OnEnable, Tarmic::kOverride)
        TARMIC_METHOD(OnDisable, Tarmic::kOverride)
        TARMIC_ABSTRACT_METHOD(Process, void())
        TARMIC_METHOD(IsPointerOverObject, Tarmic::kVirtual)
        TARMIC_METHOD(ShouldActivate, Tarmic::kVirtual)
        TARMIC_METHOD(Deactivate, Tarmic::kVirtual)
        TARMIC_METHOD(Activate, Tarmic::kVirtual)
        TARMIC_METHOD(Tick, Tarmic::kVirtual)
        TARMIC_METHOD(IsSupported, Tarmic::kVirtual)

        // Both tell the event system on the same object to list its modules again.
        void OnEnable();
        void OnDisable();
        bool IsPointerOverObject(int32_t) { return false; }
        bool ShouldActivate() { return GetIsActiveAndEnabled(); }
        void Deactivate() {}
        void Activate() {}
        void Tick() {}
        bool IsSupported() { return true; }

        // The operations as the module's class answers them.
        static void CallProcess(InputModuleBase* module);
        static bool CallIsPointerOverObject(InputModuleBase* module, int32_t pointerId);
        static bool CallShouldActivate(InputModuleBase* module);
        static void CallDeactivate(InputModuleBase* module);
        static void CallActivate(InputModuleBase* module);
        static void CallTick(InputModuleBase* module);
        static bool CallIsSupported(InputModuleBase* module);
    };
}
