// TempString: a standard string whose heap storage comes from the calling thread's temporary label.
#pragma once

#include <string>

#include "Runtime/Core/Memory/LabelAllocator.h"

// For short-lived text (log and error messages, joined names); free it on the thread that made it.
typedef std::basic_string<char, std::char_traits<char>, LabelAllocator<char, kMemTempAlloc>> TempString;
