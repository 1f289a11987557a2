// The host's assertion handler: programming errors of the shell are reported through it, and the
// code that asserted then refuses the operation. The handler is replaceable (tests record, a shell
// routes the reports into its log).
#pragma once

typedef void (*HostAssertionHandler)(const char* text, const char* file, int line);

// Null restores the default, which writes "Assertion failed: <text> (<file>:<line>)" to stderr.
void SetHostAssertionHandler(HostAssertionHandler handler);
HostAssertionHandler GetHostAssertionHandler();
void ReportHostAssertion(const char* text, const char* file, int line);

#define HOST_ASSERT_FAILED(text) ReportHostAssertion((text), __FILE__, __LINE__)
