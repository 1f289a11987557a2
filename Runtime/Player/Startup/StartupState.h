// What the start-up and clean-up files share: the exit used after a start-up failure and the
// console report of such a failure.
#pragma once

// Ends the process through the installed exit (exit by default). A test's exit may return, so
// callers return right after it.
void CallStartupExit(int status);
// Prints "   <reason>\n" and ends the process with status 1.
void FailStartup(const char* reason);

// Clears the graphics flag and the shaders warmed so far (graphics clean-up).
void ClearEngineGraphicsInitialized();

// The start-up's hooks into other subsystems that shut-down removes again.
void InstallStartupHooks();
void RemoveStartupHooks();
