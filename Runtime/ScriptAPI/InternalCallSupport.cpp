// String arguments and results of internal calls.
#include "Runtime/ScriptAPI/InternalCallSupport.h"

#include "Runtime/Tarmic/ScriptingStrings.h"

// Carries strings across the script boundary: inward as UTF-8 in a string the caller owns, outward
// as a script string built from pointer and length.
std::string ScriptStringArgument(TarmicString* string)
{
    std::string text;
    ScriptingStringToUTF8(text, ToScriptingObject(string));
    return text;
}

TarmicString* ScriptStringResult(std::string_view text)
{
    return static_cast<TarmicString*>(static_cast<TarmicObject*>(ScriptingStringNewWithLength(text.data(), text.size())));
}
