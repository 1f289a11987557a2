// Input modules tell their event system when they come and go; the event system calls them
// through their virtual operations.
#include "Scripts/UI/EventSystem/InputModuleBase.h"

#include "Scripts/UI/EventSystem/EventSystem.h"

namespace OrvixEngine::UI
{
    namespace
    {
        void RefreshOwnSystem(InputModuleBase* module)
        {
            EventSystem* system = module->GetComponent<EventSystem>();
            if (Object::OpImplicit(system))
                system->RefreshModules();
        }
    }

    void InputModuleBase::OnEnable() { RefreshOwnSystem(this); }
    void InputModuleBase::OnDisable() { RefreshOwnSystem(this); }

#define ORVIX_MODULE_CALL(Result, Name) \
    static const TarmicMethod* const s_Method = UIMethod(Class(), Name, 0); \
    return CallUIVirtual<Result>(module, s_Method);

    void InputModuleBase::CallProcess(InputModuleBase* module) { ORVIX_MODULE_CALL(void, "Process") }
    bool InputModuleBase::CallShouldActivate(InputModuleBase* module) { ORVIX_MODULE_CALL(bool, "ShouldActivate") }
    void InputModuleBase::CallDeactivate(InputModuleBase* module) { ORVIX_MODULE_CALL(void, "Deactivate") }
    void InputModuleBase::CallActivate(InputModuleBase* module) { ORVIX_MODULE_CALL(void, "Activate") }
    void InputModuleBase::CallTick(InputModuleBase* module) { ORVIX_MODULE_CALL(void, "Tick") }
    bool InputModuleBase::CallIsSupported(InputModuleBase* module) { ORVIX_MODULE_CALL(bool, "IsSupported") }
#undef ORVIX_MODULE_CALL

    bool InputModuleBase::CallIsPointerOverObject(InputModuleBase* module, int32_t pointerId)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "IsPointerOverObject", 1);
        return CallUIVirtual<bool, int32_t>(module, s_Method, pointerId);
    }
}
