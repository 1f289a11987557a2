// The start every fuzz target of script calls shares: the engine's internal calls, the script
// runtime over "Data/Managed", and the core and script classes registered. Aborts when the runtime
// does not start (nothing could be fuzzed). The caller registers its own classes on the registry
// returned and then builds the class tables.
#pragma once

class ClassRegistry;

ClassRegistry& StartScriptRuntimeForFuzzing();
