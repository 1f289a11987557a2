// UTF16String from UTF-8 text and borrowed from script strings.
#include <gtest/gtest.h>

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/Strings/UTF16String.h"
#include "Runtime/Tarmic/ScriptingStrings.h"
#include "Runtime/Tarmic/UTF16StringScripting.h"
#include "tests/Support/LogCapture.h"

namespace
{
    UTF16String FromUTF8(const char* utf8)
    {
        UTF16String text;
        AssignUTF8(text, utf8);
        return text;
    }

    TEST(UTF16StringScripting, FromUTF8)
    {
        UTF16String empty = FromUTF8("");
        EXPECT_EQ(empty.text, nullptr);
        EXPECT_FALSE(empty.owns);
        UTF16String none = FromUTF8(nullptr);
        EXPECT_EQ(none.length, 0);

        UTF16String text;
        AssignUTF8(text, "replaced");
        AssignUTF8(text, "h\xC3\xA9\xF0\x9F\x98\x80");
        ASSERT_EQ(text.length, 3);
        EXPECT_TRUE(text.owns);
        EXPECT_EQ(text.text[1], 0x00E9);
        EXPECT_EQ(text.text[2], 0xFFFD) << "characters outside the basic plane become U+FFFD";
        UTF16String copy(text);
        EXPECT_NE(copy.text, text.text);
        EXPECT_EQ(copy.length, 3);

        LogCapture log;
        UTF16String bad;
        AssignUTF8(bad, "ok\xC0\xAF");
        EXPECT_EQ(bad.length, 0);
        EXPECT_TRUE(log.Contains("ok\\xC0\\xAF")) << "the rejected text is logged, escaped";
    }

    TEST(UTF16StringScripting, BorrowScriptString)
    {
        ScriptingStringPtr script = ScriptingStringNew("borrowed");
        UTF16String text;
        AssignUTF8(text, "owned first");
        BorrowScriptString(text, script);
        EXPECT_FALSE(text.owns);
        EXPECT_EQ(text.length, 8);
        EXPECT_EQ(text.text, static_cast<TarmicString*>(static_cast<TarmicObject*>(script))->Chars()) << "no copy";
        BorrowScriptString(text, nullptr);
        EXPECT_EQ(text.text, nullptr);
        EXPECT_EQ(text.length, 0);
        BorrowScriptString(text, ScriptingStringNew(""));
        EXPECT_EQ(text.text, nullptr);
    }
}
