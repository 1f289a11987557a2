// The process-wide copy buffer of the immediate-mode GUI's clipboard; not the platform pasteboard.
#pragma once

#include <string>
#include <string_view>

// A copy of the buffer; empty until something is set. Main thread only, like the GUI that uses it.
std::string GetSystemCopyBuffer();
void SetSystemCopyBuffer(std::string_view text);
