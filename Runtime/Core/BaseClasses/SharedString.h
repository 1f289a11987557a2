// Reference-counted name text. Names found in the common-string block point there and cost
// nothing; other names live in one heap block: a 32-bit header (label << 16 | count), then the
// characters. Counts change atomically, so names can be shared across threads.
#pragma once

#include <cstdint>

#include "Runtime/Core/Memory/MemLabel.h"

class SharedString
{
public:
    // The built-in empty text; an empty SharedString points here.
    static const char* const Empty;
    // A heap count that reaches this value sticks: the block is then never freed rather than
    // freed while still shared.
    enum : uint32_t { kMaxRefCount = 0xFFFF };

    SharedString();
    SharedString(const SharedString& other);
    SharedString& operator=(const SharedString& other);
    ~SharedString();

    void Clear();
    // Drops this reference; the pointer becomes null (c_str() then answers the empty text).
    void Release();
    void Assign(const SharedString& other);
    void AssignChars(const char* text, MemLabelId label);

    const char* c_str() const { return m_Chars != nullptr ? m_Chars : Empty; }
    bool IsBuiltIn() const;
    // 0 for built-in and null texts.
    uint32_t GetRefCount() const;

private:
    bool IsHeap() const;

    const char* m_Chars;
};
