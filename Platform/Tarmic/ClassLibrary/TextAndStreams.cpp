// Encodings, MemoryStream and StringReader.
#include "Platform/Tarmic/ClassLibrary/TextAndStreams.h"

#include <cctype>
#include <cstring>
#include <string>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicInternal.h"
#include "Platform/Tarmic/TarmicObject.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"

namespace System
{
    namespace Text
    {
        namespace
        {
            // Converts text to and from bytes in UTF-8 or ASCII, keeps a growable byte stream in
            // memory and reads strings by line. One Encoding object per code page is created on
            // first use and then shared through these two variables, and its code page number
            // selects the branch in each conversion. MemoryStream and StringReader keep a position
            // that reading and writing move forward. Their New functions allocate the object and
            // then call Construct, which must run before other methods since it sets the buffer or
            // text they work on.
            Encoding* s_UTF8 = nullptr;
            Encoding* s_ASCII = nullptr;

            // Takes the slot by reference so that one function can fill either variable; later
            // calls return the same object, so callers get identical pointers for the same
            // encoding.
            Encoding* Make(Encoding*& slot, int32_t codePage)
            {
                // Static storage is scanned, so the shared instances stay.
                if (slot == nullptr)
                {
                    Encoding* encoding = static_cast<Encoding*>(Tarmic::ObjectNew(Encoding::Class()));
                    encoding->_codePage = codePage;
                    slot = encoding;
                }
                return slot;
            }

            std::string Lower(const std::string& text)
            {
                std::string lower = text;
                // tolower is undefined for negative values other than EOF, and bytes from 0x80 up
                // may be negative as char, hence the cast to unsigned char.
                for (char& c : lower)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                return lower;
            }

            Tarmic::Array<uint8_t>* BytesOf(const std::string& bytes)
            {
                Tarmic::Array<uint8_t>* array = Tarmic::Array<uint8_t>::New(static_cast<uint32_t>(bytes.size()));
                if (!bytes.empty())
                    std::memcpy(array->Data(), bytes.data(), bytes.size());
                return array;
            }
        }

        TarmicString* Encoding::get_WebName()
        {
            // Encodings are handed out here for two code pages, so one that isn't UTF-8 is
            // reported as ASCII.
            return Tarmic::StringNewUTF8(_codePage == UTF8CodePage ? "utf-8" : "us-ascii");
        }

        Tarmic::Array<uint8_t>* Encoding::GetBytes(TarmicString* text)
        {
            if (text == nullptr)
                Tarmic::RaiseArgumentNull("s");
            if (_codePage == UTF8CodePage)
                return BytesOf(Tarmic::StringToUTF8(text));
            // ASCII yields one byte per UTF-16 unit, so the size is known beforehand. Units from
            // 0x80 up become '?', and a character stored as a surrogate pair becomes two of them.
            Tarmic::Array<uint8_t>* bytes = Tarmic::Array<uint8_t>::New(static_cast<uint32_t>(text->Length()));
            const uint16_t* units = text->Chars();
            for (int32_t i = 0; i < text->Length(); ++i)
                bytes->Data()[i] = units[i] < 0x80 ? static_cast<uint8_t>(units[i]) : static_cast<uint8_t>('?');
            return bytes;
        }

        TarmicString* Encoding::GetString(Tarmic::Array<uint8_t>* bytes)
        {
            if (bytes == nullptr)
                Tarmic::RaiseArgumentNull("bytes");
            if (_codePage == UTF8CodePage)
                return Tarmic::StringNewUTF8(reinterpret_cast<const char*>(bytes->Data()), bytes->m_Length);
            // One unit per byte, with bytes from 0x80 up turned into '?'. Text that lost
            // characters in GetBytes therefore does not come back.
            std::u16string units(bytes->m_Length, u'\0');
            for (uint32_t i = 0; i < bytes->m_Length; ++i)
                units[i] = bytes->Data()[i] < 0x80 ? static_cast<char16_t>(bytes->Data()[i]) : u'?';
            return Tarmic::StringNewUTF16(reinterpret_cast<const uint16_t*>(units.data()), static_cast<int32_t>(units.size()));
        }

        Encoding* Encoding::get_UTF8()
        {
            return Make(s_UTF8, UTF8CodePage);
        }

        Encoding* Encoding::get_ASCII()
        {
            return Make(s_ASCII, ASCIICodePage);
        }

        Encoding* Encoding::GetEncodingByName(TarmicString* name)
        {
            if (name == nullptr)
                Tarmic::RaiseArgumentNull("name");
            const std::string text = Tarmic::StringToUTF8(name);
            // Names match without regard to case, while the error below quotes the name as the
            // caller wrote it.
            const std::string lower = Lower(text);
            if (lower == "utf-8" || lower == "utf8")
                return get_UTF8();
            if (lower == "us-ascii" || lower == "ascii")
                return get_ASCII();
            Tarmic::RaiseArgument(("'" + text + "' is not a supported encoding name.").c_str(), "name");
        }

