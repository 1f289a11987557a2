// The immediate-mode GUI as the engine finds it through its module slot (GetIIMGUI), and the
// module's start-up and clean-up.
#pragma once

#include <cstdint>

#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/GameObject/IntrusiveList.h"
#include "Runtime/Tarmic/ScriptingTypes.h"

class GUIDrawList;

class IIMGUI
{
public:
    IIMGUI() = default;
    IIMGUI(const IIMGUI&) = delete;
    IIMGUI& operator=(const IIMGUI&) = delete;
    virtual ~IIMGUI() = default;

    // One behaviour's OnGUI for the current event; true when the event ended up used.
    virtual bool TarmicBehaviourDoGUI(void* ownerState, int32_t layoutMode, int32_t skinMode, const ScriptingMethodRef& onGUI,
        int32_t instanceID) = 0;
    virtual void AddGUIBehaviour(ListNode<Behaviour>& node) = 0;
    virtual void ReservedA() = 0;
    virtual void ReservedB() = 0;
    virtual int32_t ReservedC() = 0;
};

class IMGUIModule : public IIMGUI
{
public:
    bool TarmicBehaviourDoGUI(void* ownerState, int32_t layoutMode, int32_t skinMode, const ScriptingMethodRef& onGUI,
        int32_t instanceID) override;
    void AddGUIBehaviour(ListNode<Behaviour>& node) override;
    void ReservedA() override {}
    void ReservedB() override {}
    int32_t ReservedC() override { return 0; }

    // The GUI's work in a frame, called by name from the player loop: the queued input events
    // before the Update behaviours, the repaint after the cameras. The repaint decides what the GUI
    // draws and hands it back as a list for the rendering library to draw. Both do nothing while
    // the module is not created (the repaint's list is empty then).
    static void ProcessEvents();
    static const GUIDrawList& Repaint();
};

// Publishes the module, creates the dispatcher and the GUI state, and fills the script behaviours'
// GUI entries; clean-up undoes each step.
void CreateIMGUIModule();
void DestroyIMGUIModule();
