// Start and shutdown of the script runtime as the engine drives them.
#pragma once

// Registers the internal calls, starts the runtime with the managed-assemblies folder and installs
// the object model's scripting hooks and the unhandled-exception log. False on failure.
bool ScriptingRuntimeStart(const char* assembliesFolder, const char* domainName = "Orvix Domain");
// Clears the log pre-processing hook first, then stops the runtime.
void ScriptingRuntimeShutdown();
// After a level load: a full collection and the finalizers it made pending.
void ScriptingRuntimePostLoadCollect();
