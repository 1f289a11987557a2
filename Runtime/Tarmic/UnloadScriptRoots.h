// The script world's share in unloading unused assets: engine objects that scripts still reach
// through their fields and static fields count as used.
#pragma once

// Installs the collector's script hooks (the liveness walk over engine script objects). Once the
// runtime runs; the script behaviour's coroutine and pre-deletion entries stay empty until the
// behaviour class fills them.
void InstallUnloadScriptRoots();
void RemoveUnloadScriptRoots();
