// The player program's whole run, for the orvix-player executable and for test programs that hand
// it other engine entry points.
#pragma once

struct EngineEntryPoints;

// Reads the host's options (answering --help and refusing a bad option), then runs the headless
// shell on the engine until it ends; answers the process's exit status. defaultBundlePath is the
// build's own data folder, the fallback bundle.
int RunPlayerProgram(int argc, char** argv, const char* defaultBundlePath, const EngineEntryPoints& engine);
