// Script code is C++ and reaches objects through plain pointers, so `target->Method()` on a null
// target runs the method with a null `this` and faults on its first field access. A script expects
// NullReferenceException there, caught by the nearest boundary like any other raise. The fault
// handler below raises it from the faulting instruction: script code is compiled with
// -fnon-call-exceptions, so the unwinder treats that instruction as a throwing one and runs the
// frames' cleanups on the way to the boundary.
//
// Only a fault that reads or writes the null page (an unmapped address below kNullPageLimit) on a
// thread inside a script invoke is turned into the exception; anything else goes to the handler
// that was installed before (or the default action, a crash with a core). A frame compiled without
// -fnon-call-exceptions that has cleanups ends the process in the unwinder (std::terminate), so a
// fault in engine code never skips a destructor silently.
#include <csignal>
#include <cstdint>
#include <cstring>

#include <pthread.h>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicInternal.h"

namespace Tarmic
{
    namespace Internal
    {
#if defined(__GNUC__) && !defined(__clang__) && defined(__linux__)
        namespace
        {
            // Linux keeps the first 64 KiB unmapped (vm.mmap_min_addr); a member of a null object
            // lies at its offset, well below that.
            constexpr uintptr_t kNullPageLimit = 64 * 1024;

            struct sigaction s_Previous;
            bool s_Installed = false;
            // Set while this thread builds the exception: a fault there is not a script's.
            [[gnu::tls_model("initial-exec")]] constinit thread_local bool s_Raising = false;

            struct RaisingScope
            {
                RaisingScope() { s_Raising = true; }
                ~RaisingScope() { s_Raising = false; }
                RaisingScope(const RaisingScope&) = delete;
                RaisingScope& operator=(const RaisingScope&) = delete;
            };

            void PassOn(int signal, siginfo_t* info, void* context)
            {
                if ((s_Previous.sa_flags & SA_SIGINFO) != 0 && s_Previous.sa_sigaction != nullptr)
                {
                    s_Previous.sa_sigaction(signal, info, context);
                    return;
                }
                if (s_Previous.sa_handler != SIG_DFL && s_Previous.sa_handler != SIG_IGN)
                {
                    s_Previous.sa_handler(signal);
                    return;
                }
                // Returning re-runs the instruction, which faults again under the default action.
                struct sigaction fallback;
                std::memset(&fallback, 0, sizeof(fallback));
                fallback.sa_handler = SIG_DFL;
                sigemptyset(&fallback.sa_mask);
                sigaction(signal, &fallback, nullptr);
            }

            void OnFault(int signal, siginfo_t* info, void* context)
            {
                const uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
                // SEGV_MAPERR: an unmapped address. A general protection fault (a wild pointer off
                // the canonical range) also reports address 0, with another code.
                if (info->si_code != SEGV_MAPERR || address >= kNullPageLimit || s_Raising || !StackFrameScope::InsideScriptFrame())
                {
                    PassOn(signal, info, context);
                    return;
                }
                // The handler is left by the throw, never by sigreturn, so the signal would stay
                // blocked for the thread (SA_NODEFER leaves it unblocked while the handler runs;
                // this is for the mask the thread goes on with).
                sigset_t unblock;
                sigemptyset(&unblock);
                sigaddset(&unblock, signal);
                pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
                RaisingScope raising;
                RaiseNullReference();
            }
        }

        void InstallNullReferenceTrap()
        {
            if (s_Installed)
                return;
            struct sigaction action;
            std::memset(&action, 0, sizeof(action));
            action.sa_sigaction = &OnFault;
            action.sa_flags = SA_SIGINFO | SA_NODEFER;
            sigemptyset(&action.sa_mask);
            if (sigaction(SIGSEGV, &action, &s_Previous) != 0)
            {
                ReportError("The null-reference trap could not be installed: a call on a null script object will end the process");
                return;
            }
            s_Installed = true;
        }
#else
        // Clang does not mark faulting instructions in its unwind tables (its -fnon-call-exceptions
        // is partial), so a throw from the handler would skip the faulting frame's cleanups: these
        // builds keep the fault a crash. The sanitizer builds report a null member call themselves.
        void InstallNullReferenceTrap() {}
#endif
    }
}