        Encoding* Encoding::GetEncodingByCodePage(int32_t codePage)
        {
            if (codePage == UTF8CodePage)
                return get_UTF8();
            if (codePage == ASCIICodePage)
                return get_ASCII();
            Tarmic::RaiseNotSupported(("No data is available for encoding " + std::to_string(codePage) + ".").c_str());
        }
    }

    namespace IO
    {
        namespace
        {
            // Shared argument check of Read and Write: afterwards offset and count are
            // non-negative and the range lies inside the array. An offset equal to the array
            // length passes when count is 0.
            void CheckRange(Tarmic::Array<uint8_t>* bytes, int32_t offset, int32_t count)
            {
                if (bytes == nullptr)
                    Tarmic::RaiseArgumentNull("buffer");
                if (offset < 0 || count < 0)
                    Tarmic::RaiseArgumentOutOfRange(offset < 0 ? "offset" : "count", "Non-negative number required.");
                // Both values are known to be non-negative here, so the casts keep them, and the
                // 64-bit sum can't wrap.
                if (static_cast<uint64_t>(offset) + static_cast<uint64_t>(count) > bytes->m_Length)
                    Tarmic::RaiseArgument("Offset and length were out of bounds for the array.");
            }
        }

        MemoryStream* MemoryStream::New()
        {
            MemoryStream* stream = static_cast<MemoryStream*>(Tarmic::ObjectNew(Class()));
            stream->Construct();
            return stream;
        }

        void MemoryStream::Construct()
        {
            // An empty array rather than null, because Reserve reads the buffer's length on the
            // first write.
            _buffer = Tarmic::Array<uint8_t>::New(0);
            _length = 0;
            _position = 0;
        }

        void MemoryStream::ConstructFrom(Tarmic::Array<uint8_t>* bytes)
        {
            if (bytes == nullptr)
                Tarmic::RaiseArgumentNull("buffer");
            // The stream works on its own copy, so later writes do not reach the caller's array.
            // The position starts at 0: reading begins with the first byte, and writing overwrites
            // from there.
            _buffer = Tarmic::Array<uint8_t>::New(bytes->m_Length);
            if (bytes->m_Length > 0)
                std::memcpy(_buffer->Data(), bytes->Data(), bytes->m_Length);
            _length = static_cast<int32_t>(bytes->m_Length);
            _position = 0;
        }

        void MemoryStream::set_Position(int32_t position)
        {
            if (position < 0)
                Tarmic::RaiseArgumentOutOfRange("value", "Non-negative number required.");
            // A position past the end is accepted; reading there yields nothing, and a write there
            // extends the stream.
            _position = position;
        }

        // Makes room for needed bytes in total, not in addition. Capacity starts at 256 and then
        // doubles, which keeps many small writes from copying the buffer each time. From an empty
        // buffer, 300 bytes get exactly 300, since 256 is too small; one byte more then gives 600.
        void MemoryStream::Reserve(int32_t needed)
        {
            if (static_cast<uint32_t>(needed) <= _buffer->m_Length)
                return;
            uint32_t capacity = _buffer->m_Length < 256 ? 256u : _buffer->m_Length * 2u;
            if (capacity < static_cast<uint32_t>(needed))
                capacity = static_cast<uint32_t>(needed);
            Tarmic::Array<uint8_t>* grown = Tarmic::Array<uint8_t>::New(capacity);
            // Copies the bytes in use, not the whole old capacity; the rest of the new array stays
            // zero.
            if (_length > 0)
                std::memcpy(grown->Data(), _buffer->Data(), static_cast<size_t>(_length));
            _buffer = grown;
        }

        void MemoryStream::Write(Tarmic::Array<uint8_t>* bytes, int32_t offset, int32_t count)
        {
            CheckRange(bytes, offset, count);
            // Summed in 64 bits so that a position near the int32_t limit is caught by the test
            // below instead of wrapping to a negative size.
            const int64_t end = static_cast<int64_t>(_position) + count;
            if (end > INT32_MAX)
                Tarmic::RaiseNotSupported("Stream was too long.");
            Reserve(static_cast<int32_t>(end));
            // A write past the end fills the gap with zeros (the new buffer is zeroed).
            if (count > 0)
                std::memcpy(_buffer->Data() + _position, bytes->Data() + offset, static_cast<size_t>(count));
            _position = static_cast<int32_t>(end);
            // Overwriting in the middle keeps the length. With length 2, position 5 and 3 bytes to
            // write, end is 8: bytes 2 to 4 are zeros and the length becomes 8.
            if (_position > _length)
                _length = _position;
        }

