// The resource manager as the script API's Resources calls reach it.
#pragma once

struct ScriptAPIPlayerServices;

// Fills the resource-table entries of the services from the global resource manager (each finds
// nothing while there is none).
void FillScriptResourceServices(ScriptAPIPlayerServices& services);
