// The per-thread chain of open read scopes.
#include "Runtime/Kinetra/Memory/BlobReadFaults.h"

#include "Runtime/Core/Logging/LogAssert.h"

namespace kinetra
{
    namespace
    {
        // The innermost open scope of this thread. Each scope restores the one it replaced, so
        // scopes must close in reverse order on the thread that opened them.
        thread_local BlobReadScope* t_Scope = nullptr;
    }

    BlobReadScope::BlobReadScope()
        : m_Outer(t_Scope)
        , m_FirstFault(nullptr)
    {
        t_Scope = this;
    }

    BlobReadScope::~BlobReadScope()
    {
        t_Scope = m_Outer;
    }

    void ReportBlobReadFault(const char* message)
    {
        BlobReadScope* scope = t_Scope;
        if (scope == nullptr)
        {
            ErrorString(message);
            return;
        }
        // Only the pointer is kept, so the text must outlive the scope, as a string literal does.
        if (scope->m_FirstFault == nullptr)
            scope->m_FirstFault = message;
    }
}
