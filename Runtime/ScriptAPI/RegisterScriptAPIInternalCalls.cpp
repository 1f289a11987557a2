// The registration stubs of the script API's internal calls, in name order.
#include "Runtime/ScriptAPI/RegisterScriptAPIInternalCalls.h"

#include "Runtime/ScriptAPI/ShaderBindings.h"

namespace
{
    typedef void (*InternalCallRegistrationStub)();

    const InternalCallRegistrationStub kInternalCallRegistrationStubs[] = {
        &RegisterInternalCall_Shader_PropertyToID,
    };
}

void RegisterScriptAPIInternalCalls()
{
    for (InternalCallRegistrationStub stub : kInternalCallRegistrationStubs)
        stub();
}
