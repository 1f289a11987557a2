// Regex over PCRE2 (16-bit code units, so script strings need no conversion).
#include "Platform/Tarmic/ClassLibrary/Regex.h"

// This must come before pcre2.h, because the header maps its unsuffixed function names to one code
// unit width. With 16 set, the plain pcre2_get_error_message call below resolves to the same
// 16-bit library as the calls that carry the _16 suffix.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <string>
#include <vector>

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
        namespace RegularExpressions
        {
            namespace
            {
                // PCRE2 writes its message in 16-bit units, which are narrowed here one by one; a
                // unit outside ASCII becomes '?'. An unknown code makes PCRE2 return a negative
                // length, so the loop does not run and the text is empty.
                std::string ErrorText(int code)
                {
                    PCRE2_UCHAR16 units[256];
                    const int length = pcre2_get_error_message(code, units, sizeof(units) / sizeof(units[0]));
                    std::string text;
                    for (int i = 0; i < length; ++i)
                        text.push_back(units[i] < 0x80 ? static_cast<char>(units[i]) : '?');
                    return text;
                }

                // Reinterprets the string's own characters without converting them, so the pointer
                // is good only as long as the string's storage is. Callers pass Length() beside
                // it, so a zero character inside the text does not end it.
                PCRE2_SPTR16 Units(TarmicString* text)
                {
                    return reinterpret_cast<PCRE2_SPTR16>(text->Chars());
                }

                pcre2_code_16* Code(void* code)
                {
                    return static_cast<pcre2_code_16*>(code);
                }
            }

            Regex* Regex::New(TarmicString* pattern)
            {
                Regex* regex = static_cast<Regex*>(Tarmic::ObjectNew(Class()));
                regex->Construct(pattern);
                return regex;
            }

            // The fields are set only once compilation has succeeded. A refused pattern therefore
            // leaves _code null, the state that ReplaceAll and IsMatch test for before they use
            // it.
            void Regex::Construct(TarmicString* pattern)
            {
                if (pattern == nullptr)
                    Tarmic::RaiseArgumentNull("pattern");
                int error = 0;
                PCRE2_SIZE offset = 0;
                // PCRE2_UTF treats a surrogate pair as one character. PCRE2_MATCH_INVALID_UTF lets
                // a later input contain lone surrogates: they match nothing, where otherwise the
                // whole match would fail with a UTF error. The pattern itself still has to be
                // valid UTF-16.
                pcre2_code_16* code = pcre2_compile_16(Units(pattern), static_cast<PCRE2_SIZE>(pattern->Length()), PCRE2_UTF | PCRE2_MATCH_INVALID_UTF,
                    &error, &offset, nullptr);
                if (code == nullptr)
                {
                    // The offset counts 16-bit units from the start of the pattern, not bytes of
                    // the UTF-8 text shown in the message.
                    const std::string message = "Invalid pattern '" + Tarmic::StringToUTF8(pattern) + "' at offset " + std::to_string(offset) + ". " + ErrorText(error) + ".";
                    Tarmic::RaiseArgument(message.c_str(), "pattern");
                }
                // The pattern text is kept in a field beside the native code, which is held as
                // void* so that Regex.h needs no PCRE2 header.
                _pattern = pattern;
                _code = code;
            }

            // Replaces every match in one PCRE2 call, with a second call only when the first
            // buffer was too short. An input without a match comes back with the same text, since
            // PCRE2 then copies it to the output unchanged.
            TarmicString* Regex::ReplaceAll(TarmicString* input, TarmicString* replacement)
            {
                if (input == nullptr)
                    Tarmic::RaiseArgumentNull("input");
                if (replacement == nullptr)
                    Tarmic::RaiseArgumentNull("replacement");
                if (_code == nullptr)
                    Tarmic::RaiseInvalidOperation("The regular expression was not constructed.");
                // Match data is created for each call from the pattern's group count, so the
                // object carries no match state from one call to the next.
                pcre2_match_data_16* match = pcre2_match_data_create_from_pattern_16(Code(_code), nullptr);
                if (match == nullptr)
                    Tarmic::RaiseByName(Tarmic::GetCoreLibrary(), "System", "OutOfMemoryException", "Regex match data could not be allocated.");
                // Sized by a first try; PCRE2 reports the length it needs when the buffer is short.
                std::vector<PCRE2_UCHAR16> output(static_cast<size_t>(input->Length()) * 2 + 64);
                // Goes in as the buffer's capacity and comes out as the length of the result, both
                // in 16-bit units. An input of 10 units gets a buffer of 84.
                PCRE2_SIZE length = output.size();
                // GLOBAL replaces all matches instead of the first. OVERFLOW_LENGTH makes PCRE2 go
                // on counting after the buffer is full, so that length holds the size needed;
                // without it the retry below would have no usable size.
                const uint32_t options = PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
                int result = pcre2_substitute_16(Code(_code), Units(input), static_cast<PCRE2_SIZE>(input->Length()), 0, options, match, nullptr,
                    Units(replacement), static_cast<PCRE2_SIZE>(replacement->Length()), output.data(), &length);
                if (result == PCRE2_ERROR_NOMEMORY)
                {
                    // The reported length already includes room for PCRE2's terminating zero, so
                    // the second call gets exactly the capacity it asked for. length is passed in
                    // again unchanged and equals the new size.
                    output.resize(length);
                    result = pcre2_substitute_16(Code(_code), Units(input), static_cast<PCRE2_SIZE>(input->Length()), 0, options, match, nullptr,
                        Units(replacement), static_cast<PCRE2_SIZE>(replacement->Length()), output.data(), &length);
                }
                // Freed before the result is checked, because raising an exception would skip the
                // release.
                pcre2_match_data_free_16(match);
                // A result of zero or more is the number of replacements made. Negative codes
                // include a malformed replacement, such as one that names a group the pattern does
                // not have.
                if (result < 0)
                    Tarmic::RaiseArgument(("The replacement failed: " + ErrorText(result) + ".").c_str(), "replacement");
                // After success length no longer counts the terminating zero, so it is the exact
                // length of the text.
                return Tarmic::StringNewUTF16(reinterpret_cast<const uint16_t*>(output.data()), static_cast<int32_t>(length));
            }

            TarmicString* Regex::ReplaceStatic(TarmicString* input, TarmicString* pattern, TarmicString* replacement)
            {
                // Checked before compiling, so a refused call leaves no compiled pattern behind.
                if (input == nullptr)
                    Tarmic::RaiseArgumentNull("input");
                if (replacement == nullptr)
                    Tarmic::RaiseArgumentNull("replacement");
                // Compiles the pattern anew on each call; a null or invalid pattern raises from
                // Construct. Code that uses one pattern repeatedly does less work by keeping a
                // Regex and calling ReplaceAll.
                Regex* regex = New(pattern);
                TarmicString* result = regex->ReplaceAll(input, replacement);
                // Free the compiled pattern now rather than at the next finalizer pass.
                regex->Finalize();
                return result;
            }

            // Searches from the start of the input and accepts a match at any position, so "b"
            // matches "abc" unless the pattern anchors itself.
            bool Regex::IsMatch(TarmicString* input)
            {
                if (input == nullptr)
                    Tarmic::RaiseArgumentNull("input");
                if (_code == nullptr)
                    Tarmic::RaiseInvalidOperation("The regular expression was not constructed.");
                pcre2_match_data_16* match = pcre2_match_data_create_from_pattern_16(Code(_code), nullptr);
                if (match == nullptr)
                    Tarmic::RaiseByName(Tarmic::GetCoreLibrary(), "System", "OutOfMemoryException", "Regex match data could not be allocated.");
                const int result = pcre2_match_16(Code(_code), Units(input), static_cast<PCRE2_SIZE>(input->Length()), 0, 0, match, nullptr);
                pcre2_match_data_free_16(match);
                // pcre2_match returns a positive count on a match and PCRE2_ERROR_NOMATCH, a
                // negative code, when there is none. Other negative codes also give false.
                return result >= 0;
            }

            // Can run more than once: ReplaceStatic calls it directly and the runtime's finalizer
            // pass may follow. Clearing _code prevents a second free and makes later ReplaceAll or
            // IsMatch calls raise InvalidOperationException.
            void Regex::Finalize()
            {
                if (_code != nullptr)
                    pcre2_code_free_16(Code(_code));
                _code = nullptr;
            }
        }
    }
}

namespace Tarmic
{
    namespace Internal
    {
        void RegisterRegexClasses(const char* image)
        {
            RegisterClass(image, &g_ClassSlot<System::Text::RegularExpressions::Regex>);
        }
    }
}

TARMIC_DEFINE_TABLE(System::Text::RegularExpressions::Regex)
