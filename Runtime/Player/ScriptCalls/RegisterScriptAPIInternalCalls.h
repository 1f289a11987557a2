// The script API's registration stubs, one per row of the internal-call tables. Start-up installs
// the list with SetInternalCallRegistration(&RegisterScriptAPIInternalCalls), and the script
// manager runs it through RegisterAllInternalCalls before the script runtime starts. The list is the
// player's: some rows are calls that answer from the player's own state (PlayerBindings,
// ResourcesBindings), and the player links the script API for the others.
#pragma once

#include <cstddef>

void RegisterScriptAPIInternalCalls();

// The bare names the list registers, in table order.
size_t GetScriptAPIInternalCallCount();
const char* GetScriptAPIInternalCallName(size_t index);
