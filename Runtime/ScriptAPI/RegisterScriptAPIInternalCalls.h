// The script API's list of internal-call registration stubs, one per call built so far. Start-up
// installs it with SetInternalCallRegistration(&RegisterScriptAPIInternalCalls), and the script
// manager runs it through RegisterAllInternalCalls before the script runtime starts.
#pragma once

void RegisterScriptAPIInternalCalls();
