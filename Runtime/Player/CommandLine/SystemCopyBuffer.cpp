// The process-wide copy buffer of the immediate-mode GUI's clipboard.
#include "Runtime/Player/CommandLine/SystemCopyBuffer.h"

#include "Runtime/Core/Memory/LabelAllocator.h"

namespace
{
    typedef std::basic_string<char, std::char_traits<char>, LabelAllocator<char, kMemString>> CopyBufferString;

    // Empty at static initialisation, destroyed at exit.
    CopyBufferString s_SystemCopyBuffer;
}

std::string GetSystemCopyBuffer()
{
    return std::string(s_SystemCopyBuffer.data(), s_SystemCopyBuffer.size());
}

void SetSystemCopyBuffer(std::string_view text)
{
    s_SystemCopyBuffer.assign(text.data(), text.size());
}
