// The JSON reader and writer.
#include "Scripts/Game/Data/JsonCodec.h"

#include <charconv>
#include <cmath>
#include <string>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/ClassLibrary/NumberFormat.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Game/Data/BoxedNumber.h"

namespace Game
{
    using System::Collections::ArrayList;
    using System::Collections::Hashtable;
    using System::Text::StringBuilder;

    namespace
    {
        // Other blanks, such as a no-break space, are not skipped between tokens; they match no
        // token and fail the parse.
        bool IsSpace(uint16_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
        // Looser than a number's grammar: it only finds where a run of number characters ends.
        // ReadNumber leaves the judgement of the run to from_chars.
        bool IsNumberChar(uint16_t c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'; }

        // Both letter cases count, so 'b' and 'B' give 11. The -1 lets ReadHex4 tell a bad digit
        // from the digit 0.
        int HexValue(uint16_t c)
        {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            if (c >= 'A' && c <= 'F')
                return c - 'A' + 10;
            return -1;
        }

        // Knows nothing of the text's end, so the caller must first make sure that enough units
        // remain for the whole word. TakeToken does this with its count of units left.
        bool Matches(const uint16_t* at, const char* word)
        {
            for (; *word != 0; ++at, ++word)
                if (*at != static_cast<uint8_t>(*word))
                    return false;
            return true;
        }

        // One parse. The first failure stops everything: its position is what the caller reports.
        class Reader
        {
        public:
            // Keeps the bare pointer, so the characters must outlive the reader. The length alone
            // marks the end; no terminator is looked for.
            Reader(const uint16_t* chars, int32_t length) : m_Chars(chars), m_Length(length) {}

            // Peeks rather than takes, because ReadText, ReadNumber, ReadTable and ReadList each
            // start at their own first character. A closing bracket, a colon, a comma or no token
            // at all cannot begin a value and fails there. A null result means either a JSON null
            // or a failure, so callers must ask Failed() and not test the pointer.
            TarmicObject* ReadValue()
            {
                const JsonToken token = PeekToken();
                switch (token)
                {
                    case JsonToken::Text: return ReadText();
                    case JsonToken::Number: return ReadNumber();
                    case JsonToken::TableOpen: return ReadTable();
                    case JsonToken::ListOpen: return ReadList();
                    case JsonToken::True:
                    case JsonToken::False:
                    {
                        TakeToken();
                        const bool value = token == JsonToken::True;
                        return Tarmic::ValueBox(Tarmic::ClassOf<bool>(), &value);
                    }
                    case JsonToken::Null: TakeToken(); return nullptr;
                    default: return Fail(TokenStart());
                }
            }

            bool Failed() const { return m_FailedAt >= 0; }
            int32_t FailedAt() const { return m_FailedAt; }

        private:
            // Keeps the earliest position: when a failure climbs out through nested tables and
            // lists, later calls with an outer position change nothing. It returns null so that a
            // reader can record the failure and leave in one statement.
            TarmicObject* Fail(int32_t at)
            {
                if (m_FailedAt < 0)
                    m_FailedAt = at;
                return nullptr;
            }

            void SkipSpace()
            {
                while (m_Position < m_Length && IsSpace(m_Chars[m_Position]))
                    ++m_Position;
            }

            // Gives the index of the next token past any blanks, without moving. At the end of the
            // text it gives the length, so an unclosed "[1" is reported at 2.
            int32_t TokenStart()
            {
                const int32_t saved = m_Position;
                SkipSpace();
                const int32_t start = m_Position;
                m_Position = saved;
                return start;
            }

            // Takes one token, but for a text or a number only its first character, the quote,
            // sign or digit. None stands both for the end of the text and for a character that
            // starts no token.
            JsonToken TakeToken()
            {
                SkipSpace();
                if (m_Position >= m_Length)
                    return JsonToken::None;
                const uint16_t c = m_Chars[m_Position++];
                switch (c)
                {
                    case '{': return JsonToken::TableOpen;
                    case '}': return JsonToken::TableClose;
                    case '[': return JsonToken::ListOpen;
                    case ']': return JsonToken::ListClose;
                    case ':': return JsonToken::Colon;
                    case ',': return JsonToken::Comma;
                    case '"': return JsonToken::Text;
                    default: break;
                }
                if (c == '-' || (c >= '0' && c <= '9'))
                    return JsonToken::Number;
                // Steps back onto the character just taken, since the words are matched from their
                // first letter. An unknown character therefore stays untaken.
                --m_Position;
                const int32_t left = m_Length - m_Position;
                // The words need no separator after them: "truex" reads as true.
                if (left >= 5 && Matches(m_Chars + m_Position, "false"))
                {
                    m_Position += 5;
                    return JsonToken::False;
                }
                if (left >= 4 && Matches(m_Chars + m_Position, "true"))
                {
                    m_Position += 4;
                    return JsonToken::True;
                }
                if (left >= 4 && Matches(m_Chars + m_Position, "null"))
                {
                    m_Position += 4;
                    return JsonToken::Null;
                }
                return JsonToken::None;
            }

            // Restores the position whatever was found, so the reader chosen by the token still
            // sees all of it, leading blanks included.
            JsonToken PeekToken()
            {
                const int32_t saved = m_Position;
                const JsonToken token = TakeToken();
                m_Position = saved;
                return token;
            }

            // Must run before the opening bracket is taken, so that a nesting failure points at
            // that bracket. With the limit at 64, the 64th nested container is read and the 65th
            // fails.
            bool Enter()
            {
                if (++m_Depth > JsonCodec::kMaxDepth)
                {
                    Fail(TokenStart());
                    return false;
                }
                return true;
            }

            TarmicObject* ReadTable()
            {
                if (!Enter())
                    return nullptr;
                Hashtable* table = Hashtable::New();
                TakeToken();
                for (;;)
                {
                    // Noted before anything is taken, so a failure points at the offending token
                    // and not at the blanks before it or at whatever follows.
                    const int32_t at = TokenStart();
                    switch (PeekToken())
                    {
                        case JsonToken::None: return Fail(at);
                        // Commas are optional between members; leading and repeated ones are skipped.
                        case JsonToken::Comma: TakeToken(); continue;
                        // Closing gives the level back, so the depth counts containers open at
                        // once: a list of a hundred empty tables reaches only depth 2. The failure
                        // exits leave it raised, which no longer matters because they end the
                        // parse.
                        case JsonToken::TableClose: TakeToken(); --m_Depth; return table;
                        default: break;
                    }
                    TarmicString* name = ReadText();
                    // ReadText has already recorded its own failure, perhaps a bad escape inside
                    // the name, and Fail keeps that position over this one.
                    if (name == nullptr)
                        return Fail(at);
                    const int32_t colonAt = TokenStart();
                    if (TakeToken() != JsonToken::Colon)
                        return Fail(colonAt);
                    TarmicObject* value = ReadValue();
                    // Tests the reader's state and not the value: in {"a":null} the value is a
                    // null pointer, yet it is a good member that must be stored.
                    if (Failed())
                        return nullptr;
                    // Setting the item, unlike adding it, accepts a repeated name: {"a":1,"a":2}
                    // ends with 2.
                    table->set_Item(name, value);
                }
            }

            TarmicObject* ReadList()
            {
                if (!Enter())
                    return nullptr;
                ArrayList* list = ArrayList::New();
                TakeToken();
                for (;;)
                {
                    const int32_t at = TokenStart();
                    switch (PeekToken())
                    {
                        case JsonToken::None: return Fail(at);
                        // Commas separate nothing that the values do not separate themselves:
                        // "[1,2]", "[1 2]" and "[,1,,2,]" all give the same two numbers.
                        case JsonToken::Comma: TakeToken(); continue;
                        case JsonToken::ListClose: TakeToken(); --m_Depth; return list;
                        default: break;
                    }
                    TarmicObject* value = ReadValue();
                    // As in ReadTable, null is a legal element, so only Failed() can tell an error
                    // from it. The partly filled list is dropped.
                    if (Failed())
                        return nullptr;
                    list->Add(value);
                }
            }

            // Four hexadecimal digits at the position, or -1.
            int32_t ReadHex4()
            {
                // Checked before any digit is read, so an escape cut off by the end of the text
                // does not read past it.
                if (m_Length - m_Position < 4)
                    return -1;
                int32_t value = 0;
                for (int i = 0; i < 4; ++i)
                {
                    const int digit = HexValue(m_Chars[m_Position + i]);
                    if (digit < 0)
                        return -1;
                    // Each digit shifts the earlier ones up by one hexadecimal place: "0041" runs
                    // through 0, 0, 4 and 65, the letter A. Four digits stay within 65535, so the
                    // caller can narrow the result to one unit.
                    value = value * 16 + digit;
                }
                // Moves only once all four digits are good; on -1 the position still stands just
                // after the 'u'.
                m_Position += 4;
                return value;
            }

            TarmicString* ReadText()
            {
                SkipSpace();
                // An unclosed text is reported here, at its opening quote, since the place where
                // the text ran out would say little about the mistake.
                const int32_t start = m_Position;
                // Whatever the first character is, it is taken as the opening quote.
                ++m_Position;
                std::u16string text;
                for (;;)
                {
                    if (m_Position >= m_Length)
                        return static_cast<TarmicString*>(Fail(start));
                    const uint16_t c = m_Chars[m_Position++];
                    if (c == '"')
                        break;
                    // All other units are kept as they are, raw line breaks and tabs included;
                    // they need no escape on reading, although the writer escapes them.
                    if (c != '\\')
                    {
                        text.push_back(static_cast<char16_t>(c));
                        continue;
                    }
                    if (m_Position >= m_Length)
                        return static_cast<TarmicString*>(Fail(start));
                    const int32_t escapeAt = m_Position - 1;
                    const uint16_t escape = m_Chars[m_Position++];
                    switch (escape)
                    {
                        case '"': text.push_back(u'"'); break;
                        case '\\': text.push_back(u'\\'); break;
                        case '/': text.push_back(u'/'); break;
                        case 'b': text.push_back(u'\b'); break;
                        case 'f': text.push_back(u'\f'); break;
                        case 'n': text.push_back(u'\n'); break;
                        case 'r': text.push_back(u'\r'); break;
                        case 't': text.push_back(u'\t'); break;
                        case 'u':
                        {
                            const int32_t unit = ReadHex4();
                            if (unit < 0)
                                return static_cast<TarmicString*>(Fail(escapeAt));
                            // Each 16-bit unit is its own escape, the halves of a pair and a lone half
                            // alike: the writer escapes every unit so, and a text may hold a lone half.
                            text.push_back(static_cast<char16_t>(unit));
                            break;
                        }
                        // An unknown escape is dropped with its backslash.
                        default: break;
                    }
                }
                return Tarmic::StringNewUTF16(reinterpret_cast<const uint16_t*>(text.data()), static_cast<int32_t>(text.size()));
            }

            TarmicObject* ReadNumber()
            {
                SkipSpace();
                const int32_t start = m_Position;
                int32_t end = m_Position;
                while (end < m_Length && IsNumberChar(m_Chars[end]))
                    ++end;
                char ascii[64];
                const int32_t count = end - start;
                // Leaves room for runs of up to 63 characters; a longer one fails instead of being
                // cut, which would change its value. No terminator is stored, as from_chars is
                // given the end.
                if (count >= static_cast<int32_t>(sizeof(ascii)))
                    return Fail(start);
                for (int32_t i = 0; i < count; ++i)
                    ascii[i] = static_cast<char>(m_Chars[start + i]);
                // The JSON notation whatever the locale: from_chars never consults it.
                double value = 0.0;
                const std::from_chars_result result = std::from_chars(ascii, ascii + count, value, std::chars_format::general);
                // The whole run must be one number. In "1.2.3" the conversion stops after "1.2"
                // and in "1-2" after "1", so both fail at their first character, as does a lone
                // "-". A value out of range still has its pointer at the end and passes on to the
                // next test.
                if (result.ec == std::errc::invalid_argument || result.ptr != ascii + count)
                    return Fail(start);
                if (result.ec == std::errc::result_out_of_range)
                {
                    // A magnitude past the double range has no value to keep (the writer could only
                    // write its infinity, which no reader takes); one too small for it is zero.
                    const std::string text(ascii, count);
                    const size_t exponent = text.find_first_of("eE");
                    // Only a minus after the exponent letter counts, so the sign of the number
                    // itself is not mistaken for it: "1e-400" becomes zero, while "1e400" and
                    // "-1e400" fail. A run without an exponent is too short here to leave the
                    // double range.
                    const bool tiny = exponent != std::string::npos && text.find('-', exponent) != std::string::npos;
                    if (!tiny)
                        return Fail(start);
                    // Keeps the sign of the vanished number: "-1e-400" gives negative zero.
                    value = ascii[0] == '-' ? -0.0 : 0.0;
                }
                // The position moves only now; until here the scan worked on its own end index.
                m_Position = end;
                return Tarmic::ValueBox(Tarmic::ClassOf<double>(), &value);
            }

            const uint16_t* m_Chars;
            int32_t m_Length;
            int32_t m_Position = 0;
            // Containers open at present, counted by Enter and lowered at each closing bracket.
            int32_t m_Depth = 0;
            // Index of the first failure, or -1 while there is none. Zero cannot serve as the mark
            // because a parse can fail at the first character.
            int32_t m_FailedAt = -1;
        };

        // ---- writing ----

        void AppendAscii(StringBuilder* builder, const char* text)
        {
            for (; *text != 0; ++text)
                builder->AppendChar(static_cast<char16_t>(*text));
        }

        // Needs a text that is not null; callers replace or handle null first. The output is plain
        // ASCII whatever the text holds, and a slash is written bare.
        void WriteText(StringBuilder* builder, const TarmicString* text)
        {
            static const char kHex[] = "0123456789abcdef";
            builder->AppendChar(u'"');
            const int32_t length = text->Length();
            const uint16_t* chars = text->Chars();
            for (int32_t i = 0; i < length; ++i)
            {
                const uint16_t c = chars[i];
                switch (c)
                {
                    // Inside this switch, continue goes on to the loop's next character and so
                    // skips the general handling below.
                    case '"': AppendAscii(builder, "\\\""); continue;
                    case '\\': AppendAscii(builder, "\\\\"); continue;
                    case '\b': AppendAscii(builder, "\\b"); continue;
                    case '\f': AppendAscii(builder, "\\f"); continue;
                    case '\n': AppendAscii(builder, "\\n"); continue;
                    case '\r': AppendAscii(builder, "\\r"); continue;
                    case '\t': AppendAscii(builder, "\\t"); continue;
                    default: break;
                }
                if (c >= 32 && c <= 126)
                {
                    builder->AppendChar(static_cast<char16_t>(c));
                    continue;
                }
                const char escape[7] = { '\\', 'u', kHex[(c >> 12) & 15], kHex[(c >> 8) & 15], kHex[(c >> 4) & 15], kHex[c & 15], 0 };
                AppendAscii(builder, escape);
            }
            builder->AppendChar(u'"');
        }

        void WriteNumber(StringBuilder* builder, double value)
        {
            AppendAscii(builder, Tarmic::FormatGeneral(value, 15).c_str());
        }

        using TextTable = System::Collections::Generic::Dictionary<TarmicString*, TarmicString*>;

        // Declared ahead because lists and tables call it for their items and it calls them back.
        // Each nested container is one more level of recursion, so the value must be a tree that
        // never contains itself.
        bool WriteValue(StringBuilder* builder, TarmicObject* value);

        bool WriteList(StringBuilder* builder, ArrayList* list)
        {
            builder->AppendChar(u'[');
            for (int32_t i = 0; i < list->get_Count(); ++i)
            {
                if (i > 0)
                    builder->AppendChar(u',');
                // One value that cannot be written stops the whole list, and the false travels up
                // through all the enclosing containers. What was appended by then stays in the
                // builder.
                if (!WriteValue(builder, list->get_Item(i)))
                    return false;
            }
            builder->AppendChar(u']');
            return true;
        }

        bool WriteTable(StringBuilder* builder, Hashtable* table)
        {
            builder->AppendChar(u'{');
            for (int32_t i = 0; i < table->get_Count(); ++i)
            {
                if (i > 0)
                    builder->AppendChar(u',');
                TarmicObject* key = table->KeyAt(i);
                TarmicString* keyText = key->m_Class == Tarmic::ClassOf<TarmicString>() ? static_cast<TarmicString*>(key) : nullptr;
                if (keyText == nullptr)
                {
                    // A key of another kind is written by its text form.
                    keyText = Tarmic::CallVirtual<TarmicString*>(key, Tarmic::ClassFindMethodInHierarchy(key->m_Class, "ToString", 0));
                }
                // A null from ToString becomes an empty name, since WriteText reads the text's
                // length at once.
                WriteText(builder, keyText != nullptr ? keyText : Tarmic::StringEmpty());
                builder->AppendChar(u':');
                if (!WriteValue(builder, table->ValueAt(i)))
                    return false;
            }
            builder->AppendChar(u'}');
            return true;
        }

        // Reads the dictionary's storage directly, slot by slot. It returns true in every case,
        // because its values can only be texts or null; the result exists to match the other
        // container writers.
        bool WriteTextTable(StringBuilder* builder, TextTable* table)
        {
            builder->AppendChar(u'{');
            bool first = true;
            for (int32_t i = 0; i < table->_count; ++i)
            {
                // The count covers used slots, including those whose entry was removed, and a
                // negative hash marks such a slot. Without this test, removed entries would be
                // written too.
                if (table->_hashes->Data()[i] < 0)
                    continue;
                // The index cannot decide about the comma as it does in WriteList: if slot 0 is a
                // removed entry, slot 1 is the first one written and must have no comma before it.
                if (!first)
                    builder->AppendChar(u',');
                first = false;
                WriteText(builder, table->_keys->Data()[i]);
                builder->AppendChar(u':');
                TarmicString* text = table->_values->Data()[i];
                if (text == nullptr)
                    AppendAscii(builder, "null");
                else
                    WriteText(builder, text);
            }
            builder->AppendChar(u'}');
            return true;
        }

        bool WriteValue(StringBuilder* builder, TarmicObject* value)
        {
            if (value == nullptr)
            {
                AppendAscii(builder, "null");
                return true;
            }
            TarmicClass* klass = value->m_Class;
            // Arrays of every element type are copied into a list first, so WriteList is the one
            // place that writes items and an array looks like any list in the text.
            if ((klass->m_Kind & Tarmic::kClassIsArray) != 0)
            {
                TarmicArray* array = static_cast<TarmicArray*>(value);
                ArrayList* list = ArrayList::New();
                TarmicClass* element = klass->m_ElementClass;
                const int32_t size = Tarmic::ClassArrayElementSize(element);
                for (uint32_t i = 0; i < array->Length(); ++i)
                {
                    const char* slot = array->Elements() + static_cast<size_t>(i) * size;
                    // A value-type slot holds the value itself and must be boxed to become an
                    // object, while a reference slot holds the pointer to one. With four-byte
                    // elements, element 3 starts at byte 12.
                    list->Add(element->IsValueType() ? Tarmic::ValueBox(element, slot) : *reinterpret_cast<TarmicObject* const*>(slot));
                }
                return WriteList(builder, list);
            }
            if (klass == Tarmic::ClassOf<TarmicString>())
            {
                WriteText(builder, static_cast<TarmicString*>(value));
                return true;
            }
            // A single character is written as a text of length one, so reading it back gives a
            // text.
            if (klass == Tarmic::ClassOf<char16_t>())
            {
                const char16_t c = *static_cast<const char16_t*>(Tarmic::ObjectUnbox(value));
                WriteText(builder, Tarmic::StringNewUTF16(reinterpret_cast<const uint16_t*>(&c), 1));
                return true;
            }
            // Derived classes of the table and the list are accepted by these instance tests,
            // while the text dictionary is matched by its exact class.
            if (Tarmic::ObjectIsInstanceOf(value, Hashtable::Class()))
                return WriteTable(builder, static_cast<Hashtable*>(value));
            if (klass == TextTable::Class())
                return WriteTextTable(builder, static_cast<TextTable*>(value));
            if (Tarmic::ObjectIsInstanceOf(value, ArrayList::Class()))
                return WriteList(builder, static_cast<ArrayList*>(value));
            if (klass == Tarmic::ClassOf<bool>())
            {
                AppendAscii(builder, *static_cast<const bool*>(Tarmic::ObjectUnbox(value)) ? "true" : "false");
                return true;
            }
            double number = 0.0;
            // All number kinds pass through a double, which holds whole numbers exactly only up to
            // 2 to the 53rd. A larger 64-bit integer, such as 9007199254740993, can lose its last
            // digits.
            if (BoxedNumberOf(value, number))
            {
                WriteNumber(builder, number);
                return true;
            }
            // No branch knew the kind. The false makes Serialize return null instead of a text
            // with a gap.
            return false;
        }

        // The writer's builder starts with room for a typical data file's text.
        constexpr int32_t kBuilderCapacity = 2000;
    }

    TarmicObject* JsonCodec::Deserialize(TarmicString* json)
    {
        // Stored before the null test, so a null text also replaces the previous input and
        // LastErrorExcerpt then has nothing to show.
        lastInput = json;
        if (json == nullptr)
            return nullptr;
        Reader reader(json->Chars(), json->Length());
        TarmicObject* value = reader.ReadValue();
        // Assigned after a success as well, when it is -1, and so clears the error of an earlier
        // parse. The text "null" also returns a null pointer; LastParseSucceeded tells it from a
        // failure.
        errorPosition = reader.FailedAt();
        return reader.Failed() ? nullptr : value;
    }

    // Null can mean a failed parse or a good value of another kind. For "[1]" the result is null
    // while LastParseSucceeded is true.
    Hashtable* JsonCodec::DeserializeTable(TarmicString* json)
    {
        TarmicObject* value = Deserialize(json);
        return value != nullptr && Tarmic::ObjectIsInstanceOf(value, Hashtable::Class()) ? static_cast<Hashtable*>(value) : nullptr;
    }

    ArrayList* JsonCodec::DeserializeList(TarmicString* json)
    {
        TarmicObject* value = Deserialize(json);
        return value != nullptr && Tarmic::ObjectIsInstanceOf(value, ArrayList::Class()) ? static_cast<ArrayList*>(value) : nullptr;
    }

    bool JsonCodec::LastParseSucceeded()
    {
        return errorPosition == -1;
    }

    int32_t JsonCodec::LastErrorPosition()
    {
        return errorPosition;
    }

    TarmicString* JsonCodec::LastErrorExcerpt()
    {
        // After a failed parse a null text leaves no input to cut from.
        if (errorPosition == -1 || lastInput == nullptr || lastInput->Length() == 0)
            return Tarmic::StringEmpty();
        const int32_t length = lastInput->Length();
        // Both ends are clamped to the text. An error at 2 in a text of 30 characters gives
        // indices 0 to 17; an error at the end, position 30, gives 25 to 29.
        const int32_t first = std::max(errorPosition - 5, 0);
        const int32_t last = std::min(errorPosition + 15, length - 1);
        if (first > last)
            return Tarmic::StringEmpty();
        return Tarmic::StringNewUTF16(lastInput->Chars() + first, last - first + 1);
    }

    TarmicString* JsonCodec::Serialize(TarmicObject* value)
    {
        StringBuilder* builder = StringBuilder::New(kBuilderCapacity);
        // Drops the builder with its partial text, so a caller gets either complete JSON or null.
        if (!WriteValue(builder, value))
            return nullptr;
        return builder->ToString();
    }

    // Appends after whatever the builder already holds and does not clear it. The two instance
    // tests let only a table or a list be the outermost value; their items may be of any kind
    // WriteValue knows.
    bool JsonCodec::SerializeContainer(TarmicObject* value, StringBuilder* builder)
    {
        if (value == nullptr || builder == nullptr)
            return false;
        if (Tarmic::ObjectIsInstanceOf(value, Hashtable::Class()))
            return WriteTable(builder, static_cast<Hashtable*>(value));
        if (Tarmic::ObjectIsInstanceOf(value, ArrayList::Class()))
            return WriteList(builder, static_cast<ArrayList*>(value));
        return false;
    }
}

TARMIC_DEFINE_TABLE(Game::JsonCodec)
