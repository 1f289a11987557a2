// The player program's whole run, for the orvix-player executable and for test programs that hand
// it other engine entry points.
#pragma once

struct EngineEntryPoints;
class HeadlessClock;

// Reads the host's options (answering --help and refusing a bad option), then runs the headless
// shell on the engine until it ends; answers the process's exit status. defaultBundlePath is the
// build's own data folder, the fallback bundle. A headless run keeps time by clock, the real one when
// none is given (a test program that plays a recorded session passes a virtual clock, so its frames
// do not wait for the display link's real ticks).
int RunPlayerProgram(int argc, char** argv, const char* defaultBundlePath, const EngineEntryPoints& engine, HeadlessClock* clock = nullptr);
