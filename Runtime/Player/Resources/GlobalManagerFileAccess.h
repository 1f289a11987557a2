// Connects the core's loading of the global managers to the persistent manager: start-up installs
// it after InitPersistentManager and before the managers are preloaded.
#pragma once

void InstallGlobalManagerFileHooks();
void RemoveGlobalManagerFileHooks();
