// The script API's registration stubs, one per row of the internal-call tables. Start-up installs
// the list with SetInternalCallRegistration(&RegisterScriptAPIInternalCalls), and the script
// manager runs it through RegisterAllInternalCalls before the script runtime starts.
#pragma once

#include <cstddef>

void RegisterScriptAPIInternalCalls();

// The bare names the list registers, in table order.
size_t GetScriptAPIInternalCallCount();
const char* GetScriptAPIInternalCallName(size_t index);
