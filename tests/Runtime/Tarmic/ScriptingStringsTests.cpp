// String conversion of the bridge: engine text in, UTF-8 out with the lenient surrogate rules.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Tarmic/ScriptingStrings.h"

namespace
{
    TEST(ScriptingStrings, ToUTF8EncodesSurrogatesLeniently)
    {
        struct Case
        {
            // Raw UTF-16 units, which can hold an unpaired surrogate that a valid text literal
            // could not.
            std::u16string units;
            std::string utf8;
        };
        // A proper pair becomes one four-byte sequence, while a lone surrogate is encoded as a
        // three-byte one: 0xD800 gives ED A0 80 and 0xDC01 gives ED B0 81. The last literal is
        // split because a following b would be read as part of the hex escape.
        const Case cases[] = {
            {u"", ""},
            {u"plain", "plain"},
            {u"\u00E9t\u00E9", "\xC3\xA9t\xC3\xA9"},
            {u"\U0001F600", "\xF0\x9F\x98\x80"},
            {std::u16string(1, static_cast<char16_t>(0xD800)), "\xED\xA0\x80"},
            {std::u16string{u'a', static_cast<char16_t>(0xDC01), u'b'}, "a\xED\xB0\x81" "b"},
        };
        for (const Case& c : cases)
        {
            ScriptingStringPtr string = ToScriptingObject(
                Tarmic::StringNewUTF16(reinterpret_cast<const uint16_t*>(c.units.data()), static_cast<int32_t>(c.units.size())));
            std::string out = "stale";
            ScriptingStringToUTF8(out, string);
            EXPECT_EQ(out, c.utf8);
        }
    }

    TEST(ScriptingStrings, NewFromUTF8)
    {
        std::string out;
        ScriptingStringToUTF8(out, ScriptingStringNew("h\xC3\xA9llo"));
        EXPECT_EQ(out, "h\xC3\xA9llo");
        // The length counts bytes of the input and ends the string before its terminator.
        ScriptingStringToUTF8(out, ScriptingStringNewWithLength("abcdef", 3));
        EXPECT_EQ(out, "abc");
        // Null text gives a null string, whereas empty text gives a real string object of length
        // zero.
        EXPECT_EQ(ScriptingStringNew(nullptr), nullptr);
        ScriptingStringPtr slot = ScriptingStringNew("");
        EXPECT_FALSE(ScriptingStringIsNull(&slot)) << "an empty string is not null";
        ScriptingStringToUTF8Ref(out, &slot);
        EXPECT_EQ(out, "");
    }
}
