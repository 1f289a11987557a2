// StringBuilder on a growable char array.
#include "Platform/Tarmic/ClassLibrary/StringBuilder.h"

#include <cstring>
#include <limits>
#include <string>

#include "Platform/Tarmic/ClassLibrary/NumberFormat.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicString.h"

namespace System
{
    namespace Text
    {
        // Unlike ObjectNew alone, this also runs the constructor, so the builder returned has its
        // character array in place.
        StringBuilder* StringBuilder::New(int32_t capacity)
        {
            StringBuilder* builder = static_cast<StringBuilder*>(Tarmic::ObjectNew(Class()));
            if (builder != nullptr)
                builder->ConstructCapacity(capacity);
            return builder;
        }

        void StringBuilder::Construct()
        {
            ConstructCapacity(16);
        }

        // Both constructors end here. A capacity of 0 is accepted and gets 16 characters, while a
        // negative one raises.
        void StringBuilder::ConstructCapacity(int32_t capacity)
        {
            if (capacity < 0)
                Tarmic::RaiseArgumentOutOfRange("capacity", "Capacity must be positive.");
            m_ChunkChars = Tarmic::Array<char16_t>::New(static_cast<uint32_t>(capacity > 0 ? capacity : 16));
            m_ChunkLength = 0;
        }

        // Makes room for length characters in total, not length more. The parameter is 64-bit so
        // that callers can add two 32-bit lengths without overflow before the limit is checked.
        void StringBuilder::Reserve(int64_t length)
        {
            if (length > std::numeric_limits<int32_t>::max())
                Tarmic::RaiseArgumentOutOfRange("length", "Capacity exceeds maximum capacity.");
            // Covers a builder whose constructor has not run, so appends and set_Length work on it
            // too.
            if (m_ChunkChars == nullptr)
                ConstructCapacity(16);
            if (length <= static_cast<int64_t>(m_ChunkChars->m_Length))
                return;
            // Doubling keeps the number of copies low over many small appends, and a larger
            // request is met exactly. From 16, a need of 17 gives 32, and a need of 100 gives 100.
            int64_t capacity = static_cast<int64_t>(m_ChunkChars->m_Length) * 2;
            if (capacity < length)
                capacity = length;
            if (capacity > std::numeric_limits<int32_t>::max())
                capacity = std::numeric_limits<int32_t>::max();
            Tarmic::Array<char16_t>* grown = Tarmic::Array<char16_t>::New(static_cast<uint32_t>(capacity));
            // Only the characters in use are copied; what lies beyond m_ChunkLength has no
            // meaning.
            std::memcpy(grown->Data(), m_ChunkChars->Data(), static_cast<size_t>(m_ChunkLength) * sizeof(char16_t));
            m_ChunkChars = grown;
        }

        // Null and empty strings add nothing and do not allocate.
        StringBuilder* StringBuilder::AppendString(TarmicString* value)
        {
            if (value == nullptr || value->m_Length == 0)
                return this;
            Reserve(static_cast<int64_t>(m_ChunkLength) + value->m_Length);
            // The destination is computed after Reserve, which may have replaced m_ChunkChars with
            // a larger array.
            std::memcpy(m_ChunkChars->Data() + m_ChunkLength, value->Chars(), static_cast<size_t>(value->m_Length) * sizeof(char16_t));
            m_ChunkLength += value->m_Length;
            return this;
        }

        StringBuilder* StringBuilder::AppendChar(char16_t value)
        {
            Reserve(static_cast<int64_t>(m_ChunkLength) + 1);
            m_ChunkChars->Data()[m_ChunkLength++] = value;
            return this;
        }

        // Converts through a temporary script string, so the length added is counted in UTF-16
        // units, not in UTF-8 bytes.
        StringBuilder* StringBuilder::AppendUTF8(const char* text)
        {
            return AppendString(Tarmic::StringNewUTF8(text));
        }

        // The number appends use the invariant formatters, so the text does not vary with the
        // process locale. The std::string temporary lives until the whole call has finished, which
        // keeps its c_str() valid.
        StringBuilder* StringBuilder::AppendInt32(int32_t value) { return AppendUTF8(Tarmic::FormatInt64(value).c_str()); }
        StringBuilder* StringBuilder::AppendSingle(float value) { return AppendUTF8(Tarmic::FormatSingle(value).c_str()); }
        StringBuilder* StringBuilder::AppendDouble(double value) { return AppendUTF8(Tarmic::FormatDouble(value).c_str()); }
        // The line end is a single '\n' on every platform.
        StringBuilder* StringBuilder::AppendLine() { return AppendChar(u'\n'); }
        int32_t StringBuilder::get_Length() { return m_ChunkLength; }

        void StringBuilder::set_Length(int32_t length)
        {
            if (length < 0)
                Tarmic::RaiseArgumentOutOfRange("value", "Length cannot be less than zero.");
            Reserve(length);
            // Characters left over from before a Clear or a shortening are still in the array, so
            // growth must overwrite them. Shortening "abc" to 1 and then setting 3 gives 'a'
            // followed by two zero characters.
            if (length > m_ChunkLength)
                std::memset(m_ChunkChars->Data() + m_ChunkLength, 0, static_cast<size_t>(length - m_ChunkLength) * sizeof(char16_t));
            m_ChunkLength = length;
        }

        int32_t StringBuilder::get_Capacity() { return m_ChunkChars != nullptr ? static_cast<int32_t>(m_ChunkChars->m_Length) : 0; }

        // Keeps the array, so a reused builder does not have to grow again.
        StringBuilder* StringBuilder::Clear()
        {
            m_ChunkLength = 0;
            return this;
        }

        TarmicString* StringBuilder::ToString()
        {
            if (m_ChunkChars == nullptr)
                return Tarmic::StringEmpty();
            // Passes m_ChunkLength rather than the array's length, which leaves the unused tail
            // out of the text.
            return Tarmic::StringNewUTF16(reinterpret_cast<const uint16_t*>(m_ChunkChars->Data()), m_ChunkLength);
        }
    }
}

TARMIC_DEFINE_TABLE(System::Text::StringBuilder)
