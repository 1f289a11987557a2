// UTF16String copying and release.
#include "Runtime/Core/Strings/UTF16String.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryMacros.h"

MemLabelId gUTF16StringLabel = kMemUTF16String;

UTF16String::UTF16String(const UTF16String& other)
{
    CopyFrom(other);
}

UTF16String& UTF16String::operator=(const UTF16String& other)
{
    // Freeing first would leave a self-assignment copying from released memory.
    if (this == &other)
        return *this;
    Clear();
    CopyFrom(other);
    return *this;
}

UTF16String::~UTF16String()
{
    Clear();
}

void UTF16String::Clear()
{
    if (owns && text != nullptr)
        ORVIX_FREE(gUTF16StringLabel, text);
    text = nullptr;
    length = 0;
    owns = false;
}

void UTF16String::CopyFrom(const UTF16String& other)
{
    if (other.text == nullptr || other.length <= 0)
        return;
    const size_t bytes = static_cast<size_t>(other.length) * sizeof(uint16_t);
    text = static_cast<uint16_t*>(ORVIX_MALLOC(gUTF16StringLabel, bytes));
    std::memcpy(text, other.text, bytes);
    length = other.length;
    owns = true;
}
