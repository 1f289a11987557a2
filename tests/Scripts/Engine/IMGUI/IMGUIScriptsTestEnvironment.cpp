// The script runtime with the engine's internal calls registered, as the player starts it, for the
// tests of the GUI's script classes.
#include <gtest/gtest.h>

#include "Platform/Tarmic/TarmicGC.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Scripts/Engine/IMGUI/GUILayout.h"
#include "Scripts/Engine/GUIControlStateCache.h"
#include "Scripts/Engine/IMGUI/GUISkin.h"
#include "Scripts/Engine/IMGUI/TextFieldEditor.h"
#include "tests/Support/ScriptTestRuntime.h"

namespace
{
    class IMGUIScriptsEnvironment : public ScriptRuntimeEnvironment
    {
    public:
        IMGUIScriptsEnvironment() : ScriptRuntimeEnvironment(&RegisterScriptAPIInternalCalls) {}

    protected:
        // The finalizers free the native records of the events and styles the tests dropped, and of
        // the shared styles and layout states a process keeps to its end.
        void Closing() override
        {
            OrvixEngine::GUIStyle::s_None = nullptr;
            OrvixEngine::GUISkin::ms_Error = nullptr;
            // The layout's marker style and the states kept per owner, with their stacks' margins.
            OrvixEngine::GUILayoutUtility::s_SpacerStyle = nullptr;
            OrvixEngine::GUILayoutUtility::storedLayouts = nullptr;
            OrvixEngine::GUILayoutUtility::storedWindows = nullptr;
            OrvixEngine::GUILayoutUtility::current = nullptr;
            // The text fields' editors kept per control ID hold their styles, and the key bindings
            // their events.
            OrvixEngine::GUIControlStateCache::s_StateCache = nullptr;
            OrvixEngine::TextFieldEditor::keyBindings = nullptr;
            Tarmic::Collect();
            Tarmic::RunPendingFinalizers();
        }
    };
    testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new IMGUIScriptsEnvironment);
}
