// UTF16String: a UTF-16 text buffer for fonts and the immediate-mode GUI, owned or borrowed.
#pragma once

#include <cstdint>

#include "Runtime/Core/Memory/MemLabel.h"

struct ScriptingObject;

// The label owned buffers are allocated and freed with.
extern MemLabelId gUTF16StringLabel;

// A plain structure: the empty string has a null pointer, length 0 and owns false. A borrowed buffer
// (owns false) belongs to someone else and must outlive the string.
struct UTF16String
{
    uint16_t* text = nullptr;
    int32_t length = 0;
    bool owns = false;

    UTF16String() = default;
    // Converts UTF-8 text into an owned buffer; illegal UTF-8 leaves length 0 (buffer still owned).
    explicit UTF16String(const char* utf8);
    // Deep copies: the result owns a new buffer, or is empty when the source holds no units.
    UTF16String(const UTF16String& other);
    UTF16String& operator=(const UTF16String& other);
    ~UTF16String();

    // Releases an owned buffer and leaves the empty string.
    void Clear();
    // Points at a script string's own characters without copying (owns false); null or empty
    // gives the empty string.
    void BorrowScriptString(ScriptingObject* scriptString);

private:
    void CopyFrom(const UTF16String& other);
};
