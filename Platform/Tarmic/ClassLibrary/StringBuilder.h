// System.Text.StringBuilder: growable UTF-16 text with invariant number appends.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"

namespace System
{
    namespace Text
    {
        // The text is the first m_ChunkLength characters of m_ChunkChars, and the length never
        // exceeds the array's size. Every write goes through Reserve first to keep that true. The
        // append methods and Clear return the builder itself, so calls can be chained.
        struct StringBuilder : TarmicObject
        {
            // The five typed appends are registered under the one name "Append" and are told apart
            // by parameter type. New, AppendUTF8 and Reserve are not registered here, so they
            // serve native callers only.
            TARMIC_CLASS(StringBuilder, TarmicObject, "System.Text", "StringBuilder", Tarmic::kTypeSealed)
            TARMIC_FIELD(Tarmic::Array<char16_t>*, m_ChunkChars, Tarmic::kFieldPrivate)
            TARMIC_FIELD(int32_t, m_ChunkLength, Tarmic::kFieldPrivate)
            TARMIC_CONSTRUCTOR(Construct)
            TARMIC_METHOD_NAMED(".ctor", ConstructCapacity, Tarmic::kMethodPublic | Tarmic::kMethodSpecialName)
            TARMIC_METHOD_NAMED("Append", AppendString)
            TARMIC_METHOD_NAMED("Append", AppendChar)
            TARMIC_METHOD_NAMED("Append", AppendInt32)
            TARMIC_METHOD_NAMED("Append", AppendSingle)
            TARMIC_METHOD_NAMED("Append", AppendDouble)
            TARMIC_METHOD(AppendLine)
            TARMIC_METHOD(get_Length)
            TARMIC_METHOD(set_Length)
            TARMIC_METHOD(get_Capacity)
            TARMIC_METHOD(Clear)
            TARMIC_METHOD(ToString, Tarmic::kOverride)

            static StringBuilder* New(int32_t capacity = 16);

            void Construct();
            void ConstructCapacity(int32_t capacity);
            StringBuilder* AppendString(TarmicString* value);
            StringBuilder* AppendChar(char16_t value);
            StringBuilder* AppendInt32(int32_t value);
            StringBuilder* AppendSingle(float value);
            StringBuilder* AppendDouble(double value);
            StringBuilder* AppendLine();
            int32_t get_Length();
            // Lengthening pads with zero characters; shortening leaves the capacity as it was.
            void set_Length(int32_t length);
            int32_t get_Capacity();
            StringBuilder* Clear();
            TarmicString* ToString();

            // For native helpers: appends UTF-8 text.
            StringBuilder* AppendUTF8(const char* text);

        private:
            // May replace m_ChunkChars, so a Data() pointer taken before the call must not be used
            // after it.
            void Reserve(int64_t length);
        };
    }
}

TARMIC_EXTERN_TABLE(System::Text::StringBuilder)
