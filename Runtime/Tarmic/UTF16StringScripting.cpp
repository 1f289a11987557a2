// UTF16String from UTF-8 text, through the engine's converter, and from the script runtime's strings.
#include "Runtime/Tarmic/UTF16StringScripting.h"

#include <cstring>
#include <string>

#include "Platform/Tarmic/TarmicObject.h"
#include "Runtime/Core/Strings/UTF16String.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Serialize/UTF8.h"
#include "Runtime/Tarmic/ScriptingTypes.h"

namespace
{
    // Rejected text goes into the log with its bytes escaped, so the message itself stays valid.
    std::string Printable(const char* bytes, size_t length)
    {
        std::string text;
        for (size_t i = 0; i < length && i < 256; ++i)
        {
            const unsigned char c = static_cast<unsigned char>(bytes[i]);
            if (c >= 0x20 && c < 0x7F)
                text.push_back(static_cast<char>(c));
            else
                text += Format("\\x%02X", c);
        }
        if (length > 256)
            text += "...";
        return text;
    }
}

void AssignUTF8(UTF16String& text, const char* utf8)
{
    text.Clear();
    const size_t length = utf8 != nullptr ? std::strlen(utf8) : 0;
    if (length == 0)
        return;
    // One unit per input byte is always enough.
    text.text = static_cast<uint16_t*>(ORVIX_MALLOC(gUTF16StringLabel, length * sizeof(uint16_t)));
    text.owns = true;
    size_t count = 0;
    if (!DecodeUTF8ToUTF16(utf8, length, text.text, length, &count))
    {
        ErrorString(Format("UTF16String: the text is not valid UTF-8 and was left empty: \"%s\"", Printable(utf8, length).c_str()));
        count = 0;
    }
    text.length = static_cast<int32_t>(count);
}

void BorrowScriptString(UTF16String& text, ScriptingObject* scriptString)
{
    text.Clear();
    const TarmicString* string = static_cast<const TarmicString*>(static_cast<TarmicObject*>(scriptString));
    if (string == nullptr || string->m_Length <= 0)
        return;
    // The script string's own units; it must outlive this borrow.
    text.text = const_cast<uint16_t*>(string->Chars());
    text.length = string->m_Length;
    text.owns = false;
}
