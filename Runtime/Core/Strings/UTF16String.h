// UTF16String: a UTF-16 text buffer for fonts and the immediate-mode GUI, owned or borrowed.
#pragma once

#include <cstdint>

#include "Runtime/Core/Memory/MemLabel.h"

// The label owned buffers are allocated and freed with.
extern MemLabelId gUTF16StringLabel;

// A plain structure: the empty string has a null pointer, length 0 and owns false. A borrowed buffer
// (owns false) belongs to someone else and must outlive the string. Text from UTF-8 and from script
// strings comes through the script bridge (Runtime/Tarmic/UTF16StringScripting.h).
struct UTF16String
{
    uint16_t* text = nullptr;
    int32_t length = 0;
    bool owns = false;

    UTF16String() = default;
    // Deep copies: the result owns a new buffer, or is empty when the source holds no units.
    UTF16String(const UTF16String& other);
    UTF16String& operator=(const UTF16String& other);
    ~UTF16String();

    // Releases an owned buffer and leaves the empty string.
    void Clear();

private:
    void CopyFrom(const UTF16String& other);
};
