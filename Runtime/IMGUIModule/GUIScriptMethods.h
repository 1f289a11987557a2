// The script methods the GUI pass calls by name. Each call is skipped while the script layer has no
// such method, so OnGUI still runs without the script-side GUI classes.
#pragma once

#include <cstdint>

#include "Runtime/Tarmic/ScriptingTypes.h"

void CallMakeMasterEventCurrent();
void CallBeginGUI(int32_t skinMode, int32_t instanceID, int32_t layoutMode);
void CallEndGUI(int32_t layoutMode);
// True when the script side claims the exception (it was its own way out of a GUI pass).
bool CallEndGUIFromException(ScriptingObjectPtr exception);
void CallSetMouseMoved();
// Runs a window's function through GUI.CallWindowDelegate; answers the exception it raised, or null.
ScriptingObjectPtr CallWindowDelegate(ScriptingObjectPtr function, int32_t id, ScriptingObjectPtr skin, int32_t forceRect, float width,
    float height, ScriptingObjectPtr style);
// Replaces the method-cache entry of GUI.CallWindowDelegate (null goes back to it): the GUI classes
// of scripts that have no such method yet can still run windows.
void SetWindowDelegateMethod(ScriptingMethodPtr method);
