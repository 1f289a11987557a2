// What the script bridge hands the object model at start-up: the component hooks answered from
// the scripting manager's registries and caches, and the thread-attachment hooks.
#pragma once

// Installs both hook tables; the runtime's start calls it.
void InstallScriptBridgeHooks();
// Clears both tables; the runtime's shutdown calls it.
void RemoveScriptBridgeHooks();
