// Text encodings (ASCII 20127 and UTF-8 65001), the in-memory byte stream and the line reader over
// a string.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"

namespace System
{
    namespace Text
    {
        struct Encoding : TarmicObject
        {
            TARMIC_CLASS(Encoding, TarmicObject, "System.Text", "Encoding")
            TARMIC_FIELD(int32_t, _codePage, Tarmic::kFieldPrivate)
            TARMIC_CONSTANT(int32_t, ASCIICodePage, 20127)
            TARMIC_CONSTANT(int32_t, UTF8CodePage, 65001)
            TARMIC_METHOD(get_CodePage)
            TARMIC_METHOD(get_WebName)
            TARMIC_METHOD(GetBytes)
            TARMIC_METHOD(GetString)
            TARMIC_METHOD(get_UTF8)
            TARMIC_METHOD(get_ASCII)
            TARMIC_METHOD_NAMED("GetEncoding", GetEncodingByName)
            TARMIC_METHOD_NAMED("GetEncoding", GetEncodingByCodePage)

            int32_t get_CodePage() { return _codePage; }
            // "utf-8" or "us-ascii".
            TarmicString* get_WebName();
            // ASCII turns every character above 0x7F into '?'; UTF-8 writes lone surrogates as
            // U+FFFD.
            Tarmic::Array<uint8_t>* GetBytes(TarmicString* text);
            // ASCII reads bytes above 0x7F as '?'; UTF-8 reads each ill-formed sequence as U+FFFD.
            TarmicString* GetString(Tarmic::Array<uint8_t>* bytes);
            static Encoding* get_UTF8();
            static Encoding* get_ASCII();
            // By web name or alias, ignoring case; an unknown name raises ArgumentException.
            static Encoding* GetEncodingByName(TarmicString* name);
            // An unknown code page raises NotSupportedException.
            static Encoding* GetEncodingByCodePage(int32_t codePage);
        };
    }

    namespace IO
    {
        struct MemoryStream : TarmicObject
        {
            TARMIC_CLASS(MemoryStream, TarmicObject, "System.IO", "MemoryStream")
            TARMIC_FIELD(Tarmic::Array<uint8_t>*, _buffer, Tarmic::kFieldPrivate)
            TARMIC_FIELD(int32_t, _length, Tarmic::kFieldPrivate)
            TARMIC_FIELD(int32_t, _position, Tarmic::kFieldPrivate)
            TARMIC_CONSTRUCTOR(Construct)
            TARMIC_METHOD_NAMED(".ctor", ConstructFrom, Tarmic::kMethodPublic, Tarmic::kMethodSpecialName)
            TARMIC_METHOD(get_Length)
            TARMIC_METHOD(get_Position)
            TARMIC_METHOD(set_Position)
            TARMIC_METHOD(Write)
            TARMIC_METHOD(WriteByte)
            TARMIC_METHOD(Read)
            TARMIC_METHOD(ReadByte)
            TARMIC_METHOD(ToArray)

            static MemoryStream* New();
            void Construct();
            // Starts with a copy of the bytes, positioned at 0.
            void ConstructFrom(Tarmic::Array<uint8_t>* bytes);
            int32_t get_Length() { return _length; }
            int32_t get_Position() { return _position; }
            void set_Position(int32_t position);
            void Write(Tarmic::Array<uint8_t>* bytes, int32_t offset, int32_t count);
            void WriteByte(uint8_t value);
            // Bytes read, 0 at the end.
            int32_t Read(Tarmic::Array<uint8_t>* bytes, int32_t offset, int32_t count);
            // -1 at the end.
            int32_t ReadByte();
            Tarmic::Array<uint8_t>* ToArray();

        private:
            void Reserve(int32_t needed);
        };

        struct StringReader : TarmicObject
        {
            TARMIC_CLASS(StringReader, TarmicObject, "System.IO", "StringReader")
            TARMIC_FIELD(TarmicString*, _text, Tarmic::kFieldPrivate)
            TARMIC_FIELD(int32_t, _position, Tarmic::kFieldPrivate)
            TARMIC_CONSTRUCTOR(Construct)
            TARMIC_METHOD(ReadLine)
            TARMIC_METHOD(ReadToEnd)
            TARMIC_METHOD(Peek)

            static StringReader* New(TarmicString* text);
            void Construct(TarmicString* text);
            // The next line without its end ("\n", "\r" or "\r\n"); null after the last.
            TarmicString* ReadLine();
            TarmicString* ReadToEnd();
            // The next character, or -1 at the end.
            int32_t Peek();
        };
    }
}

TARMIC_EXTERN_TABLE(System::Text::Encoding)
TARMIC_EXTERN_TABLE(System::IO::MemoryStream)
TARMIC_EXTERN_TABLE(System::IO::StringReader)
