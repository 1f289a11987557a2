// The module object, one behaviour's OnGUI call, and the module's engine hooks.
#include "Runtime/IMGUIModule/IMGUIModule.h"

#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/IMGUIModule/GUIContent.h"
#include "Runtime/IMGUIModule/GUIDrawList.h"
#include "Runtime/IMGUIModule/GUIEventTypes.h"
#include "Runtime/IMGUIModule/GUIScriptMethods.h"
#include "Runtime/IMGUIModule/IMGUIManager.h"
#include "Runtime/IMGUIModule/IMGUIState.h"
#include "Runtime/Tarmic/ScriptBehaviourModules.h"
#include "Runtime/Tarmic/ScriptingExceptions.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"

namespace
{
    // Hooks that CreateIMGUIModule puts in the script behaviours' table. This one and
    // RunBehaviourGUI look up the module slot on each call, so a call made while the slot is empty
    // does nothing.
    void AddGUIBehaviourToModule(ListNode<Behaviour>& node)
    {
        if (IIMGUI* module = GetIIMGUI())
            module->AddGUIBehaviour(node);
    }

    bool RunBehaviourGUI(void* guiState, int32_t layoutMode, int32_t skinMode, const ScriptingMethodRef& onGUI, int32_t instanceID)
    {
        IIMGUI* module = GetIIMGUI();
        return module != nullptr && module->TarmicBehaviourDoGUI(guiState, layoutMode, skinMode, onGUI, instanceID);
    }

    void* CreateOwnerGUIState()
    {
        return ORVIX_NEW(OwnerGUIState, kMemIMGUI)();
    }

    // Needs neither the module nor the GUI state, only the label the state was allocated under, so
    // it still works after DestroyIMGUIModule.
    void FreeOwnerGUIState(void* guiState)
    {
        if (guiState != nullptr)
            ORVIX_DELETE(static_cast<OwnerGUIState*>(guiState), kMemIMGUI);
    }
}

bool IMGUIModule::TarmicBehaviourDoGUI(void* ownerState, int32_t layoutMode, int32_t skinMode, const ScriptingMethodRef& onGUI,
    int32_t instanceID)
{
    // Looked up by ID on each call; an ID that yields no object, or one of another class, ends as
    // null. Returning here, before the clip stack and owner are begun, leaves nothing to unwind.
    TarmicBehaviour* behaviour = dynamic_cast<TarmicBehaviour*>(Object::IDToPointer(instanceID));
    if (behaviour == nullptr || ownerState == nullptr)
        return false;
    ScriptingObjectPtr instance = behaviour->GetInstance();
    OwnerGUIState& owner = *static_cast<OwnerGUIState*>(ownerState);
    IMGUIState& state = GetIMGUIState();

    state.m_ClipStack.Begin(state.GetCurrentEvent());
    state.BeginOwner(owner);
    CallBeginGUI(skinMode, instanceID, layoutMode);

    ScriptingInvocation call(onGUI);
    call.m_Object = instance;
    // The exception is handed back instead of logged, so CallEndGUIFromException can claim it
    // first.
    call.m_LogException = false;
    ScriptingObjectPtr exception = nullptr;
    call.Invoke(&exception);

    if (exception == nullptr)
    {
        // Runs while the owner is still set, so a control ID requested here comes from this
        // owner's list and not from the permanent counter.
        CallEndGUI(layoutMode);
        state.EndOwner();
        state.m_ClipStack.End(state.GetCurrentEvent());
        return state.GetCurrentEvent().type == kGUIEventUsed;
    }
    const bool claimed = CallEndGUIFromException(exception);
    // Cleared instead of ended, because OnGUI may have stopped between a push and its pop.
    // EndOwner is needed on this path too, or m_GUIDepth would stay raised.
    state.m_ClipStack.Clear();
    state.EndOwner();
    if (!claimed)
    {
        // An unclaimed exception reports false even if the event was already used.
        LogScriptException(exception, instanceID, nullptr);
        return false;
    }
    return state.GetCurrentEvent().type == kGUIEventUsed;
}

void IMGUIModule::ProcessEvents()
{
    if (IMGUIManager* manager = GetIMGUIManagerPtr())
        manager->ProcessEvents();
}

const GUIDrawList& IMGUIModule::Repaint()
{
    if (IMGUIManager* manager = GetIMGUIManagerPtr())
        return manager->Repaint();
    // Never added to: nothing to draw.
    static const GUIDrawList none;
    return none;
}

void IMGUIModule::AddGUIBehaviour(ListNode<Behaviour>& node)
{
    GetIMGUIManager().AddGUIBehaviour(node);
}

void CreateIMGUIModule()
{
    if (GetIIMGUI() != nullptr)
        return;
    SetIIMGUI(ORVIX_NEW(IMGUIModule, kMemIMGUI)());
    CreateIMGUIManager();
    CreateIMGUIState();
    // Filled last, so no behaviour gets through these entries before the manager and the state
    // exist.
    ScriptBehaviourModules& modules = GetScriptBehaviourModules();
    modules.addGUIBehaviour = &AddGUIBehaviourToModule;
    modules.runGUI = &RunBehaviourGUI;
    modules.createGUIState = &CreateOwnerGUIState;
    modules.freeGUIState = &FreeOwnerGUIState;
}

void DestroyIMGUIModule()
{
    ScriptBehaviourModules& modules = GetScriptBehaviourModules();
    // An entry is cleared only while it still holds this module's function; one set by other code
    // stays.
    if (modules.addGUIBehaviour == &AddGUIBehaviourToModule)
        modules.addGUIBehaviour = nullptr;
    if (modules.runGUI == &RunBehaviourGUI)
        modules.runGUI = nullptr;
    if (modules.createGUIState == &CreateOwnerGUIState)
        modules.createGUIState = nullptr;
    // Behaviours that outlive the module still free their states through this entry.
    DestroyIMGUIState();
    DestroyIMGUIManager();
    ReleaseTempGUIContent();
    IIMGUI* module = GetIIMGUI();
    // The slot is emptied before the delete, so a lookup never returns a module that is being
    // destroyed.
    SetIIMGUI(nullptr);
    if (module != nullptr)
        ORVIX_DELETE(static_cast<IMGUIModule*>(module), kMemIMGUI);
}
