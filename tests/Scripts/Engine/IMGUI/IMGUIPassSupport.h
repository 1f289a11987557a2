// Runs a function as one owner's GUI function for one event, as the GUI module does for OnGUI: the
// clip stack begun, the owner's control IDs, the pass's begin and end calls around it.
#pragma once

#include <cstdint>
#include <functional>

#include "Platform/Tarmic/TarmicException.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/IMGUIModule/IMGUIState.h"
#include "Scripts/Engine/IMGUI/Event.h"
#include "Scripts/Engine/IMGUI/GUIUtility.h"

namespace IMGUIPassSupport
{
    class SizedScreen : public ScreenManager
    {
    public:
        int32_t GetWidth() override { return width; }
        int32_t GetHeight() override { return height; }
        int32_t width = 640;
        int32_t height = 480;
    };

    // A screen of the given size in pixels while the object lives.
    class ScreenScope
    {
    public:
        explicit ScreenScope(int32_t width = 640, int32_t height = 480)
        {
            m_Screen.width = width;
            m_Screen.height = height;
            SetScreenManager(&m_Screen);
        }
        ~ScreenScope() { SetScreenManager(nullptr); }
        ScreenScope(const ScreenScope&) = delete;
        ScreenScope& operator=(const ScreenScope&) = delete;

    private:
        SizedScreen m_Screen;
    };

    struct Owner
    {
        OwnerGUIState state;
        int32_t instanceID = 4242;
    };

    // The script exception the pass raised (its end calls still ran), or null.
    inline TarmicObject* RunPass(Owner& owner, OrvixEngine::EventType type, const std::function<void()>& body,
        Vector2f mouse = Vector2f(0.0f, 0.0f), int32_t layoutKind = 1)
    {
        IMGUIState& state = GetIMGUIState();
        // The first call makes the master event the state's current one.
        OrvixEngine::Event::Internal_MakeMasterEventCurrent();
        InputEvent& event = state.GetCurrentEvent();
        event.type = int32_t(type);
        event.mousePosition = mouse;
        event.delta = Vector2f(0.0f, 0.0f);
        state.m_MouseUsed = 0;
        state.m_ClipStack.Begin(event);
        state.BeginOwner(owner.state);
        TarmicObject* raised = Tarmic::CatchAtBoundary([&] {
            OrvixEngine::GUIUtility::BeginGUI(0, owner.instanceID, layoutKind != 0 ? 1 : 0);
            body();
            OrvixEngine::GUIUtility::EndGUI(layoutKind);
        });
        state.EndOwner();
        state.m_ClipStack.Clear();
        return raised;
    }

    // The Layout event and then the given one, as a frame's passes for one input event run.
    inline void RunLayoutThen(Owner& owner, OrvixEngine::EventType type, const std::function<void()>& body,
        Vector2f mouse = Vector2f(0.0f, 0.0f))
    {
        RunPass(owner, OrvixEngine::EventType::Layout, body, mouse);
        RunPass(owner, type, body, mouse);
    }
}
