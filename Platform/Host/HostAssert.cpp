// The replaceable assertion handler.
#include "Platform/Host/HostAssert.h"

#include <atomic>
#include <cstdio>

namespace
{
    // Keeps one process-wide handler in an atomic pointer, which a report loads once and calls
    // with null texts replaced by empty strings.
    void DefaultAssertionHandler(const char* text, const char* file, int line)
    {
        std::fprintf(stderr, "Assertion failed: %s (%s:%d)\n", text, file, line);
    }

    std::atomic<HostAssertionHandler> s_Handler{ &DefaultAssertionHandler };
}

void SetHostAssertionHandler(HostAssertionHandler handler)
{
    // Null becomes the default here, which lets ReportHostAssertion call the pointer unchecked.
    s_Handler.store(handler != nullptr ? handler : &DefaultAssertionHandler);
}

HostAssertionHandler GetHostAssertionHandler()
{
    return s_Handler.load();
}

void ReportHostAssertion(const char* text, const char* file, int line)
{
    s_Handler.load()(text != nullptr ? text : "", file != nullptr ? file : "", line);
}