        void MemoryStream::WriteByte(uint8_t value)
        {
            // Goes through Write with a one-element array, so growth, the size limit and the
            // length update stay in one place.
            Tarmic::Array<uint8_t>* one = Tarmic::Array<uint8_t>::New(1);
            one->Data()[0] = value;
            Write(one, 0, 1);
        }

        int32_t MemoryStream::Read(Tarmic::Array<uint8_t>* bytes, int32_t offset, int32_t count)
        {
            CheckRange(bytes, offset, count);
            // Negative when the position was set past the end; the next line turns that into 0
            // bytes, so the position does not move back.
            const int32_t available = _length - _position;
            // A short read is not an error: with length 10, position 8 and count 5, 2 bytes are
            // copied and 2 is returned.
            const int32_t taken = available <= 0 ? 0 : (count < available ? count : available);
            if (taken > 0)
                std::memcpy(bytes->Data() + offset, _buffer->Data() + _position, static_cast<size_t>(taken));
            _position += taken;
            return taken;
        }

        int32_t MemoryStream::ReadByte()
        {
            // -1 lies outside the byte range 0 to 255, so the end can't be mistaken for data.
            if (_position >= _length)
                return -1;
            return _buffer->Data()[_position++];
        }

        Tarmic::Array<uint8_t>* MemoryStream::ToArray()
        {
            // Copies the whole content from byte 0 whatever the position is, and leaves out the
            // spare capacity of the buffer.
            Tarmic::Array<uint8_t>* copy = Tarmic::Array<uint8_t>::New(static_cast<uint32_t>(_length));
            if (_length > 0)
                std::memcpy(copy->Data(), _buffer->Data(), static_cast<size_t>(_length));
            return copy;
        }

        StringReader* StringReader::New(TarmicString* text)
        {
            StringReader* reader = static_cast<StringReader*>(Tarmic::ObjectNew(Class()));
            reader->Construct(text);
            return reader;
        }

        void StringReader::Construct(TarmicString* text)
        {
            // A null _text marks a closed reader for the methods below, so null is refused as
            // input.
            if (text == nullptr)
                Tarmic::RaiseArgumentNull("s");
            _text = text;
            _position = 0;
        }

        TarmicString* StringReader::ReadLine()
        {
            if (_text == nullptr)
                Tarmic::RaiseInvalidOperation("Cannot read from a closed TextReader.");
            const int32_t length = _text->Length();
            // Null means the end, as opposed to an empty string for an empty line. For "a"
            // followed by a line feed, the first call gives "a" and the second null; no empty last
            // line is reported.
            if (_position >= length)
                return nullptr;
            const uint16_t* units = _text->Chars();
            int32_t end = _position;
            while (end < length && units[end] != '\n' && units[end] != '\r')
                ++end;
            TarmicString* line = Tarmic::StringNewUTF16(units + _position, end - _position);
            _position = end;
            // A carriage return, a line feed, or the two in that order count as one line break. In
            // "a\r\nb" the first call stops at 1 and moves the position to 3, so the next line is
            // "b" and not an empty one.
            if (_position < length && units[_position] == '\r')
            {
                ++_position;
                if (_position < length && units[_position] == '\n')
                    ++_position;
            }
            else if (_position < length)
            {
                ++_position;
            }
            return line;
        }

        TarmicString* StringReader::ReadToEnd()
        {
            if (_text == nullptr)
                Tarmic::RaiseInvalidOperation("Cannot read from a closed TextReader.");
            // At the end of the text this gives an empty string, where ReadLine gives null.
            TarmicString* rest = Tarmic::StringNewUTF16(_text->Chars() + _position, _text->Length() - _position);
            _position = _text->Length();
            return rest;
        }

        int32_t StringReader::Peek()
        {
            // Leaves the position alone. A reader without text gives -1 here, as at the end,
            // whereas the two reading methods above raise an error.
            if (_text == nullptr || _position >= _text->Length())
                return -1;
            return _text->Chars()[_position];
        }
    }
}

namespace Tarmic
{
    namespace Internal
    {
        // Registers the classes under the given image; the ones listed here are those with a
        // TARMIC_DEFINE_TABLE line at the end of the file, so keep both lists in step.
        void RegisterTextAndStreamClasses(const char* image)
        {
            RegisterClass(image, &g_ClassSlot<System::Text::Encoding>);
            RegisterClass(image, &g_ClassSlot<System::IO::MemoryStream>);
            RegisterClass(image, &g_ClassSlot<System::IO::StringReader>);
        }
    }
}

TARMIC_DEFINE_TABLE(System::Text::Encoding)
TARMIC_DEFINE_TABLE(System::IO::MemoryStream)
TARMIC_DEFINE_TABLE(System::IO::StringReader)
