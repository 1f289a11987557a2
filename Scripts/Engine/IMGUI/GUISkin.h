// The types the GUI's window calls take: a window's function and the skin it draws with.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"

namespace OrvixEngine
{
    // Draws the contents of the window with the given ID; the type is nested in GUI.
    struct GUIWindowFunction : Tarmic::TypedDelegate<GUIWindowFunction, void, int32_t>
    {
        TARMIC_CLASS(GUIWindowFunction, System::MulticastDelegate, "OrvixEngine", "GUI/WindowFunction", Tarmic::kTypeSealed)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
    };

    // A set of GUI styles; its fields belong to the GUI classes that read them.
    struct GUISkin : ScriptableObject
    {
        TARMIC_CLASS(GUISkin, ScriptableObject, "OrvixEngine", "GUISkin")
    };
}
